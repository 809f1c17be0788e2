// The game's sounds as a player hears them: the shipped weapons, slow motion
// setting in and lifting, the sound toggle, and every sound content names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "combat/pistol.h"
#include "combat/shotgun.h"
#include "control/control_fixture.h"
#include "health/health.h"
#include "platform/audio/audio.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "sound/game_sounds.h"
#include "sound/sound_toggle.h"

namespace fs = std::filesystem;

namespace {

class SoundTest : public ControlTest {
 protected:
  SoundTest() {
    Audio::Configure({});
    Audio::Get().SetCapture(true);
  }
  Audio& audio() { return Audio::Get(); }
  double RmsFrom(std::size_t frame) const {
    const auto& c = Audio::Find()->Captured();
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = frame * 2; i < c.size(); ++i, ++n) sum += static_cast<double>(c[i]) * c[i] / (32768.0 * 32768.0);
    return n ? std::sqrt(sum / n) : 0;
  }
  std::size_t Frames() const { return Audio::Find()->Captured().size() / 2; }
  TempDir data_{"sound", TempDir::kGameData};
};

}  // namespace

// The shipped weapons, as enemies and the player hold them: one shot is heard
// in the frame it is fired, and its bullet whooshes on in flight.
TEST_F(SoundTest, AShippedWeaponsShotIsHeardInItsFrameAndItsBulletWhooshes) {
  for (const char* file : {"prefabs/weapons/pistol.json", "prefabs/weapons/shotgun.json"}) {
    SCOPED_TRACE(file);
    Node* gun = engine().Instantiate(engine().Template(file), Vec3(0, 1.5f, 2), Quat(1, 0, 0, 0));
    auto* weapon = gun->GetComponentInChildren<WeaponType>();
    ASSERT_NE(weapon, nullptr);
    Simulate(3);  // the weapon's first cooldown
    std::size_t from = Frames();
    ASSERT_TRUE(weapon->CanAttack());
    weapon->Attack(Vec3(0, 1.5f, 30));
    Step();
    EXPECT_GT(RmsFrom(from), 0.02) << "the bang";
    EXPECT_GE(audio().BusyVoices(), 2) << "the bang and a whoosh";
    Simulate(1.5f);
    std::size_t late = Frames();
    Step(5);
    EXPECT_GT(RmsFrom(late), 1e-3) << "the bullet still whooshes after the bang has rung out";
    engine().Destroy(gun);
    Step();
  }
}

// The shipped practice dummy: its burst is heard once, however often the
// dead dummy is hit again.
TEST_F(SoundTest, ADeathIsHeardOnceThoughTheBodyIsHitAgain) {
  StartPlay();
  Node* dummy = engine().Instantiate(engine().Template("prefabs/props/target_dummy.json"), Vec3(0, 0, 3), Quat(1, 0, 0, 0));
  auto* health = dummy->GetComponent<Health>();
  ASSERT_NE(health, nullptr);
  Step(2);
  const int before = audio().BusyVoices();
  health->ChangeHealth(-1000);
  Step();
  EXPECT_EQ(audio().BusyVoices(), before + 1);
  health->ChangeHealth(-1000);
  health->SetCurrentValue(0);
  Step();
  EXPECT_EQ(audio().BusyVoices(), before + 1);
}

// Slow motion is heard when the player stops and when they walk again, not
// in each shot's moment of full speed, and only during play.
TEST_F(SoundTest, SlowMotionIsHeardAsThePlayerStopsAndWalksButNotOnEachShot) {
  SlowMotionRig rig = MakeTimeControl();
  GameManager* game = StartPlay();
  auto* sounds = Make("Sound")->AddComponent<GameSounds>();
  sounds->timeManager = Ref<TimeManager>(rig.time);
  Step(2);
  auto started = [&](auto&& act) {
    Simulate(2.5f);  // whatever played before has rung out
    int before = audio().BusyVoices();
    act();
    Step(2);
    return audio().BusyVoices() - before;
  };
  EXPECT_EQ(started([&] { rig.time->SetMovementState(true); }), 1) << "walking: slow motion lifts";
  EXPECT_EQ(started([&] { rig.time->SetMovementState(false); }), 1) << "stopping: slow motion sets in";
  EXPECT_EQ(started([&] { rig.time->FireAction(); }), 0) << "a shot's full-speed moment";
  game->gameStatus = GameManager::GameStatus::SUCCESS;
  EXPECT_EQ(started([&] { rig.time->SetMovementState(true); }), 0) << "on the result panel";
}

TEST_F(SoundTest, TheSoundToggleFlipsTheSettingAndShowsAChangeMadeElsewhere) {
  Node* n = Make("soundToggle");
  n->SetActive(false);
  auto* button = n->AddComponent<Button>();
  auto* toggle = n->AddComponent<SoundToggle>();
  auto* label = Make("label", n)->AddComponent<Text>();
  toggle->key = "musicOn";
  toggle->label = Ref<Text>(label);
  n->SetActive(true);
  Step();
  EXPECT_EQ(label->text, "SOUND ON") << "nothing stored is on";
  button->Invoke();
  EXPECT_EQ(SettingsStore::Get().GetInt("musicOn", 1), 0);
  EXPECT_EQ(label->text, "SOUND OFF");
  SettingsStore::Get().SetInt("musicOn", 1);  // the pause overlay's toggle, say
  Step();
  EXPECT_EQ(label->text, "SOUND ON");
}

// A sound named in a prefab or scene that content/sounds/ does not have
// would be silence nobody notices: every name must be a shipped sound.
TEST(SoundContent, EverySoundContentNamesIsShipped) {
  fs::path root(STILLSHOT_DEFAULT_CONTENT);
  std::set<std::string> sounds;
  for (auto& e : fs::directory_iterator(root / "sounds")) sounds.insert(e.path().stem().string());
  int named = 0;
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j, const std::string& where) {
    if (j.is_object()) {
      for (auto& [k, v] : j.items()) {
        bool soundField = k == "clip" || (k.size() > 5 && k.ends_with("Sound"));
        if (soundField && v.is_string() && !v.get<std::string>().empty()) {
          ++named;
          EXPECT_TRUE(sounds.count(v.get<std::string>())) << where << "/" << k << ": " << v;
        }
        walk(v, where + "/" + k);
      }
    } else if (j.is_array()) {
      for (std::size_t i = 0; i < j.size(); ++i) walk(j[i], where + "/" + std::to_string(i));
    }
  };
  for (auto& e : fs::recursive_directory_iterator(root)) {
    if (e.path().extension() != ".json" || e.path().parent_path().filename() == "sounds") continue;
    std::ifstream in(e.path());
    walk(nlohmann::json::parse(in), fs::relative(e.path(), root).string());
  }
  EXPECT_GT(named, 10);
  // The defaults in code are names too.
  for (const char* s : {"ui_tap", "clock_pickup", "win_stinger", "lose_stinger", "slowmo_enter", "slowmo_exit", "footstep"})
    EXPECT_TRUE(sounds.count(s)) << s;
}
