// The installation's settings file "Quenlo.ini" on a device, changed from
// outside the module before its window starts (the module reads it then): read
// and replaced whole, as the system saves it. And the registry's port table,
// which gives the settings' port name ("COM1:") the Linux device it stands for.
#pragma once

#include <string>

#include "foundation/ini_settings.h"

namespace quen::host {

// A file of the installation folder (the registry's "InstlDir") as a device
// path; empty without an installation.
std::u16string InstallationFile(const std::u16string& name);

// False with `error` set when the device has no installation with a whole settings file.
bool ReadDeviceSettings(IniData& data, std::string& error);
bool WriteDeviceSettings(const IniData& data, std::string& error);

// The settings' receiver port name, without the zeros that fill its field.
std::u16string PortNameOf(const IniData& data);

// Points the port `name` of the port table at the Linux device `device`.
bool MapPortDevice(const std::u16string& name, const std::string& device, std::string& error);

// The receiver's settings: port name (up to 6 characters, "COM1:"), baud rate
// and protocol ("sirf": SiRF binary, "nmea": NMEA 0183); with `device` not
// empty, the port also stands for that Linux device. False with `error` set for
// a bad value or a device without a settings file.
bool SetGpsPort(const std::string& port, const std::string& baudRate, const std::string& protocol,
                const std::string& device, std::string& error);

}  // namespace quen::host
