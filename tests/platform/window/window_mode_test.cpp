// How the window opens on displays of each shape, and what the two flags force.
#include <gtest/gtest.h>

#include "platform/window/window_mode.h"

TEST(WindowMode, PortraitDisplaysGoFullscreenOthersGetAPortraitWindowThatFits) {
  struct Case {
    WindowMode mode;
    int displayW, displayH;
    WindowPlan expect;
  } cases[] = {
      // A phone held upright, and the same phone turned sideways.
      {WindowMode::Auto, 720, 1440, {.fullscreen = true, .width = 540, .height = 960}},
      {WindowMode::Auto, 1440, 720, {.fullscreen = false, .width = 405, .height = 720}},
      // A desktop with room for the whole window keeps its size.
      {WindowMode::Auto, 1920, 1080 - 40, {.fullscreen = false, .width = 540, .height = 960}},
      // A square display is not portrait.
      {WindowMode::Auto, 1000, 1000, {.fullscreen = false, .width = 540, .height = 960}},
      // Nothing known about the display: a window as asked.
      {WindowMode::Auto, 0, 0, {.fullscreen = false, .width = 540, .height = 960}},
      // The flags win over the display's shape.
      {WindowMode::Windowed, 720, 1440, {.fullscreen = false, .width = 540, .height = 960}},
      {WindowMode::Windowed, 360, 600, {.fullscreen = false, .width = 337, .height = 600}},
      {WindowMode::Fullscreen, 1920, 1080, {.fullscreen = true, .width = 540, .height = 960}},
      {WindowMode::Fullscreen, 0, 0, {.fullscreen = true, .width = 540, .height = 960}},
  };
  for (auto& c : cases) {
    WindowPlan got = PlanWindow(c.mode, c.displayW, c.displayH, 540, 960);
    EXPECT_EQ(got, c.expect) << "mode " << static_cast<int>(c.mode) << " on " << c.displayW << "x" << c.displayH
                             << ": got fullscreen " << got.fullscreen << " " << got.width << "x" << got.height;
  }
}
