// The fixes of a GPS track file ("GPSr0001.DAT" onwards: nothing but 152-byte
// fix records) as epochs, at the times the records carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gpssim/epoch.h"

namespace quen::gpssim {

// False with `error` set when the bytes hold no whole record. A record without
// a usable time (or one that does not follow the previous record within a
// minute) comes 1/rate seconds after the previous one; the first such record at
// `startUtc`. A cut-off last record is left out; `note` then says so.
bool TrackEpochs(const std::vector<uint8_t>& bytes, double rate, double startUtc, std::vector<Epoch>& epochs,
                 std::string& error, std::string* note = nullptr);

}  // namespace quen::gpssim
