// Events that come through SDL's own queue, as a phone's touch screen and
// its app lifecycle deliver them, pumped the way the window pumps them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/input/input.h"
#include "platform/store/settings_store.h"
#include "platform/window/sdl_events.h"
#include "support/scene_test.h"
#include "support/store_file.h"
#include "support/temp_dir.h"

namespace {

class PushedEvents : public SceneTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    events.SetWindowSize({540, 960});
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  static void Push(Uint32 type, SDL_FingerID id = 0, float x = 0, float y = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Pump() { events.Pump(Input::Get(), engine()); }
  static void ExpectAt(Vec2 want) {
    EXPECT_NEAR(Input::Get().PointerPosition().x, want.x, 0.01f);
    EXPECT_NEAR(Input::Get().PointerPosition().y, want.y, 0.01f);
  }

  SdlEventTranslator events;
};

TEST_F(PushedEvents, TheFirstFingerIsThePointerASecondOneIsIgnored) {
  Push(SDL_FINGERDOWN, 10, 0.5f, 0.75f);
  Push(SDL_FINGERDOWN, 11, 0.1f, 0.1f);  // a second thumb lands at the top
  Pump();
  Step();
  EXPECT_TRUE(Input::Get().PointerPressed());
  ExpectAt({540, 480});

  Push(SDL_FINGERMOTION, 11, 0.2f, 0.2f);
  Push(SDL_FINGERUP, 11, 0.2f, 0.2f);
  Push(SDL_FINGERMOTION, 10, 0.25f, 0.75f);
  Pump();
  Step();
  EXPECT_TRUE(Input::Get().PointerHeld());
  EXPECT_FALSE(Input::Get().PointerReleased());
  ExpectAt({270, 480});

  Push(SDL_FINGERUP, 10, 0.25f, 0.5f);
  Pump();
  Step();
  EXPECT_TRUE(Input::Get().PointerReleased());
  ExpectAt({270, 960});
}

TEST_F(PushedEvents, GoingToTheBackgroundSavesWhatTheStoreHeldBackWithoutAFrame) {
  TempDir data{"background", TempDir::kGameData};
  const auto file = SettingsStore::DataDir() / "settings.db";
  SettingsStore::Get().SetInt("level", 3);
  ASSERT_EQ(store_file::InFile(file, "level"), 3);

  // Another process holds the file while the player wins a level: the win
  // is kept in memory, and no frame runs in the background to save it.
  auto lock = std::make_unique<store_file::WriteLock>(file);
  SettingsStore::Get().SetInt("level", 4);
  ASSERT_EQ(SettingsStore::Get().Unsaved(), 1u);
  // The other process lets go a moment after the app has started to leave.
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    lock->Release();
  });
  Push(SDL_APP_WILLENTERBACKGROUND);
  Push(SDL_APP_DIDENTERBACKGROUND);
  Pump();
  other.join();
  EXPECT_TRUE(engine().Paused());
  EXPECT_EQ(store_file::InFile(file, "level"), 4);
  EXPECT_EQ(SettingsStore::Get().Unsaved(), 0u);
}

}  // namespace
