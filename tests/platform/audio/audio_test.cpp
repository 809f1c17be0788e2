#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/render/camera.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"

TEST_F(AudioTest, AShotIsHeardInTheFrameItIsFired) {
  ASSERT_TRUE(audio().HasOutput());
  ASSERT_TRUE(audio().HasClip("shot_player_pistol")) << "the shipped sounds are loaded";
  Step(3);
  EXPECT_LT(Rms(Mono()), 1e-4) << "nothing played yet (the output's dither is all there is)";
  std::size_t before = CapturedFrames();
  Audio::PlayAt("shot_player_pistol", Vec3(0, 0, 1));
  Step();
  auto frame = Mono(before);
  EXPECT_NEAR(static_cast<double>(frame.size()), kRate / 60.0, 1.0) << "a frame's worth of samples";
  EXPECT_GT(Rms(frame), 0.02) << "the shot is loud in its own frame";
}

// The pitch-follow curve is what a player hears: measured on the mix, it must
// match what content/sounds/mix.json authors for a twentieth of the speed.
TEST_F(AudioTest, AtATwentiethOfTheSpeedWorldSoundsDropByTheAuthoredFactorAndUiSoundsDoNot) {
  AddTone("tone", 1000, 2, SoundGroup::World);
  AddTone("tick", 1000, 2, SoundGroup::Ui);
  struct Case {
    const char* clip;
    float scale;
    double expectedHz;
  };
  const float slow = AuthoredKey("worldPitch", 0.05f);
  for (Case c : {Case{"tone", 1, 1000}, Case{"tone", 0.05f, 1000.0 * slow}, Case{"tick", 0.05f, 1000}}) {
    SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.scale));
    engine().time().timeScale = c.scale;
    std::size_t from = CapturedFrames();
    VoiceId v = Audio::PlayAt(c.clip, Vec3(0, 0, 1));
    Step(20);
    auto heard = Mono(from + 2000);  // past the start
    EXPECT_NEAR(Frequency(heard), c.expectedHz, c.expectedHz * 0.02);
    audio().Stop(v);
    Step();
  }
}

TEST_F(AudioTest, TheMusicSlowsLessThanTheWorldAndKeepsPlaying) {
  AddTone("song", 800, 8, SoundGroup::Music);
  engine().time().timeScale = 0.05f;
  PlayParams p;
  p.spatial = false;
  p.loop = true;
  VoiceId v = audio().Play("song", p);
  Step(30);
  auto heard = Mono(CapturedFrames() - 8000);
  double hz = Frequency(heard);
  EXPECT_NEAR(hz, 800 * AuthoredKey("musicPitch", 0.05f), 800 * 0.02);
  EXPECT_GT(hz, 800 * AuthoredKey("worldPitch", 0.05f) * 1.2);
  EXPECT_GT(Rms(heard), 0.05) << "thinned, not stopped";
  EXPECT_TRUE(audio().IsPlaying(v));
}

TEST_F(AudioTest, AFarSourceIsQuieterThanANearOne) {
  AddTone("tone", 500, 1, SoundGroup::World);
  double rms[2];
  float distances[2] = {1, 30};
  for (int i = 0; i < 2; ++i) {
    std::size_t from = CapturedFrames();
    VoiceId v = Audio::PlayAt("tone", Vec3(0, 0, distances[i]));
    Step(10);
    rms[i] = Rms(Mono(from));
    audio().Stop(v);
    Step();
  }
  EXPECT_GT(rms[0], 0.05);
  EXPECT_LT(rms[1], rms[0] / 5);
}

