#include "host/message_loop.h"

#include "platform/ui/message_loop.h"

namespace quen::host {

// Runs what the object's windows have waiting: posted messages, paints, timers
// that are due and the events they fire.
void PumpMessages() { quen::ui::PumpMessages(); }

}  // namespace quen::host
