/*
 * Reads the receiver's port name, baud rate and protocol from the settings file into the caller's
 * references.
 */
#include "navigation/gps_port_settings.h"

#include "foundation/ini_settings.h"

namespace quen {

void ReadGpsPortSettings(CString& portName, uint16_t& baudRate, uint16_t& protocol) {
  IniSettings::GetGPSPortName(portName);
  baudRate = static_cast<uint16_t>(IniSettings::GetGPSBaudRate());
  protocol = static_cast<uint16_t>(IniSettings::GetGPSProtocol());
}

}  // namespace quen
