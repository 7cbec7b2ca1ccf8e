// Where raw GPS port bytes go in the automation object's COM-port data buffer,
// which holds them until the host receives them. The reader thread hands each
// block to the buffer through quen::AppServices::AppendComPortData; the buffer
// places it by this rule, stores one VT_UI1 VARIANT per byte when its Flag has
// the value 4 (plain bytes otherwise), and reports what it had to drop.
#pragma once

#include "platform/base/types.h"

namespace quen {

// Where a block of new bytes goes in a port-data buffer of `capacity` elements
// that holds `held` bytes: after those held when it fits; otherwise from element
// 0, dropping the held bytes; a block larger than the whole buffer keeps only
// its last `capacity` bytes.
struct PortDataPlacement {
  DWORD start;     // element that receives the first stored byte
  DWORD skip;      // leading bytes of the block that are not stored
  DWORD newCount;  // bytes held afterwards
  DWORD dropped;   // bytes lost: held bytes given up plus skipped ones
  bool post;       // the buffer was empty and now holds bytes: post the message
};

PortDataPlacement PlacePortData(DWORD held, DWORD capacity, DWORD blockSize);

}  // namespace quen
