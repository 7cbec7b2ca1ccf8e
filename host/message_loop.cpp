#include "host/message_loop.h"

namespace quen::host {

// The window framework is not part of the platform layer yet: nothing is queued.
void PumpMessages() {}

}  // namespace quen::host
