// The hand-off of raw GPS port bytes to the automation object, which keeps them
// in its COM-port data buffer until the host receives them.
//
// The automation object lives above the navigation core, so it implements this
// interface and the main window installs it as GPSSensor::m_pListener.
#pragma once

#include "platform/base/types.h"

class ComPortDataListener {
 public:
  virtual ~ComPortDataListener() = default;

  // Called on the GPS reader thread with every block read from the port (1 to
  // 2048 bytes), while it holds the receiver's port lock. The listener appends
  // the bytes under its buffer's lock (PlacePortData says where; one VT_UI1
  // VARIANT per byte when the buffer's Flag has the value 4, else plain bytes)
  // and posts its message when the buffer was empty; it must never send to a window or wait
  // for the user-interface thread. Returns the number of bytes it had to drop
  // (bytes held before and overwritten, or new bytes that did not fit), so that
  // the receiver can count them.
  virtual DWORD OnComPortData(const BYTE* data, DWORD count) = 0;
};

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
