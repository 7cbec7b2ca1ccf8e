// The receiver's port settings as the settings file keeps them.
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"

namespace quen {

// The GPS port name, baud rate and protocol (1 SiRF binary, 2 NMEA) of the settings.
void ReadGpsPortSettings(CString& portName, uint16_t& baudRate, uint16_t& protocol);

}  // namespace quen
