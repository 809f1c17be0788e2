// Whole-file reads: a ceiling that also stops endless devices, and the content
// root that a link may not lead out of.
#include "platform/engine/file_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Makes the folders on the way, so a test can name nested files freely. Binary mode keeps the byte
// count equal to the text's length, which the limits rely on.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Returns the message of a FileReadError, or an empty string when f throws nothing. Other
// exceptions pass through.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const FileReadError& e) {
    return e.what();
  }
  return "";
}

TEST(FileRead, ReadsUpToTheLimitAndRefusesMoreNamingTheFile) {
  TempDir dir("file-read");
  Write(dir.path() / "a.txt", std::string(1000, 'x'));
  // The limit is inclusive: 1000 bytes pass at 1000 and fail at 999. An empty file passes even at
  // 0.
  EXPECT_EQ(file_read::Read(dir.path() / "a.txt", 1000, "a.txt").size(), 1000u);
  std::string e = ErrorOf([&] { file_read::Read(dir.path() / "a.txt", 999, "a.txt"); });
  EXPECT_EQ(e.rfind("a.txt: larger than", 0), 0u) << e;
  Write(dir.path() / "empty", "");
  EXPECT_EQ(file_read::Read(dir.path() / "empty", 0, "empty").size(), 0u);
}

TEST(FileRead, ADeviceThatNeverEndsIsCutOffAtTheLimit) {
  // The device has no end to find, so the read must count bytes as they come. 1u << 20 is 1048576
  // bytes, the 1 MB in the message.
  std::string e = ErrorOf([] { file_read::Read("/dev/zero", 1u << 20, "/dev/zero"); });
  EXPECT_NE(e.find("/dev/zero: larger than 1 MB"), std::string::npos) << e;
}

TEST(FileRead, MissingFilesAndFoldersAreErrors) {
  TempDir dir("file-read");
  EXPECT_NE(ErrorOf([&] { file_read::Read(dir.path() / "none", 10, "none"); }).find("none: cannot open"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { file_read::Read(dir.path(), 10, "dir"); }).find("dir: is a folder"), std::string::npos);
}

TEST(FileRead, LinksMayPointWithinTheRootButNotOutOfIt) {
  TempDir outside("file-read-outside"), root("file-read-root");
  Write(outside.path() / "secret.json", "{}");
  Write(root.path() / "levels" / "real.json", "{}");
  // One link stays inside the root, one file link leaves it, and one folder link leaves it, so
  // that a path can escape at its last part or earlier.
  fs::create_symlink(root.path() / "levels" / "real.json", root.path() / "levels" / "alias.json");
  fs::create_symlink(outside.path() / "secret.json", root.path() / "levels" / "escape.json");
  fs::create_directory_symlink(outside.path(), root.path() / "linked_dir");

  // The result is the path of the link as asked for, not of the file it points to.
  EXPECT_EQ(file_read::UnderRoot(root.path(), "levels/alias.json"), root.path() / "levels/alias.json");
  EXPECT_EQ(file_read::UnderRoot(root.path(), "levels/missing.json"), root.path() / "levels/missing.json")
      << "a file that is not there resolves inside and fails later, when it is opened";
  // The last path uses no link: it goes down into levels and up twice, which ends above the root.
  for (const char* rel : {"levels/escape.json", "linked_dir/secret.json", "levels/../../x.json"}) {
    std::string e = ErrorOf([&] { file_read::UnderRoot(root.path(), rel); });
    // rfind with position 0 matches only at the start, so the message must begin with the path as
    // it was given.
    EXPECT_EQ(e.rfind(std::string(rel) + ": lies outside the content root", 0), 0u) << rel << ": " << e;
  }
}

}  // namespace
