// The sound flags of the real program: what --audio-out records and what
// --render-sound writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Samples stay interleaved as in the file, so a stereo recording holds two per frame of sound. The
// zeros are what a failed read leaves behind.
struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

// Reads fields at the fixed offsets of a plain 44-byte header with the samples right after it. A
// missing, short or non-RIFF file gives an empty Wav, which the callers' own checks then reject.
Wav ReadWav(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  Wav w;
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") return w;
  // WAV numbers are little-endian, so the second byte is the high one: 0x44, 0xAC reads as 0xAC44,
  // the rate 44100.
  auto u16 = [&](std::size_t o) { return b[o] | b[o + 1] << 8; };
  auto u32 = [&](std::size_t o) { return static_cast<std::uint32_t>(u16(o) | u16(o + 2) << 16); };
  w.channels = u16(22), w.rate = static_cast<int>(u32(24)), w.bits = u16(34);
  std::uint32_t bytes = u32(40);
  EXPECT_EQ(bytes + 44, b.size()) << "the header's size is the file's";
  // The cast brings back the sign: 0xFFFF becomes -1.
  for (std::size_t o = 44; o + 1 < b.size(); o += 2) w.samples.push_back(static_cast<std::int16_t>(u16(o)));
  return w;
}

std::string Flags(const TempDir& d) { return "--headless --fps 60 --data-dir " + (d.path() / "data").string(); }

}  // namespace

// The menu plays its music from the first frame: the recording holds exactly
// the frames run, and it is not silent.
TEST(AudioFlags, AudioOutRecordsTheFramesRunAtTheirLength) {
  TempDir d("audio-out");
  for (int frames : {90, 31}) {
    SCOPED_TRACE(frames);
    fs::path out = d.path() / ("run" + std::to_string(frames) + ".wav");
    auto r = program::Run(Flags(d) + " --frames " + std::to_string(frames) + " --audio-out " + out.string());
    ASSERT_EQ(r.code, 0) << r.output;
    Wav w = ReadWav(out);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    // At 60 fps a frame lasts 44100 / 60 = 735 samples per channel, so 90 frames give 66150 and 31
    // give 22785. The division by 2 undoes the stereo interleaving.
    EXPECT_EQ(w.samples.size() / 2, static_cast<std::size_t>(frames * 44100 / 60));
    int loud = 0;
    // Counts samples of either channel beyond about one percent of full scale, so faint noise does
    // not pass for music.
    for (auto s : w.samples) loud += s > 300 || s < -300;
    EXPECT_GT(loud, 100) << "the music is heard";
  }
}

TEST(AudioFlags, TheSameRunRecordsTheSameSound) {
  TempDir d("audio-same");
  std::vector<std::int16_t> runs[2];
  for (int i = 0; i < 2; ++i) {
    fs::path out = d.path() / ("r" + std::to_string(i) + ".wav");
    // Each run gets a data directory of its own, so the second cannot play clips kept by the first
    // and both start equally cold.
    TempDir data("audio-same-data");
    auto r = program::Run("--headless --fps 60 --seed 3 --frames 200 --data-dir " + data.path().string() +
                          " --audio-out " + out.string());
    ASSERT_EQ(r.code, 0) << r.output;
    runs[i] = ReadWav(out).samples;
  }
  // Two failed reads would also compare equal, so emptiness is ruled out first.
  EXPECT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
}

// The clips a start renders are kept in the data directory; the next start
// plays them from there, and one damaged meanwhile is rendered again: all
// three record the very same sound.
TEST(AudioFlags, StartsFromKeptDamagedOrNoClipsRecordTheSameSound) {
  TempDir d("audio-kept");
  const fs::path data = d.path() / "data", kept = data / "sound_clips" / "music_loop.clip";
  // Every call shares the one data directory, which carries the clips from run to run. The check
  // inside is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  auto record = [&](const char* name) {
    fs::path out = d.path() / name;
    auto r = program::Run("--headless --fps 60 --seed 2 --frames 120 --data-dir " + data.string() + " --audio-out " +
                          out.string());
    EXPECT_EQ(r.code, 0) << r.output;
    return ReadWav(out).samples;
  };
  const auto cold = record("cold.wav");
  ASSERT_TRUE(fs::exists(kept));
  const auto keptAt = fs::last_write_time(kept);
  EXPECT_EQ(record("warm.wav"), cold);
  EXPECT_EQ(fs::last_write_time(kept), keptAt) << "played from the file, not rendered and kept again";
  // The good bytes are taken before the file is cut to half its length, to compare with what the
  // third run writes back.
  const std::string bytes = ReadBytes(kept);
  WriteBytes(kept, bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(record("damaged.wav"), cold);
  EXPECT_EQ(ReadBytes(kept), bytes) << "the damaged file is replaced";
  EXPECT_FALSE(cold.empty());
}

TEST(AudioFlags, RenderSoundWritesOneSoundAndRefusesWhatIsNoSoundName) {
  TempDir d("render-sound");
  fs::path out = d.path() / "shot.wav";
  auto r = program::Run("--render-sound shot_player_pistol " + out.string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("peak"), std::string::npos) << r.output;
  Wav w = ReadWav(out);
  EXPECT_EQ(w.channels, 1);
  // 4410 samples are a tenth of a second at 44100 Hz.
  EXPECT_GT(w.samples.size(), 4410u);

  struct Case {
    const char* name;
    int code;
    const char* message;
  };
  // A well-formed name without a sound file ends with code 1 and the path that was looked for. A
  // name that is refused as such ends with code 2, be it a path leading out of the sounds or the
  // plain word "mix".
  for (Case c : {Case{"no_such_sound", 1, "sounds/no_such_sound.json"}, Case{"../scenes/game", 2, "is not the name of a sound"},
                 Case{"mix", 2, "is not the name of a sound"}}) {
    SCOPED_TRACE(c.name);
    auto bad = program::Run(std::string("--render-sound ") + c.name + " " + (d.path() / "x.wav").string());
    EXPECT_EQ(bad.code, c.code) << bad.output;
    EXPECT_NE(bad.output.find(c.message), std::string::npos) << bad.output;
  }
}
