#include "platform/audio/clip_renderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/audio/clip_file.h"
#include "platform/audio/wav.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The renderer remembers clips by their description's text for the whole
// process: each use gets a text of its own (trailing spaces), so that what
// is tested is rendered or read from disk, not remembered from another test.
std::string Unique(const std::string& text) {
  static int uses = 0;
  return text + std::string(static_cast<std::size_t>(++uses), ' ');
}

std::string Shipped(const std::string& name) {
  std::ifstream in(fs::path(STILLSHOT_DEFAULT_CONTENT) / "sounds" / (name + ".json"));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ClipRenderer::Request Request(const std::string& name, const std::string& text) {
  return {name, text, synth::Parse(name, nlohmann::json::parse(text))};
}

/// What the game must hear: the description rendered in one go, as 16-bit.
std::vector<std::int16_t> Expected(const std::string& text) {
  std::vector<float> f = synth::Render(synth::Parse("x", nlohmann::json::parse(text)));
  std::vector<std::int16_t> pcm(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) pcm[i] = wav::ToPcm(f[i]);
  return pcm;
}

}  // namespace

// However far the workers got when a clip is asked for (none at all, some,
// every one), it holds exactly the samples of a render in one go.
TEST(ClipRenderer, AClipAskedForEarlyOrCollectedLateHoldsTheSamplesOfAWholeRender) {
  const char* names[] = {"music_loop", "ui_tap", "enemy_death"};
  struct Case {
    const char* what;
    int workers;
    bool collect;  // wait for TakeFinished instead of asking at once
  };
  for (Case c : {Case{"no workers: the caller renders", 0, false}, Case{"asked for at once", 3, false},
                 Case{"collected when finished", 3, true}}) {
    SCOPED_TRACE(c.what);
    std::vector<ClipRenderer::Request> requests;
    for (const char* n : names) requests.push_back(Request(n, Unique(Shipped(n))));
    const auto texts = [&] {
      std::vector<std::string> t;
      for (auto& r : requests) t.push_back(r.text);
      return t;
    }();
    ClipRenderer r(std::move(requests), {}, c.workers);
    std::vector<ClipRenderer::Samples> got(r.Count());
    if (c.collect) {
      while (!r.AllTaken()) {
        r.TakeFinished([&](std::size_t i, const ClipRenderer::Samples& s, const std::string&) { got[i] = s; });
        std::this_thread::yield();
      }
    } else {
      for (std::size_t i = r.Count(); i-- > 0;) got[i] = r.Wait(i);  // the cheap ones first, the music last
    }
    for (std::size_t i = 0; i < r.Count(); ++i) {
      SCOPED_TRACE(r.Name(i));
      ASSERT_TRUE(got[i]);
      EXPECT_EQ(*got[i], Expected(texts[i]));
    }
  }
}

// A kept clip of the same description is what is played; one kept for
// another description, or damaged, is never played: the sound is rendered
// and the file replaced by the right one.
TEST(ClipRenderer, AKeptClipIsPlayedAndAStaleOrDamagedOneIsRenderedAgain) {
  const std::string base = R"({"duration": 0.3, "layers": [{"wave": "saw", "freq": 220, "lowpass": 1500, "decay": 0.1}]})";
  // A flat line no render gives: heard only when the file is played.
  const std::vector<std::int16_t> marker(static_cast<std::size_t>(0.3 * synth::kSampleRate), 1234);
  for (const char* what : {"kept", "stale", "damaged", "none"}) {
    SCOPED_TRACE(what);
    TempDir d("clip-keep");
    const std::string text = Unique(base);
    const fs::path file = d / "saw.clip";
    const std::string w = what;
    if (w == "kept" || w == "damaged") clip_file::Write(file, clip_file::Key(text), marker);
    if (w == "stale") clip_file::Write(file, clip_file::Key(Unique(base)), marker);
    if (w == "damaged") {
      const std::string bytes = ReadBytes(file);
      WriteBytes(file, bytes.substr(0, bytes.size() - 2));
    }
    std::vector<ClipRenderer::Request> requests;
    requests.push_back(Request("saw", text));
    ClipRenderer r(std::move(requests), d.path(), 1);
    auto got = r.Wait(0);
    ASSERT_TRUE(got);
    const auto expected = w == "kept" ? marker : Expected(text);
    EXPECT_EQ(*got, expected);
    EXPECT_EQ(clip_file::Read(file, clip_file::Key(text)), expected) << "what is kept now";
  }
}

// Going away while clips render stops them and joins the workers; a clip
// abandoned half-way is never kept.
TEST(ClipRenderer, DestroyedWhileRenderingItStopsAndKeepsNothingHalfDone) {
  TempDir d("clip-stop");
  std::string layers;
  for (int i = 0; i < 8; ++i) layers += std::string(i ? "," : "") + R"({"wave": "noise", "lowpass": 900, "drive": 1, "seed": )" + std::to_string(i + 1) + "}";
  const std::string text = Unique(R"({"duration": 30, "layers": [)" + layers + "]}");
  {
    std::vector<ClipRenderer::Request> requests;
    requests.push_back(Request("long", text));
    ClipRenderer r(std::move(requests), d.path(), 3);
    // Long enough for the workers to be inside the render, far too short for them to finish it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(d.Matching("long").empty());
}