TEST_F(AudioTest, MutingInTheSettingsIsHeardOnTheNextFrameAndUnmutingToo) {
  TempDir data("audio", TempDir::kGameData);
  AddTone("tone", 500, 5, SoundGroup::World);
  AddTone("song", 300, 5, SoundGroup::Music);
  PlayParams loop;
  loop.loop = true;
  loop.position = Vec3(0, 0, 1);
  audio().Play("tone", loop);
  loop.spatial = false;
  audio().Play("song", loop);
  Step(2);
  SettingsStore::Get().SetInt("soundOn", 0);  // the one switch of the menu
  std::size_t from = CapturedFrames();
  Step(5);
  auto muted = Mono(from);
  EXPECT_EQ(Rms(muted), 0) << "silence, exactly, the music too";
  EXPECT_FALSE(Audio::PlayAt("tone", Vec3(0))) << "nothing starts while muted";

  SettingsStore::Get().SetInt("soundOn", 1);
  SettingsStore::Get().SetInt("musicOn", 0);
  from = CapturedFrames();
  Step(5);
  auto back = Mono(from);
  EXPECT_GT(Rms(back), 0.02);
  // OpenAL ramps a gain change over one mix, so the tone is measured after it.
  EXPECT_NEAR(Frequency(std::vector<float>(back.begin() + 735, back.end())), 500, 10) << "only the sound, not the music";
}

TEST_F(AudioTest, WhenEveryVoiceIsBusyTheQuietestGivesWay) {
  AddTone("tone", 500, 5, SoundGroup::World);
  PlayParams p;
  p.loop = true;
  std::vector<VoiceId> far;
  for (int i = 0; i < Audio::kMaxVoices; ++i) {
    p.position = Vec3(0, 0, 10 + i);  // the last is the farthest
    far.push_back(audio().Play("tone", p));
  }
  Step();
  ASSERT_EQ(audio().BusyVoices(), Audio::kMaxVoices);
  p.position = Vec3(0, 0, 1);
  VoiceId near = audio().Play("tone", p);
  EXPECT_TRUE(audio().IsPlaying(near));
  EXPECT_FALSE(audio().IsPlaying(far.back())) << "the farthest was dropped";
  EXPECT_TRUE(audio().IsPlaying(far.front()));
  EXPECT_EQ(audio().BusyVoices(), Audio::kMaxVoices);
}

// A whoosh coming at the listener is heard higher than one going away: the
// bullet's own motion, with nothing but its node moving.
TEST_F(AudioTest, ASourceFollowingAMovingNodeIsBentByDoppler) {
  AddTone("tone", 1000, 5, SoundGroup::World);
  Node* bullet = Make("bullet");
  auto* src = bullet->AddComponent<AudioSource>();
  src->clip = "tone";
  src->loop = true;
  src->playOnEnable = false;
  const float speed = 40;  // metres per second
  struct Case {
    float startZ, dir;
    bool higher;
  };
  for (Case c : {Case{30, -1, true}, Case{-2, -1, false}}) {
    bullet->SetPosition(Vec3(0.5f, 0, c.startZ));
    src->Play();
    Step();
    std::size_t from = CapturedFrames();
    for (int i = 0; i < 20; ++i) {
      bullet->SetPosition(bullet->Position() + Vec3(0, 0, c.dir * speed * kFrame));
      Step();
    }
    double hz = Frequency(Mono(from + 1500));
    if (c.higher)
      EXPECT_GT(hz, 1050) << "approaching";
    else
      EXPECT_LT(hz, 950) << "receding";
    src->Stop();
  }
}

// The pause overlay stops the game: a world sound waits with it and goes on
// where it was, while an interface sound (the overlay's own taps) is heard.
TEST_F(AudioTest, WhileTheGameIsPausedWorldSoundsWaitAndInterfaceSoundsPlay) {
  AddTone("tone", 500, 3, SoundGroup::World);
  AddTone("tick", 800, 3, SoundGroup::Ui);
  VoiceId world = Audio::PlayAt("tone", Vec3(0, 0, 1));
  Step(5);
  engine().SetGamePaused(true);
  Step(2);
  std::size_t from = CapturedFrames();
  Step(10);
  EXPECT_LT(Rms(Mono(from)), 1e-3) << "the world sound is silent while paused";
  EXPECT_TRUE(audio().IsPlaying(world)) << "and not ended";
  VoiceId tap = Audio::PlayUi("tick");
  from = CapturedFrames();
  Step(5);
  EXPECT_GT(Rms(Mono(from)), 0.02) << "the overlay's tap is heard";
  audio().Stop(tap);
  engine().SetGamePaused(false);
  Step(2);
  from = CapturedFrames();
  Step(10);
  EXPECT_NEAR(Frequency(Mono(from)), 500, 10) << "the world sound goes on after the pause";
}

