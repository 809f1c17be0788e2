// The window backend's events as the game sees them through Input and the
// engine's lifecycle (synthesised SDL events; no video needed).
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/window/sdl_events.h"
#include "support/scene_test.h"

namespace {

// Feeds SDL events to the translator and reads the outcome from Input or the engine. The picture
// is 1080 by 1920 reference pixels, shown at half size in this window, so a window point becomes
// ((x - 270) * 2, (960 - y) * 2). Pointer and key changes show after a step, while quit and pause
// show on the engine at once.
class WindowEvents : public SceneTest {
 protected:
  WindowEvents() { events.SetWindowSize({1080, 960}); }  // wide: canvas at x 270..810

  void Send(const SDL_Event& e) { events.Handle(e, Input::Get(), engine()); }
  Input& In() { return Input::Get(); }

  // SDL_Event is a union, so motion and button events must be filled through their own members. A
  // which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
  }
  // Finger coordinates are fractions of the window from its top left, not pixels: x 0.5 is pixel
  // 540 here.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }
  // Allows a small error, because the conversion to reference pixels is done in floats.
  static void ExpectAt(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
  }

  // Lives for the whole test, so the window size set in the constructor applies to each event
  // sent.
  SdlEventTranslator events;
};

TEST_F(WindowEvents, LeftButtonIsThePointerInReferencePixelsFromTheBottomLeft) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 270, 960));
  Step();
  EXPECT_TRUE(In().PointerPressed());
  EXPECT_TRUE(In().PointerHeld());
  ExpectAt(In().PointerPosition(), {0, 0});

  Send(Mouse(SDL_MOUSEMOTION, 540, 480));
  Step();
  EXPECT_FALSE(In().PointerPressed());
  EXPECT_TRUE(In().PointerHeld());
  ExpectAt(In().PointerPosition(), {540, 960});

  // The release brings its own position, with no motion event before it, and the pointer must move
  // there as well.
  Send(Mouse(SDL_MOUSEBUTTONUP, 810, 0));
  Step();
  EXPECT_TRUE(In().PointerReleased());
  EXPECT_FALSE(In().PointerHeld());
  ExpectAt(In().PointerPosition(), {1080, 1920});
}

TEST_F(WindowEvents, ATouchIsOnePressEvenWithTheMouseEventsMadeUpFromIt) {
  // Window pixel (540, 240), which gives (540, 1440). The mouse event that follows names the same
  // point, as SDL would send it.
  Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 240, SDL_TOUCH_MOUSEID));
  Step();
  EXPECT_TRUE(In().PointerPressed());
  ExpectAt(In().PointerPosition(), {540, 1440});

  Send(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
  Send(Mouse(SDL_MOUSEBUTTONUP, 540, 240, SDL_TOUCH_MOUSEID));
  Step();
  EXPECT_TRUE(In().PointerReleased());
  // The made-up press after the lift would start a second tap.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 240, SDL_TOUCH_MOUSEID));
  Step();
  EXPECT_FALSE(In().PointerPressed());
  EXPECT_FALSE(In().PointerHeld());
}

