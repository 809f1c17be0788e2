// Inputs kept from fuzzing findings run again through the fuzz targets' own
// entry: each loads, or fails with the loader's error naming the input file
// and the place in it, and none crashes or throws anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../fuzz/fuzz_entry.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

const fs::path kKept = fs::path(STILLSHOT_TEST_DIR) / "fuzz_inputs";

}  // namespace

TEST(KeptFuzzInputs, ContentLoadsOrNamesTheFileAndThePlace) {
  auto files = FilesIn(kKept / "content");
  ASSERT_FALSE(files.empty());
  for (auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    std::string bytes = Read(f);
    fuzz::Outcome r = fuzz::LoadContent(Bytes(bytes), bytes.size());
    if (!r.ok) {
      EXPECT_EQ(fuzz::ContentErrorProblem(r.error, Bytes(bytes), bytes.size()), "");
    }
  }
}

TEST(KeptFuzzInputs, InputScriptsParseOrNameTheFileAndTheLine) {
  auto files = FilesIn(kKept / "input_script");
  ASSERT_FALSE(files.empty());
  for (auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    std::string bytes = Read(f);
    fuzz::Outcome r = fuzz::ParseScript(Bytes(bytes), bytes.size());
    if (!r.ok) {
      EXPECT_EQ(fuzz::ScriptErrorProblem(r.error, Bytes(bytes), bytes.size()), "");
    }
  }
}

// The fuzzer starts from the shipped files; they must load in its content root
// (the shipped prefabs they refer to resolve there) or it starts from errors.
TEST(KeptFuzzInputs, ShippedContentLoadsInTheFuzzContentRoot) {
  for (auto& f : FilesIn(fs::path(STILLSHOT_DEFAULT_CONTENT))) {
    // Sound descriptions are no scene or prefab files.
    if (f.extension() != ".json" || f.filename() == "build.json" || f.parent_path().filename() == "sounds") continue;
    SCOPED_TRACE(f.string());
    std::string bytes = Read(f);
    fuzz::Outcome r = fuzz::LoadContent(Bytes(bytes), bytes.size());
    EXPECT_TRUE(r.ok) << r.error;
  }
}

// What the findings were, at their smallest, with the message a content author sees.
TEST(KeptFuzzInputs, ContentFindingsGiveTheseErrors) {
  struct Case {
    const char* input;
    const char* expect;
  } cases[] = {
      // Keys holding '/' or '~' are escaped, so the pointer leads back to the value.
      {R"({"overrides": {"Arm/Hand~1:Renderer": {}}})",
       "fuzz/input.json: /overrides/Arm~1Hand~01:Renderer: no node \"Arm/Hand~1\" in the instance"},
      {R"({"components": [{"type": "Renderer", "a/b": 1}]})", "fuzz/input.json: /components/0/a~1b: unknown field"},
      {R"({"name": "x", "a/b": 1})", "fuzz/input.json: /a~1b: unknown field"},
      {R"({"nodes": [], "~": 1})", "fuzz/input.json: /~0: unknown field"},
      // A key with a control character is spelt out, so the message stays one line.
      {R"({"name": "x", "comp\nents": []})", "fuzz/input.json: /comp\\u000aents: unknown field"},
      // A number past the range of a double used to escape as a JSON library exception.
      {"{\"name\": \"x\",\n \"scale\": 1e309}", "fuzz/input.json: not valid JSON: at line 2, column 15: "},
      // A whole number an int cannot hold used to be cast regardless (undefined behaviour).
      {R"({"components": [{"type": "CapsuleCollider", "direction": 1e20}]})",
       "fuzz/input.json: /components/0/direction: a whole number out of range (1e+20)"},
      {R"({"components": [{"type": "CapsuleCollider", "direction": 4294967297}]})",
       "fuzz/input.json: /components/0/direction: a whole number out of range"},
      {R"({"layer": 4294967296})", "fuzz/input.json: /layer: unknown layer 4294967296"},
      // Files outside the content root are not read (a device would never end).
      {R"({"prefab": "/dev/zero"})", "/dev/zero: not a file under the content root"},
      {R"({"prefab": "prefabs/../../x.json"})", "prefabs/../../x.json: not a file under the content root"},
      {R"({"children": [{"prefab": "prefabs"}]})", "prefabs: cannot open"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::string bytes = c.input;
    fuzz::Outcome r = fuzz::LoadContent(Bytes(bytes), bytes.size());
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
    EXPECT_EQ(fuzz::ContentErrorProblem(r.error, Bytes(bytes), bytes.size()), "");
  }
}

// Nesting this deep used to exhaust the stack (building nodes, or printing
// the value in a message); the file is refused at the bracket that goes too deep.
TEST(KeptFuzzInputs, ContentNestedTooDeepIsRefusedWithItsPlace) {
  const int kDepth = 200000;
  std::string children;
  for (int i = 0; i < kDepth; ++i) children += "{\"children\": [";
  for (int i = 0; i < kDepth; ++i) children += "]}";
  // The 257th level is the 256th bracket after `"layer": ` on line 2.
  std::string brackets = "{\"name\": \"x\",\n\"layer\": " + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
  struct Case {
    const std::string& bytes;
    const char* expect;
  } cases[] = {
      {children, "fuzz/input.json: not valid JSON: at line 1, column "},
      {brackets, "fuzz/input.json: not valid JSON: at line 2, column 265: nested more than 256 levels deep"},
  };
  for (auto& c : cases) {
    fuzz::Outcome r = fuzz::LoadContent(Bytes(c.bytes), c.bytes.size());
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error.substr(0, 300);
  }
}