TEST_F(AudioTest, ALoopingSourceStopsWithItsNodeAndAOneShotPlaysOut) {
  AddTone("tone", 500, 3, SoundGroup::World);
  // As content makes them: the fields are set before the node is active.
  Node* a = Make("whoosh");
  a->SetActive(false);
  auto* loop = a->AddComponent<AudioSource>();
  loop->clip = "tone";
  loop->loop = true;
  Node* b = Make("bang");
  b->SetActive(false);
  auto* shot = b->AddComponent<AudioSource>();
  shot->clip = "tone";
  a->SetActive(true);
  b->SetActive(true);
  Step();
  ASSERT_TRUE(loop->IsPlaying());
  ASSERT_TRUE(shot->IsPlaying());
  EXPECT_EQ(audio().BusyVoices(), 2);
  engine().Destroy(a);
  engine().Destroy(b);
  Step();
  EXPECT_EQ(audio().BusyVoices(), 1) << "the one-shot goes on where its node was";
}

// Every level is a new scene with its own music source: the loop plays on
// across the load instead of starting over, and stops when nothing takes it up.
TEST_F(AudioTest, TheMusicPlaysOnAcrossASceneLoadAndStopsWhenNoSceneWantsIt) {
  // 400 Hz for its first half second, 800 Hz after: a restart would be heard.
  std::vector<float> song(8 * synthRate);
  double phase = 0;
  for (std::size_t i = 0; i < song.size(); ++i) {
    phase += (i < synthRate / 2 ? 400.0 : 800.0) / synthRate;
    song[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * phase));
  }
  audio().AddClip("song", song, SoundGroup::Music);
  auto musicIn = [&](const char* scene) {
    Node* n = Make(scene);
    n->SetActive(false);
    auto* src = n->AddComponent<AudioSource>();
    src->clip = "song";
    src->loop = true;
    src->spatial = false;
    n->SetActive(true);
    return src;
  };
  AudioSource* first = musicIn("menu");
  Step(45);
  ASSERT_TRUE(first->IsPlaying());
  engine().NewEmptyScene("level");
  AudioSource* second = musicIn("level");
  Step();
  EXPECT_EQ(audio().BusyVoices(), 1) << "one music, not two";
  std::size_t from = CapturedFrames();
  Step(5);
  auto heard = Mono(from);
  EXPECT_NEAR(Frequency(heard), 800, 10) << "where it was, not from the start";
  second->SetEnabled(false);
  Step();
  EXPECT_EQ(audio().BusyVoices(), 0);
}

TEST_F(AudioTest, MusicSwitchedOffAndOnAgainComesBack) {
  TempDir data("audio-music", TempDir::kGameData);
  AddTone("song", 400, 8, SoundGroup::Music);
  SettingsStore::Get().SetInt("musicOn", 0);
  Step();
  PlayParams p;
  p.loop = true;
  p.spatial = false;
  VoiceId v = audio().Play("song", p);
  Step(3);
  EXPECT_LT(Rms(Mono()), 1e-4);
  SettingsStore::Get().SetInt("musicOn", 1);
  std::size_t from = CapturedFrames();
  Step(3);
  EXPECT_TRUE(audio().IsPlaying(v));
  EXPECT_GT(Rms(Mono(from)), 0.05);
}

