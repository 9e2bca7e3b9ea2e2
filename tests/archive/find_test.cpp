// File search through the stream table (inside archives and on disk), and
// the plain file layer's case-insensitive paths and directory calls.
#include <cstring>

#include "platform/files.h"
#include "tests/archive/archive_test_util.h"

namespace {

using ArchiveFindTest = ArchiveFolderTest;

// Every name a search returns, in order, with "/" after folders.
std::vector<std::string> ListFind(const char *pattern) {
  // Returns an empty list when FindFirst fails. FindClose is called only after a successful
  // FindFirst.
  std::vector<std::string> names;
  FileFindData data;
  int find = CurrentStreamFunctions.FindFirst(pattern, &data);
  if (find < 0) return names;
  do {
    names.push_back(std::string(data.Name) + (data.IsDirectory ? "/" : ""));
  } while (CurrentStreamFunctions.FindNext(find, &data) == 0);
  CurrentStreamFunctions.FindClose(find);
  return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST_F(ArchiveFindTest, SearchInsideAnArchive) {
  // Three different times, so that each field is read from its own place.
  ArchiveWriterOptions options;
  // The three times differ so that a field read from the wrong place shows up as a mismatch.
  options.CreationTime = 132500000000000000ull;
  options.SecondTime = 131000000000000000ull;
  options.LastWriteTime = 133000000000000000ull;
  ASSERT_TRUE(WriteArchiveFile("data.dat",
                               {Entry("graphic/Fade.bmp", "12345"), Entry("graphic/boss/b.bmp", "b"),
                                Entry("graphic/Title.BMP", "t"), Entry("graphic/note.txt", "n"),
                                Entry("top.wav", "w")},
                               options));
  // After "." and "..", the names come in the order the entries were given to the writer, with
  // boss/ appearing as a folder.
  EXPECT_EQ(ListFind("data/graphic/*"), (Names{"./", "../", "Fade.bmp", "boss/", "Title.BMP", "note.txt"}));
  // Patterns match without regard to case, while the names returned keep the case they were
  // written in.
  EXPECT_EQ(ListFind("data/graphic/*.bmp"), (Names{"Fade.bmp", "Title.BMP"})) << "names as written";
  EXPECT_EQ(ListFind("data/graphic/?ITLE.*"), (Names{"Title.BMP"}));
  // The archive's root lists "." but no "..".
  EXPECT_EQ(ListFind("data/*"), (Names{"./", "graphic/", "top.wav"})) << "no .. at the root";
  EXPECT_EQ(ListFind("data/graphic/boss/*"), (Names{"./", "../", "b.bmp"}));
  EXPECT_EQ(ListFind("data/graphic/*.wav"), Names{});
  EXPECT_EQ(ListFind("data/nope/*"), Names{});

  FileFindData data;
  // An exact name given in lower case finds Fade.bmp, whose size is the 5 bytes of "12345".
  int find = CurrentStreamFunctions.FindFirst("data/graphic/fade.bmp", &data);
  ASSERT_GE(find, 0);
  EXPECT_STREQ(data.Name, "Fade.bmp");
  EXPECT_EQ(data.IsDirectory, 0);
  EXPECT_EQ(data.Size, 5u);
  auto asText = [](const LocalDateTime &t) {
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                  t.Second);
    return std::string(text);
  };
  LocalDateTime created;
  LocalDateTime written;
  // The expected times go through the same conversion, and they must differ from each other so
  // that swapped fields are caught.
  FileTimeToLocalDateTime(options.CreationTime, &created);
  FileTimeToLocalDateTime(options.LastWriteTime, &written);
  ASSERT_NE(asText(created), asText(written));
  EXPECT_EQ(asText(data.CreationTime), asText(created));
  EXPECT_EQ(asText(data.LastWriteTime), asText(written));
  EXPECT_GE(written.Year, 2022);
  // An open find holds one reference on data.dat. FindClose releases it, and a failed find takes
  // none.
  EXPECT_EQ(GetArchiveReferenceCount(ArchiveNameFor("data").c_str()), 1) << "the find holds the archive";
  CurrentStreamFunctions.FindClose(find);
  EXPECT_EQ(GetArchiveReferenceCount(ArchiveNameFor("data").c_str()), 0);
  // "." carries the folder flag, size 0 and zero times.
  find = CurrentStreamFunctions.FindFirst("data/graphic/*", &data);
  ASSERT_GE(find, 0);
  EXPECT_STREQ(data.Name, ".");
  EXPECT_EQ(data.IsDirectory, 1);
  EXPECT_EQ(data.Size, 0u);
  EXPECT_EQ(asText(data.CreationTime), asText(LocalDateTime{}));
  EXPECT_EQ(asText(data.LastWriteTime), asText(LocalDateTime{}));
  CurrentStreamFunctions.FindClose(find);
  ListFind("data/nope/*");
  EXPECT_EQ(GetArchiveReferenceCount(ArchiveNameFor("data").c_str()), 0) << "a failed find lets go";
}

// On disk the listing is sorted without regard to case (A, b, c, Sub), and even the folder name in
// the pattern is matched in any case.
TEST_F(ArchiveFindTest, SearchOnDiskIsSortedWithoutRegardToCase) {
  MakeFolder("dir");
  MakeFolder("dir/Sub");
  WriteLoose("dir/b.txt", "bb");
  WriteLoose("dir/A.txt", "a");
  WriteLoose("dir/c.BMP", "c");
  EXPECT_EQ(ListFind("dir/*"), (Names{"./", "../", "A.txt", "b.txt", "c.BMP", "Sub/"}));
  EXPECT_EQ(ListFind("DIR/*.TXT"), (Names{"A.txt", "b.txt"}));
  EXPECT_EQ(ListFind("dir/?.bmp"), (Names{"c.BMP"}));
  EXPECT_EQ(ListFind("dir/*.wav"), Names{});
  FileFindData data;
  int find = FindFirstPlainFile("dir/b.txt", &data);
  ASSERT_GE(find, 0);
  EXPECT_EQ(data.Size, 2u);
  EXPECT_GE(data.LastWriteTime.Year, 2020);
  FindClosePlainFile(find);
}

TEST_F(ArchiveFindTest, PathsResolveCaseInsensitively) {
  MakeFolder("Data");
  MakeFolder("Data/Graphic");
  WriteLoose("Data/Graphic/Fade.BMP", "x");
  char out[512];
  // ResolvePathCase returns each component in its on-disk case and turns backslashes into slashes.
  // An absolute path keeps its own prefix.
  EXPECT_EQ(ResolvePathCase("data/graphic/fade.bmp", out, sizeof(out)), 0);
  EXPECT_STREQ(out, "Data/Graphic/Fade.BMP");
  EXPECT_EQ(ResolvePathCase("DATA\\GRAPHIC\\FADE.BMP", out, sizeof(out)), 0);
  EXPECT_STREQ(out, "Data/Graphic/Fade.BMP");
  EXPECT_EQ(ResolvePathCase((Folder + "/DATA/graphic").c_str(), out, sizeof(out)), 0);
  EXPECT_EQ(std::string(out), Folder + "/Data/Graphic");
  EXPECT_EQ(ResolvePathCase("data/nope/fade.bmp", out, sizeof(out)), -1);
  // A missing component and a buffer too small for the result both return -1.
  EXPECT_EQ(ResolvePathCase("data/graphic/fade.bmp", out, 5), -1) << "does not fit";
  EXPECT_EQ(PlainFileExists("DATA/graphic/FADE.bmp"), 1);
  // PlainFileExists gives 0 for a folder. PlainDirectoryExists is its counterpart.
  EXPECT_EQ(PlainFileExists("data/graphic"), 0);
  EXPECT_EQ(PlainDirectoryExists("data/GRAPHIC"), 1);
  // "DATA/new" is created inside the existing Data folder, and asking for it again in another case
  // succeeds.
  EXPECT_EQ(CreateDirectoryPath("DATA/new"), 0);
  EXPECT_EQ(PlainDirectoryExists("Data/new"), 1);
  EXPECT_EQ(CreateDirectoryPath("data/new"), 0) << "an existing folder is fine";
}

TEST_F(ArchiveFindTest, PlainFileCalls) {
  WriteLoose("ten.bin", "0123456789");
  PlainFile file = OpenPlainFile("TEN.BIN", 0, 1);
  ASSERT_NE(file, 0);
  EXPECT_EQ(PlainFileSize(file), 10);
  char buffer[16];
  // The read counts whole 4-byte items: two of them use 8 of the 10 bytes and return 2.
  EXPECT_EQ(ReadPlainFile(buffer, 4, 2, file), 2u);
  EXPECT_EQ(PlainFileIsIdle(file), 1);
  EXPECT_EQ(PlainFileAtEnd(file), 0);
  // Only 2 bytes are left, which is less than one item, so the read returns 0 and sets the end
  // flag.
  EXPECT_EQ(ReadPlainFile(buffer, 4, 2, file), 0u) << "a short last item is no whole item";
  EXPECT_NE(PlainFileAtEnd(file), 0);
  // Seeking -3 from the end (origin 2) lands at 7 and clears the end flag. A second close of the
  // same file returns -1.
  EXPECT_EQ(SeekPlainFile(file, -3, 2), 0);
  EXPECT_EQ(TellPlainFile(file), 7);
  EXPECT_EQ(PlainFileAtEnd(file), 0);
  EXPECT_EQ(ClosePlainFile(file), 0);
  EXPECT_EQ(ClosePlainFile(file), -1);
  EXPECT_EQ(OpenPlainFile("ten.bin", 1, 0), 0) << "read only";
  EXPECT_EQ(OpenPlainFile("missing.bin", 0, 0), 0);
}

TEST_F(ArchiveFindTest, CurrentDirectoryCalls) {
  MakeFolder("Work");
  // The directory is found in any case, and the current directory reports the folder's on-disk
  // name Work.
  EXPECT_EQ(CurrentStreamFunctions.SetCurrentDirectory("work"), 0);
  char buffer[256];
  EXPECT_EQ(CurrentStreamFunctions.GetCurrentDirectory(buffer), 0);
  EXPECT_EQ(std::string(buffer), Folder + "/Work");
  char full[512];
  // A relative path is resolved against Folder/Work: ".." goes up to Folder and "." is dropped.
  // The result is upper-cased with backslashes.
  ASSERT_EQ(MakeFullUpperPath("../x/./y.bmp", full, sizeof(full)), 0);
  std::string upper;
  for (char c : Folder) upper += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(std::string(full), upper + "\\X\\Y.BMP");
  // ".." steps past the root stay at the root, and doubled slashes collapse, giving \C.
  ASSERT_EQ(MakeFullUpperPath("/a//b/../../../c", full, sizeof(full)), 0);
  EXPECT_STREQ(full, "\\C") << "the root stays";
  // A leading double backslash becomes a single one: \NET\SHARE.
  ASSERT_EQ(MakeFullUpperPath("\\\\net\\share", full, sizeof(full)), 0);
  EXPECT_STREQ(full, "\\NET\\SHARE");
}
