// The game's view of its data files. Every asset read (pictures, sounds,
// music, stage files, the talk script) goes through these calls, which look
// the path up in the data archives of its folders first and open it as a
// loose file only when no archive exists for any folder of the path.
//
// Handles: a data-file handle is non-zero on success and 0 on failure. A valid
// handle has its top bits set, so as an int it is NEGATIVE: test a handle
// with == 0 / != 0 only, never with < 0 or <= 0.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- start-up settings ----------------------------------------------------
// The key string the game's archives are scrambled with, and their extension.
// Start-up passes these right after the platform has started.
inline constexpr const char *ArchiveKeyStringDefault = "quenbalmo";
inline constexpr const char *ArchiveExtensionDefault = "dat";

int EnableArchiveAccess(int flag);           // 1 = look paths up in archives (the default); returns 0
int SetArchiveExtension(const char *text);   // 1..63 characters kept; null/empty/longer clears ("DXA" is used); 0
int SetArchiveKeyString(const char *text);   // null clears the key (no-key derivation); else first 12 kept; 0

// Clears the archive and open-file tables, the extension, the key string and
// the lookup cache, and installs the built-in stream set. Called once when
// the platform starts, before any file is opened.
int ResetArchiveManager();
// Closes every archive no open file or find still uses (at shutdown).
int ShutdownArchives();

// ---- data files -----------------------------------------------------------
// Opens for reading; flag 1 asks for background reads (the game passes 0).
int OpenDataFile(const char *path, int flag);
// Size in bytes, or -1 when the file can be found neither in an archive nor loose.
int64_t GetDataFileSize(const char *path);
// Reads one item of `size` bytes. Result as the stream read gives it: bytes
// copied for an archive entry, items read (0 or 1) for a loose file; -1 for a
// bad handle.
int ReadDataFile(void *buffer, int size, int handle);
int CloseDataFile(int handle);               // 0; -1 for a bad handle
// Reads one line into buffer (at most size - 1 bytes, zero-terminated, the
// line end "\n" or "\r\n" removed) and leaves the file just behind the line
// end. Returns the line's length, or -1 at the end of the file / bad handle.
int ReadTextLine(char *buffer, int size, int handle);

// ---- stream access for the picture, sound and music loaders -------------
// Reads up to count bytes; returns the bytes read (0 at the end or on error).
size_t ReadDataBytes(void *buffer, size_t count, int handle);
// origin 0 start, 1 current, 2 end. 0 on success, -1 bad handle (archive
// entries clamp the position to 0 .. size).
int SeekDataFile(int handle, int64_t offset, int origin);
int64_t TellDataFile(int handle);            // position, -1 bad handle
int IsDataFileAtEnd(int handle);             // non-zero once a read has hit the end (or bad handle), else 0
int IsDataFileIdle(int handle);              // 1 no background read pending, 0 still reading
