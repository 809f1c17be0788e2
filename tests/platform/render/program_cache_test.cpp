// The renderer's programs kept between runs, through the offscreen GLES
// driver: a second start takes them from the file, and a file that is
// damaged, foreign or refused by the driver costs a compile, never a crash
// or a blank picture.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "picture.h"
#include "platform/render/gl/gl_device.h"
#include "platform/render/gl/program_binary_file.h"
#include "platform/window/sdl_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPrograms = 9;  // shadow, lit per pixel and per vertex, outline, sky, post, vignette, particles, ui

std::vector<std::uint8_t> Bytes(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Put(const fs::path& f, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(f, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ProgramCache : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlWindow::Options o;
    o.offscreen = true;
    window_ = SdlWindow::Open(o).release();
  }
  // The surface stays open until the process ends, as in the screenshot
  // tests: closing it unloads the driver, whose leftovers would be reported.

  void SetUp() override {
    ASSERT_NE(window_, nullptr) << "no offscreen GLES context";
    dir_ = TempFile("data");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = fs::path(dir_) / "gl_programs.bin";
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// One renderer start with the cache file; what it got from the cache.
  GlProgramCache::Stats Start() {
    GlRenderDevice::Surface s;
    s.drawableSize = [](int& w, int& h) { window_->DrawableSize(w, h); };
    s.programCache = file_;
    GlRenderDevice device(std::move(s));
    EXPECT_TRUE(device.Ok());
    return device.ProgramCacheStats();
  }

  static SdlWindow* window_;
  std::string dir_;
  fs::path file_;
};
SdlWindow* ProgramCache::window_ = nullptr;

// The driver must offer a binary format for the cache to be of use.
#define REQUIRE_BINARIES()                                                              \
  do {                                                                                  \
    auto cold = Start();                                                                \
    if (!cold.supported) GTEST_SKIP() << "this driver offers no program binary format"; \
    ASSERT_EQ(cold.kept, kPrograms);                                                    \
    ASSERT_TRUE(cold.written);                                                          \
  } while (0)

TEST_F(ProgramCache, FirstStartCompilesAndKeepsThenTheNextLoadsThemAll) {
  REQUIRE_BINARIES();
  ASSERT_TRUE(fs::exists(file_));
  auto warm = Start();
  EXPECT_TRUE(warm.fileUsable);
  EXPECT_EQ(warm.loaded, kPrograms);
  EXPECT_EQ(warm.kept, 0);
  EXPECT_EQ(warm.refused, 0);
  EXPECT_FALSE(warm.written);  // nothing new: the file is left alone
  // No temporary file is left beside it.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(ProgramCache, DamagedOrForeignFilesFallBackToCompilingAndAreReplaced) {
  REQUIRE_BINARIES();
  const auto good = Bytes(file_);
  auto contents = program_binary_file::Read(good);
  ASSERT_TRUE(contents);
  auto foreign = *contents;
  foreign.driver = "Some other vendor\nsome GPU\nOpenGL ES 3.0";
  std::vector<std::uint8_t> noise(good.size());
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 131 + 7);
  auto flipped = good;
  flipped[flipped.size() / 2] ^= 0xff;

  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"truncated to half", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}},
      {"truncated by one byte", {good.begin(), good.end() - 1}},
      {"one byte flipped", flipped},
      {"garbage", noise},
      {"another driver's", program_binary_file::Write(foreign)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put(file_, c.bytes);
    auto s = Start();
    EXPECT_FALSE(s.fileUsable);
    EXPECT_EQ(s.loaded, 0);
    EXPECT_EQ(s.kept, kPrograms);
    EXPECT_TRUE(s.written);
    EXPECT_EQ(Start().loaded, kPrograms);  // the replacement serves the next start
  }
}

TEST_F(ProgramCache, BinariesTheDriverRefusesAreCompiledInstead) {
  // An intact file of this driver whose binaries are not the driver's: what
  // a driver update that kept its version string would leave.
  REQUIRE_BINARIES();
  auto contents = program_binary_file::Read(Bytes(file_));
  ASSERT_TRUE(contents);
  ASSERT_EQ(contents->entries.size(), static_cast<std::size_t>(kPrograms));
  for (auto& e : contents->entries)
    for (std::size_t i = 0; i < e.bytes.size(); ++i) e.bytes[i] = static_cast<std::uint8_t>(i);
  contents->entries[0].format ^= 0x5a5a;
  Put(file_, program_binary_file::Write(*contents));

  auto s = Start();
  EXPECT_TRUE(s.fileUsable);
  EXPECT_EQ(s.refused, kPrograms);
  EXPECT_EQ(s.loaded, 0);
  EXPECT_EQ(s.kept, kPrograms);
  EXPECT_EQ(Start().loaded, kPrograms);
}

TEST_F(ProgramCache, NoFileNamedMeansNoCache) {
  file_.clear();
  auto s = Start();
  EXPECT_EQ(s.loaded + s.kept, 0);
  EXPECT_FALSE(s.written);
}

// The whole program, windowless: the picture a start draws from kept
// binaries is the one it draws from compiled sources, and so is the one
// after a garbage file; a driver that offers no binary format leaves no file.
int RunShot(const std::string& dataDir, const std::string& shot, const std::string& env = "") {
  fs::remove(shot);
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 " + env + " " +
                    STILLSHOT_BINARY + " --headless --fps 60 --frames 8 --content " + STILLSHOT_TEST_DIR +
                    "/platform/render/content --data-dir " + dataDir + " --screenshot " + shot +
                    " --screenshot-frame 6 > /dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(ProgramCacheRun, WarmColdAndDamagedStartsDrawTheSamePicture) {
  const std::string data = TempFile("run_data");
  fs::remove_all(data);
  fs::create_directories(data);
  const fs::path cache = fs::path(data) / "gl_programs.bin";
  ASSERT_EQ(RunShot(data, TempFile("cold.png")), 0);
  const Picture cold = Picture::Load(TempFile("cold.png"));
  ASSERT_FALSE(cold.Empty());
  if (!fs::exists(cache)) GTEST_SKIP() << "this driver offers no program binary format";
  const auto kept = Bytes(cache);

  ASSERT_EQ(RunShot(data, TempFile("warm.png")), 0);
  EXPECT_EQ(Picture::Load(TempFile("warm.png")).rgb, cold.rgb);
  EXPECT_EQ(Bytes(cache), kept);  // a warm start leaves the file as it was

  Put(cache, std::vector<std::uint8_t>(kept.size() / 3, 0x5c));
  ASSERT_EQ(RunShot(data, TempFile("damaged.png")), 0);
  EXPECT_EQ(Picture::Load(TempFile("damaged.png")).rgb, cold.rgb);
  EXPECT_TRUE(program_binary_file::Read(Bytes(cache)));  // replaced by a good one
  fs::remove_all(data);
}

TEST(ProgramCacheRun, DriverWithoutBinaryFormatsCompilesAndKeepsNothing) {
  const std::string data = TempFile("nobin_data");
  fs::remove_all(data);
  fs::create_directories(data);
  // Mesa offers program binaries only while its own shader cache is on.
  ASSERT_EQ(RunShot(data, TempFile("nobin.png"), "MESA_SHADER_CACHE_DISABLE=true"), 0);
  EXPECT_FALSE(Picture::Load(TempFile("nobin.png")).Empty());
  EXPECT_FALSE(fs::exists(fs::path(data) / "gl_programs.bin"));
  fs::remove_all(data);
}

}  // namespace
