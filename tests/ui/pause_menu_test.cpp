// The pause overlay of the shipped game scene, driven as a player drives it:
// keys, the window losing the focus, taps on its buttons.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "content/content_fixture.h"
#include "ai/state_manager.h"
#include "platform/input/input.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_system.h"
#include "platform/window/sdl_events.h"
#include "ui/pause_menu.h"

namespace {

using Status = GameManager::GameStatus;

// Loads the game scene through the engine and steers it by the same Input and UiSystem objects
// that the running program uses. The helpers step the frames themselves, so a test reads as a list
// of player actions.
class PauseMenuTest : public ContentTest {
 protected:
  /// The game scene on the first normal level, its start screen up.
  void SetUp() override {
    // Both settings are written before the load, so that the scripts of the new scene already find
    // them when they start.
    SettingsStore::Get().SetInt("level", 3);
    SettingsStore::Get().SetInt("tutotialCount", 2);
    // A content error becomes a test failure with its own message, and FAIL leaves SetUp before
    // any frame runs on a scene that did not load.
    try {
      engine().LoadSceneNow(1);
    } catch (const ContentError& e) {
      FAIL() << e.what();
    }
    Step(2);
  }

  // Looked up anew on every call, because restarting replaces the manager together with its scene
  // and a kept reference would dangle.
  GameManager& Game() { return *GameManager::Instance(); }
  // The search result is dereferenced unchecked, so the loaded scene must contain a PauseMenu.
  PauseMenu& Menu() { return *engine().FindFirst<PauseMenu>(); }
  bool Shown(const std::string& name) { return UiSystem::Get().CentreOf(name).has_value(); }

  // Press and release need a frame each, since a click is completed by the release. A missing
  // button fails the test here, but the assertion leaves only this helper and the calling test
  // goes on.
  void Tap(const std::string& name) {
    auto centre = UiSystem::Get().CentreOf(name);
    ASSERT_TRUE(centre) << name << " is not on screen";
    Input& in = Input::Get();
    in.Press(*centre);
    Step();
    in.Release();
    Step();
    Step();  // what the click showed starts its scripts
  }
  void Key(const std::string& name) {
    Input::Get().Key(name);
    Step();
  }
  void Play() {
    Tap("playButton");
    ASSERT_EQ(Game().gameStatus, Status::PLAY);
    // Half a second of play moves the game on, so that the later pause freezes a running game and
    // not its first frame.
    Step(30);
  }
  /// Where the game stands: what pausing must freeze.
  struct Snapshot {
    double gameTime;
    float timeScale;
    Vec3 enemy;
  };
  Snapshot Now() {
    Snapshot s{engine().time().time, engine().time().timeScale, Vec3(0)};
    // Takes the first enemy found. Without one the position stays zero in both snapshots, and then
    // the comparison says nothing about enemies.
    if (auto* e = engine().FindFirst<StateManager>()) s.enemy = e->node()->Position();
    return s;
  }
};

TEST_F(PauseMenuTest, EscapeAndTheBackKeyPauseAndResumePlay) {
  Play();
  // Each key opens and closes the overlay itself, and the second round begins from the play that
  // the first one resumed.
  for (const char* key : {"Escape", "AC Back"}) {
    SCOPED_TRACE(key);
    Key(key);
    ASSERT_TRUE(engine().GamePaused());
    EXPECT_TRUE(Shown("resumeButton"));
    Snapshot paused = Now();
    // Two seconds of frames run while paused; the exact comparisons below allow not even one of
    // them to add game time.
    Step(120);
    Snapshot later = Now();
    EXPECT_EQ(later.gameTime, paused.gameTime) << "game time stands still";
    EXPECT_EQ(later.timeScale, paused.timeScale) << "the time scale is the time manager's";
    EXPECT_EQ(later.enemy, paused.enemy);
    EXPECT_EQ(Game().gameStatus, Status::PLAY);

    Key(key);
    EXPECT_FALSE(engine().GamePaused());
    EXPECT_FALSE(Shown("resumeButton"));
    Step(30);
    EXPECT_GT(Now().gameTime, later.gameTime) << "and goes on";
  }
}
}  // namespace