// The listener is the main camera: a sound on its right is heard on the
// right, and turning round puts it on the left.
TEST_F(AudioTest, TheListenerHearsFromTheMainCamerasPlaceAndFacing) {
  AddTone("tone", 500, 5, SoundGroup::World);
  Node* eye = Make("Main Camera");
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>();
  eye->SetPosition(Vec3(10, 0, 0));
  PlayParams p;
  p.loop = true;
  p.position = Vec3(13, 0, 0);  // three metres along +x: the right of a camera facing +z
  audio().Play("tone", p);
  auto sides = [&] {
    std::size_t from = Audio::Find()->Captured().size();
    Step(5);
    const auto& c = Audio::Find()->Captured();
    double l = 0, r = 0;
    for (std::size_t i = from + 1470; i + 1 < c.size(); i += 2) l += std::abs(c[i]), r += std::abs(c[i + 1]);
    return std::pair{l, r};
  };
  Step();
  auto [l1, r1] = sides();
  EXPECT_GT(r1, 2 * l1) << "on the right";
  eye->SetRotation(math::FromEuler(Vec3(0, 180, 0)));
  auto [l2, r2] = sides();
  EXPECT_GT(l2, 2 * r2) << "turned round: on the left";
}

// The music thins in slow motion: its highs go through a low-pass, its lows
// much less.
TEST_F(AudioTest, InSlowMotionTheMusicLosesItsHighs) {
  AddTone("high", 7000, 8, SoundGroup::Music);
  AddTone("low", 150, 8, SoundGroup::Music);
  PlayParams p;
  p.loop = true;
  p.spatial = false;
  auto level = [&](const char* clip, float scale) {
    engine().time().timeScale = scale;
    VoiceId v = audio().Play(clip, p);
    Step(2);
    std::size_t from = CapturedFrames();
    Step(6);
    audio().Stop(v);
    Step();
    return Rms(Mono(from));
  };
  double highRatio = level("high", 0.05f) / level("high", 1);
  double lowRatio = level("low", 0.05f) / level("low", 1);
  EXPECT_LT(highRatio, 0.45);
  EXPECT_GT(lowRatio, 0.6);
  EXPECT_GT(lowRatio, 2 * highRatio);
}

// Whether a clip is first played while the sounds still render (the play
// waits for that clip) or once every one is in, it is heard as the same
// description rendered here and played as a clip of its own.
TEST_F(AudioTest, AClipPlayedWhileTheSoundsRenderOrAfterwardsSoundsAsItsDescription) {
  constexpr int kFrames = 20;
  auto heard = [&](const std::string& clip) {
    const std::size_t from = CapturedFrames();
    VoiceId v = Audio::PlayUi(clip);
    Step(kFrames);
    audio().Stop(v);
    auto mono = Mono(from);
    mono.resize(static_cast<std::size_t>(kFrames * kRate / 60));
    Step(2);  // past the stop
    return mono;
  };
  auto rendered = [&](const std::string& name) {
    std::ifstream in(std::string(STILLSHOT_DEFAULT_CONTENT) + "/sounds/" + name + ".json");
    synth::Sound s = synth::Parse(name, nlohmann::json::parse(in));
    audio().AddClip(name + "_here", synth::Render(s), s.group == "music" ? SoundGroup::Music : SoundGroup::World);
    return heard(name + "_here");
  };
  // Sample for sample, but for the output's dither (a bit or two of 16).
  auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
    float most = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return a.size() == b.size() && most * 32768 <= 3;
  };
  ASSERT_TRUE(audio().Rendering()) << "the service has only just been made";
  const auto early = heard("music_loop");
  while (audio().Rendering()) Step();
  const auto late = heard("enemy_death");
  EXPECT_GT(Rms(early), 0.02);
  EXPECT_GT(Rms(late), 0.02);
  EXPECT_TRUE(same(early, rendered("music_loop")));
  EXPECT_TRUE(same(late, rendered("enemy_death")));
}
