// Where the program looks for its content: an installed copy beside its
// binary, else the build's own place, and --content over both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/content_root.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
void MakeContent(const fs::path& root) {
  fs::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "build.json") << R"({"scenes": []})";
}
}  // namespace

TEST(ContentRoot, InstalledCopyBesideTheBinaryThenTheBuildsOwnPlace) {
  TempDir dir{"content-root"};
  const fs::path games = dir / "usr/games", installed = dir / "usr/share/games/stillshot";
  const fs::path checkout = dir / "checkout/content", nowhere = dir / "nowhere";
  fs::create_directories(games);
  MakeContent(checkout);

  // A build run from the checkout: nothing installed beside it.
  ContentRootSearch s = FindContentRoot("", games, checkout);
  EXPECT_EQ(s.found, checkout);
  ASSERT_EQ(s.looked.size(), 2u);
  EXPECT_EQ(s.looked[0], installed);

  // Installed (wherever the tree was unpacked): its own copy comes first.
  MakeContent(installed);
  EXPECT_EQ(FindContentRoot("", games, checkout).found, installed);
  // The binary's folder as SDL reports it, with a trailing separator.
  EXPECT_EQ(FindContentRoot("", games.string() + "/", nowhere).found, installed);

  // A folder without the scene list is not content.
  fs::remove(installed / "scenes" / "build.json");
  s = FindContentRoot("", games, nowhere);
  EXPECT_TRUE(s.found.empty());
  EXPECT_EQ(s.looked, (std::vector<fs::path>{installed, nowhere}));

  // What the player names is taken as named, even a wrong path, so that the
  // error is about it.
  EXPECT_EQ(FindContentRoot(nowhere, games, checkout).found, nowhere);
}

TEST(ContentRoot, ProgramDirIsTheFolderOfTheRunningBinary) {
  fs::path dir = ProgramDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(fs::is_regular_file(dir / "test_app")) << dir;
}
