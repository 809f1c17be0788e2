// The hand pointer pulses between scale 1 and 1.1 on game time, and C shows
// or hides its picture.
#include "platform/input/input.h"
#include "tutorial/hand.h"
#include "tutorial_fixture.h"

namespace {

// Hand sits on the pointer but is given the child picture as its image, so the pulse and the C
// toggle act on different nodes and can be checked apart.
class HandTest : public TutorialTest {
 protected:
  HandTest() {
    Node* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    pointer = Make("aimHand", canvas);
    pointer->AddComponent<UiRect>();
    pointer->SetLocalScale(Vec3(2));  // whatever it is authored with, the pulse starts at 1
    picture = Make("picture", pointer);
    picture->AddComponent<UiRect>();
    picture->AddComponent<Image>()->sprite = "hand";
    hand = pointer->AddComponent<Hand>();
    hand->image = SceneNode(picture);
  }
  // Reads x alone; the pulse test checks separately that the scale is uniform.
  float Scale() const { return pointer->LocalScale().x; }
  void PressC() {
    Input::Get().Key("C");
    Step();
  }

  Node* pointer = nullptr;
  Node* picture = nullptr;
  Hand* hand = nullptr;
};

TEST_F(HandTest, PulsesFromOneToOnePointOneAndBackEverySecond) {
  // Both start outside the expected range, so the first frame replaces them.
  float lowest = 10, highest = 0;
  for (int frame = 1; frame <= 120; ++frame) {
    Step();
    lowest = std::min(lowest, Scale());
    highest = std::max(highest, Scale());
    // At 60 frames a second, frames 30 and 90 are the half-second peaks, and 60 and 120 the
    // returns to 1.
    if (frame == 30 || frame == 90) {
      EXPECT_NEAR(Scale(), 1.1f, 1e-4f) << "frame " << frame;
    }
    if (frame == 60 || frame == 120) {
      EXPECT_NEAR(Scale(), 1.f, 1e-4f) << "frame " << frame;
    }
  }
  EXPECT_GE(lowest, 1.f - 1e-4f);
  EXPECT_GT(highest, 1.1f) << "out-back swings past the end of each swell";
  EXPECT_EQ(pointer->LocalScale(), Vec3(Scale())) << "uniform";
}

TEST_F(HandTest, PulsesTwentyTimesSlowerInSlowMotion) {
  time().timeScale = 0.05f;
  // Half a real second is only 0.025 seconds of game time here, so the swell has barely begun.
  // With the next 9.5 seconds it reaches 0.5, the peak of frame 30 at full speed.
  Simulate(0.5f);
  EXPECT_LT(Scale(), 1.1f);
  EXPECT_GT(Scale(), 1.f);
  Simulate(9.5f);
  EXPECT_NEAR(Scale(), 1.1f, 1e-3f) << "ten real seconds are half a second of game time";
}

TEST_F(HandTest, TheCKeyTogglesThePicture) {
  Step();
  PressC();
  EXPECT_FALSE(picture->ActiveSelf());
  // Three is odd on purpose: a press counted again on each frame would leave the picture shown,
  // while an even number of toggles would cancel out and go unnoticed.
  Step(3);
  EXPECT_FALSE(picture->ActiveSelf()) << "a press counts once";
  PressC();
  EXPECT_TRUE(picture->ActiveSelf());
  Input::Get().Key("X");
  Step();
  EXPECT_TRUE(picture->ActiveSelf()) << "other keys do nothing";
  EXPECT_TRUE(pointer->ActiveSelf()) << "only the picture goes, the pulse goes on";
}

}  // namespace
