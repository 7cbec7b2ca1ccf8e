// One screen running on a copy of the main window's context: the copy, which
// owns the route array it was given, and what the window gives back to the map
// view when the screen closes.
#pragma once

#include <cstdint>

#include "navigation/context/navigation_context.h"

class ScreenFrame;

struct ScreenRun {
  ScreenRun() = default;
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;
  ~ScreenRun();

  NavigationContext copy;
  bool keepScale = false;      // the scale value comes back too (locate, route summary)
  bool centreOnStart = false;  // the view's centre goes to the pending start whatever the mode
  uint32_t scale = 0;
  bool viewGivenBack = false;
  bool closedByHost = false;  // closed for an API call: its result is dropped
  ScreenFrame* screen = nullptr;  // while it runs
  ScreenRun* outer = nullptr;     // the run whose screen was open when this one began
};
