#include "navigation/port_data_placement.h"

namespace quen {

PortDataPlacement PlacePortData(DWORD held, DWORD capacity, DWORD blockSize) {
  PortDataPlacement p{};
  if (held > capacity) held = capacity;  // a holder never claims more than it has room for
  if (static_cast<uint64_t>(held) + blockSize <= capacity) {
    p.start = held;
    p.newCount = held + blockSize;
  } else {
    p.start = 0;
    p.dropped = held;
    if (blockSize > capacity) {
      p.skip = blockSize - capacity;
      p.dropped += p.skip;
    }
    p.newCount = blockSize - p.skip;
  }
  p.post = held == 0 && p.newCount > 0;
  return p;
}

}  // namespace quen
