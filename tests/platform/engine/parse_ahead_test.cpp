#include "platform/engine/parse_ahead.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

// A load takes a document parsed ahead only when it was parsed from the very
// text the load reads, and only once; anything else it parses itself.
TEST(ParseAhead, ALoadTakesADocumentParsedAheadOnlyFromTheTextItReads) {
  TempDir root("parse-ahead");
  fs::create_directories(root / "prefabs/enemies");
  fs::create_directories(root / "levels");
  const std::string a = R"({"name": "A"})", b = R"({"name": "B"})", bad = R"({"name": )";
  WriteBytes(root / "prefabs/a.json", a);
  WriteBytes(root / "prefabs/enemies/guard.json", a);
  WriteBytes(root / "levels/b.json", b);
  WriteBytes(root / "levels/bad.json", bad);
  WriteBytes(root / "levels/notes.txt", "not content");
  const auto files = ParseAhead::ContentFiles(root.path());
  // Prefabs in folders of their own too, named as references name them.
  EXPECT_EQ(files, (std::vector<std::string>{"prefabs/a.json", "prefabs/enemies/guard.json", "levels/b.json",
                                             "levels/bad.json"}));

  ParseAhead ahead(root.path(), files);
  ahead.WaitDone();
  const std::string changedB = R"({"name": "B2"})";
  WriteBytes(root / "levels/b.json", changedB);  // edited after it was parsed ahead

  auto doc = ParseAhead::Take(root.path(), "prefabs/a.json", a);
  ASSERT_TRUE(doc);
  EXPECT_EQ(*doc, Json::parse(a));
  EXPECT_FALSE(ParseAhead::Take(root.path(), "prefabs/a.json", a)) << "given once";
  EXPECT_TRUE(ParseAhead::Take(root.path(), "prefabs/enemies/guard.json", a));
  EXPECT_FALSE(ParseAhead::Take(root.path(), "levels/b.json", changedB)) << "parsed from other text";
  EXPECT_FALSE(ParseAhead::Take(root.path(), "levels/bad.json", bad)) << "not JSON: the load reports it";
  EXPECT_FALSE(ParseAhead::Take(root / "elsewhere", "prefabs/a.json", a)) << "another content root";
}
