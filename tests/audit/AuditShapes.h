// The screens the audits run on: phones from 9:16 to 9:22 with a notch and a
// home indicator, a tablet, and landscape windows with a notch at the side.
#pragma once

#include <engine/Screen.h>

struct ScreenShape {
  const char* name;
  float width, height;  // device pixels
  engine::Insets insets;
  float pxPerDp;  // the device's density
  bool tablet;
};

// A tablet shows the canvas larger: 48 dp is fewer canvas units there.
inline constexpr ScreenShape kAuditShapes[] = {
    {"phone_9x16", 1080, 1920, {}, 2.625f, false},
    {"phone_9x20", 1080, 2400, {96, 0, 48, 0}, 2.625f, false},
    {"phone_9x22", 1080, 2640, {120, 0, 60, 0}, 2.625f, false},
    {"tablet_3x4", 1536, 2048, {40, 0, 30, 0}, 2.0f, true},
    {"landscape_16x9", 1920, 1080, {0, 96, 40, 96}, 2.625f, false},
    {"tablet_landscape_4x3", 2048, 1536, {30, 0, 30, 0}, 2.0f, true},
};
