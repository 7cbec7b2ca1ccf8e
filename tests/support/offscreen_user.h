// A test that answers the offscreen display itself (its taps and keys, a box
// policy that acts, the host's calls from a timer) says so for its scope: the
// screens that wait for a person then open as on the SDL display.
#pragma once

#include "platform/ui/display.h"

namespace quen::test {

struct OffscreenUser {
  OffscreenUser() { quen::ui::SetOffscreenUser(true); }
  ~OffscreenUser() { quen::ui::SetOffscreenUser(false); }
  OffscreenUser(const OffscreenUser&) = delete;
  OffscreenUser& operator=(const OffscreenUser&) = delete;
};

}  // namespace quen::test
