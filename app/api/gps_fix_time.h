// The date and time GetGPSData hands the host for a fix record.
#pragma once

#include "app/interfaces/quendll.h"
#include "navigation/gps_fix_record.h"

namespace quen::app {

// The local date and time of a fix, all 0 when it has none.
struct GpsFixTime {
  SHORT year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const GpsFixTime&) const = default;
};

// The fix's time in the protocol its own tag names (a track played back may
// come from the other one than the receiver's, `receiverProtocol`); none when
// it has no date, no time, or a time no receiver sends.
GpsFixTime FixTimeOf(const GPSFixRecord& fix, int receiverProtocol);

}  // namespace quen::app