namespace {

TEST_F(PauseMenuTest, ResumeGoesOnRestartPlaysTheLevelAgainMenuGoesToItsStartScreen) {
  Play();
  Key("Escape");
  Tap("resumeButton");
  EXPECT_FALSE(engine().GamePaused());
  EXPECT_FALSE(Shown("resumeButton"));
  EXPECT_EQ(Game().gameStatus, Status::PLAY);

  struct Case {
    const char* button;
    Status after;
  } cases[] = {{"restartLevelButton", Status::PLAY}, {"menuButton", Status::MENU}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The restart case ends in play and goes straight on; Play() is needed only when the start
    // screen is up, because it taps the play button.
    if (Game().gameStatus != Status::PLAY) Play();
    // Only the address is kept and compared. The old manager is gone after the reload, so this
    // pointer must not be dereferenced.
    const GameManager* before = &Game();
    Key("Escape");
    Tap(c.button);
    // One frame for the reload and one for the first frame of the new scene.
    Step(2);
    EXPECT_NE(&Game(), before) << "the level was loaded again";
    EXPECT_FALSE(engine().GamePaused());
    EXPECT_EQ(Game().gameStatus, c.after);
    EXPECT_EQ(Shown("playButton"), c.after == Status::MENU);
  }
}

TEST_F(PauseMenuTest, LosingTheFocusOrMinimisingDuringPlayPausesOnlyThere) {
  SdlEventTranslator window;
  // Builds a real SDL window event and passes it through the translator, so the path from event to
  // pause is covered without an actual window. The zeroed event leaves all other fields neutral.
  auto send = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    window.Handle(e, Input::Get(), engine());
  };
  send(SDL_WINDOWEVENT_FOCUS_LOST);
  Step(2);
  EXPECT_FALSE(engine().GamePaused()) << "the start screen has nothing to pause";
  EXPECT_FALSE(Menu().IsAskingToQuit());

  Play();
  send(SDL_WINDOWEVENT_FOCUS_LOST);
  Step();
  EXPECT_TRUE(engine().GamePaused());
  EXPECT_TRUE(Shown("resumeButton"));
  send(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Ten frames give a wrong automatic resume time to happen; getting the focus back must not end
  // the pause.
  Step(10);
  EXPECT_TRUE(engine().GamePaused()) << "a player who comes back finds the game waiting";
  Tap("resumeButton");
  EXPECT_FALSE(engine().GamePaused());

  // Minimised: no frames at all until restored, then the overlay is up.
  const double gameTime = engine().time().time;
  send(SDL_WINDOWEVENT_MINIMIZED);
  Step(30);
  send(SDL_WINDOWEVENT_RESTORED);
  Step();
  EXPECT_TRUE(engine().GamePaused());
  Step(30);
  // The two runs of 30 steps would add about a full second if time were passing. The tolerance of
  // 0.05 s leaves room for no more than three frames.
  EXPECT_NEAR(engine().time().time, gameTime, 0.05) << "at most the frame that noticed it";
  EXPECT_EQ(Game().gameStatus, Status::PLAY);
}

TEST_F(PauseMenuTest, EscapeOnTheStartScreenAsksBeforeQuitting) {
  Key("Escape");
  EXPECT_TRUE(Menu().IsAskingToQuit());
  EXPECT_FALSE(engine().GamePaused());
  Tap("stayButton");
  EXPECT_FALSE(Menu().IsAskingToQuit());
  EXPECT_FALSE(engine().QuitRequested());
  Key("AC Back");
  EXPECT_TRUE(Menu().IsAskingToQuit());
  // The same key both opens and closes the question, so the next press has to open it again before
  // Quit can be tapped.
  Key("Escape");
  EXPECT_FALSE(Menu().IsAskingToQuit()) << "Escape again is Stay";
  Key("Escape");
  Tap("quitButton");
  // Quitting is only a request recorded by the engine, so the test process carries on and can read
  // it.
  EXPECT_TRUE(engine().QuitRequested());
}

TEST_F(PauseMenuTest, SoundAndMusicTogglesWriteTheirSettings) {
  Play();
  Key("Escape");
  // Finds the text again on each call, so it reads what the overlay shows after the latest tap.
  auto label = [&](const std::string& button) {
    return engine().ActiveScene().Find("Canvas/pauseMenu/pausePanel/" + button + "/label")->GetComponent<Text>()->text;
  };
  EXPECT_EQ(label("soundButton"), "SOUND ON");
  EXPECT_EQ(label("musicButton"), "MUSIC ON");
  Tap("soundButton");
  // The fallback of -1 is neither of the stored values 0 and 1, so a setting that was not written
  // cannot pass for one that was.
  EXPECT_EQ(SettingsStore::Get().GetInt(PauseMenu::kSoundKey, -1), 0);
  // Music shows as on without a stored value; its key appears only once its own button is tapped.
  EXPECT_FALSE(SettingsStore::Get().HasKey(PauseMenu::kMusicKey));
  EXPECT_EQ(label("soundButton"), "SOUND OFF");
  Tap("musicButton");
  Tap("soundButton");
  EXPECT_EQ(SettingsStore::Get().GetInt(PauseMenu::kSoundKey, -1), 1);
  EXPECT_EQ(SettingsStore::Get().GetInt(PauseMenu::kMusicKey, -1), 0);
  EXPECT_EQ(label("musicButton"), "MUSIC OFF");
  EXPECT_TRUE(engine().GamePaused()) << "the toggles leave the game paused";
}

}  // namespace
