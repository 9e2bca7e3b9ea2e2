// The log "Log.txt" and message boxes. Text arrives as Shift-JIS bytes; the
// log is written in UTF-8 and boxes are shown in UTF-8.
#include <SDL.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/system_internal.h"

static const char kLogFileName[] = "Log.txt";

std::string ConvertSjisToUtf8(const char *sjis) {
  std::string out;
  if (sjis == nullptr) return out;
  size_t inLeft = strlen(sjis);
  if (inLeft == 0) return out;
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == (iconv_t)-1) return std::string(sjis);
  char *in = const_cast<char *>(sjis);
  std::vector<char> buffer(inLeft * 4 + 16);
  while (inLeft > 0) {
    char *outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), outPtr - buffer.data());
    if (result == (size_t)-1 && errno != E2BIG) {
      // A byte that is not Shift-JIS (or a lead byte cut off at the end).
      out.push_back('?');
      in++;
      inLeft--;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

static std::string FormatText(const char *format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return std::string();
  std::string text((size_t)length + 1, '\0');
  vsnprintf(text.data(), text.size(), format, args);
  text.resize((size_t)length);
  return text;
}

// The folder whose "Log.txt" this run has already begun.
static std::string BegunLogFolder;

// Each run starts its log afresh: the first write or start of this run in a
// folder empties the log that an earlier run left there.
void BeginNewLog() {
  char folder[4096];
  if (getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
  if (BegunLogFolder == folder) return;
  BegunLogFolder = folder;
  FILE *file = fopen(kLogFileName, "wb");
  if (file != nullptr) fclose(file);
}

// Opens and closes the file on every line, so the log can be written to at
// any time, before the platform starts or after it shut down.
int WriteLogFormat(const char *formatSjis, ...) {
  if (formatSjis == nullptr) return -1;
  va_list args;
  va_start(args, formatSjis);
  std::string sjis = FormatText(formatSjis, args);
  va_end(args);
  std::string utf8 = ConvertSjisToUtf8(sjis.c_str());
  BeginNewLog();
  FILE *file = fopen(kLogFileName, "ab");
  if (file == nullptr) return -1;
  size_t written = fwrite(utf8.data(), 1, utf8.size(), file);
  fclose(file);
  return written == utf8.size() ? 0 : -1;
}

// Headless drivers have no way to show a box; the text still goes to stderr.
static int CanShowMessageBox() {
  const char *driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver == nullptr) return 1;
  return strcmp(driver, "dummy") != 0 && strcmp(driver, "offscreen") != 0;
}

int ShowPlatformMessageBox(const char *textSjis, const char *titleSjis) {
  std::string text = ConvertSjisToUtf8(textSjis);
  std::string title = ConvertSjisToUtf8(titleSjis);
  fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  fflush(stderr);
  if (!CanShowMessageBox()) return 0;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr);
  return 0;
}
