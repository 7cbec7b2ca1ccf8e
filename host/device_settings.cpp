#include "host/device_settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "platform/serial/serial.h"

namespace quen::host {

namespace {

// Where the installation writes down its folder.
constexpr char16_t kInstallKey[] = u"SOFTWARE\\Apps\\Velmora Quenlo";

std::u16string SettingsPath() { return InstallationFile(u"Quenlo.ini"); }

}  // namespace

std::u16string InstallationFile(const std::u16string& name) {
  std::u16string folder;
  if (!quen::registry::ReadString(HKEY_LOCAL_MACHINE, kInstallKey, u"InstlDir", folder)) return {};
  return folder + u"\\" + name;
}

bool ReadDeviceSettings(IniData& data, std::string& error) {
  const std::u16string path = SettingsPath();
  std::vector<uint8_t> bytes;
  if (path.empty() || !quen::fs::ReadWholeFile(path, bytes) || bytes.size() != sizeof(IniData)) {
    error = "no settings file of the installation (lay the device out with quensample)";
    return false;
  }
  std::memcpy(&data, bytes.data(), sizeof data);
  return true;
}

bool WriteDeviceSettings(const IniData& data, std::string& error) {
  const std::u16string path = SettingsPath();
  if (path.empty() || !quen::fs::WriteFileAtomic(path, &data, sizeof data)) {
    error = "cannot write the settings file";
    return false;
  }
  return true;
}

std::u16string PortNameOf(const IniData& data) {
  const WCHAR* end = std::find(std::begin(data.PortName), std::end(data.PortName), u'\0');
  return std::u16string(std::begin(data.PortName), end);
}

bool MapPortDevice(const std::u16string& name, const std::string& device, std::string& error) {
  if (quen::registry::WriteString(HKEY_LOCAL_MACHINE, quen::serial::kPortTableKey, name, quen::Utf8ToUtf16(device)))
    return true;
  error = "cannot write the port table of the registry";
  return false;
}

bool SetGpsPort(const std::string& port, const std::string& baudRate, const std::string& protocol,
                const std::string& device, std::string& error) {
  const std::u16string name = quen::Utf8ToUtf16(port);
  char* end = nullptr;
  const long baud = std::strtol(baudRate.c_str(), &end, 10);
  if (name.empty() || name.size() > 6) {
    error = "the port name has 1 to 6 characters (\"COM1:\")";
    return false;
  }
  if (baudRate.empty() || *end != 0 || baud <= 0 || baud > 4000000) {
    error = "the baud rate is a number such as 4800 or 19200";
    return false;
  }
  if (protocol != "sirf" && protocol != "nmea") {
    error = "the protocol is sirf or nmea";
    return false;
  }
  IniData data;
  if (!ReadDeviceSettings(data, error)) return false;
  std::fill(std::begin(data.PortName), std::end(data.PortName), u'\0');
  std::copy(name.begin(), name.end(), data.PortName);
  data.BaudRate = static_cast<int32_t>(baud);
  data.Protocol = protocol == "sirf" ? 1 : 2;
  if (!device.empty() && !MapPortDevice(name, device, error)) return false;
  return WriteDeviceSettings(data, error);
}

}  // namespace quen::host