TEST_F(WindowEvents, OnlyTheFirstFingerDrivesThePointer) {
  Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  // At window x 324 this finger is on the picture, so it is ignored for being second and not for
  // touching a bar.
  Send(Finger(SDL_FINGERDOWN, 2, 0.3f, 0.9f));
  Step();
  ExpectAt(In().PointerPosition(), {540, 960});
  Send(Finger(SDL_FINGERMOTION, 2, 0.4f, 0.9f));
  Send(Finger(SDL_FINGERUP, 2, 0.4f, 0.9f));
  Step();
  EXPECT_TRUE(In().PointerHeld());
  ExpectAt(In().PointerPosition(), {540, 960});
  // 0.625 of 1080 is pixel 675, and (675 - 270) * 2 is 810.
  Send(Finger(SDL_FINGERMOTION, 1, 0.625f, 0.5f));
  Step();
  ExpectAt(In().PointerPosition(), {810, 960});
  Send(Finger(SDL_FINGERUP, 1, 0.625f, 0.5f));
  Step();
  EXPECT_TRUE(In().PointerReleased());
  // A later finger becomes the pointer.
  Send(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  Step();
  EXPECT_TRUE(In().PointerPressed());
}

TEST_F(WindowEvents, KeysArrivePressedOnceByName) {
  // SDL names the key by its lower case symbol, and the game asks for it as "C". With repeat set,
  // the second event is the key being held and must not count as a new press.
  SDL_Event e = Of(SDL_KEYDOWN);
  e.key.keysym.sym = SDLK_c;
  Send(e);
  Step();
  EXPECT_TRUE(In().KeyPressed("C"));
  e.key.repeat = 1;
  Send(e);
  Step();
  EXPECT_FALSE(In().KeyPressed("C"));
}

TEST_F(WindowEvents, QuitAsksTheEngineToQuit) {
  Send(Of(SDL_QUIT));
  EXPECT_TRUE(engine().QuitRequested());
}

TEST_F(WindowEvents, BackgroundPausesFramesAndLetsGoOfAHeldPointer) {
  Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  Step();
  // The finger is never lifted in this test, so the release seen at the end can only come from
  // going to the background.
  auto frames = engine().time().frameCount;
  Send(Of(SDL_APP_WILLENTERBACKGROUND));
  Send(Of(SDL_APP_DIDENTERBACKGROUND));
  EXPECT_TRUE(engine().Paused());
  // Stepping while paused runs no frames, so the release has to wait and is readable in the first
  // frame after the return.
  Step(10);
  EXPECT_EQ(engine().time().frameCount, frames);

  Send(Of(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_FALSE(engine().Paused());
  Step();
  EXPECT_EQ(engine().time().frameCount, frames + 1);
  EXPECT_TRUE(In().PointerReleased());
  EXPECT_FALSE(In().PointerHeld());
}

}  // namespace

namespace {

class LetterboxTaps : public WindowEvents {};

TEST_F(LetterboxTaps, PressesOnTheBarsAreIgnoredButADragMayCrossThem) {
  // The wide window puts the picture at x 270..810; the bars are either side.
  struct Case {
    const char* what;
    SDL_Event down, up;
  } bars[] = {
      {"left bar", Mouse(SDL_MOUSEBUTTONDOWN, 100, 500), Mouse(SDL_MOUSEBUTTONUP, 100, 500)},
      {"right bar", Mouse(SDL_MOUSEBUTTONDOWN, 1000, 200), Mouse(SDL_MOUSEBUTTONUP, 1000, 200)},
      {"finger on a bar", Finger(SDL_FINGERDOWN, 4, 0.05f, 0.5f), Finger(SDL_FINGERUP, 4, 0.05f, 0.5f)},
  };
  // The lift is checked as well as the press: a release without a press would look to the game
  // like the end of a tap.
  for (auto& c : bars) {
    SCOPED_TRACE(c.what);
    Send(c.down);
    Step();
    EXPECT_FALSE(In().PointerPressed());
    EXPECT_FALSE(In().PointerHeld());
    Send(c.up);
    Step();
    EXPECT_FALSE(In().PointerReleased());
  }
  // A hover over a bar does not move the pointer either.
  Send(Mouse(SDL_MOUSEMOTION, 540, 480));
  Step();
  Send(Mouse(SDL_MOUSEMOTION, 50, 480));
  Step();
  ExpectAt(In().PointerPosition(), {540, 960});

  // Pressed on the picture, dragged over a bar and back: it keeps steering.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 300, 900));
  Step();
  EXPECT_TRUE(In().PointerPressed());
  Send(Mouse(SDL_MOUSEMOTION, 100, 900));
  Step();
  EXPECT_TRUE(In().PointerHeld());
  EXPECT_LT(In().PointerPosition().x, 0) << "the drag goes on past the edge";
  Send(Mouse(SDL_MOUSEBUTTONUP, 100, 900));
  Step();
  EXPECT_TRUE(In().PointerReleased());
}

TEST_F(LetterboxTaps, PicturesEdgesCountAsThePicture) {
  // Takes reference pixels, not window pixels, and both ends of each range belong to the picture.
  for (Vec2 p : {Vec2(0, 0), Vec2(1080, 1920), Vec2(0, 1920)}) EXPECT_TRUE(SdlEventTranslator::InPicture(p));
  for (Vec2 p : {Vec2(-0.5f, 10), Vec2(1080.5f, 10), Vec2(10, -1), Vec2(10, 1921)})
    EXPECT_FALSE(SdlEventTranslator::InPicture(p));
}

TEST_F(LetterboxTaps, FocusLossAndTheBackgroundReachTheGame) {
  for (Uint32 type : {static_cast<Uint32>(SDL_WINDOWEVENT), static_cast<Uint32>(SDL_APP_WILLENTERBACKGROUND)}) {
    SDL_Event e = Of(type);
    // Means something only for SDL_WINDOWEVENT; the background event is known by its type alone.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(e);
    // A paused engine runs no frames, and one is needed for the flag to be seen and then cleared.
    engine().SetPaused(false);
    Step();
    EXPECT_TRUE(In().FocusLost());
    Step();
    EXPECT_FALSE(In().FocusLost()) << "for one frame";
  }
  // A button held as the focus goes is let go: the joystick must not walk on.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 900));
  Step();
  ASSERT_TRUE(In().PointerHeld());
  SDL_Event lost = Of(SDL_WINDOWEVENT);
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(lost);
  Step();
  EXPECT_TRUE(In().PointerReleased());
  EXPECT_FALSE(In().PointerHeld());
  // The press was already closed by the focus loss, so a second release here would end the same
  // press twice.
  Send(Mouse(SDL_MOUSEBUTTONUP, 540, 900));  // the late lift is nothing new
  Step();
  EXPECT_FALSE(In().PointerReleased());
}

}  // namespace
