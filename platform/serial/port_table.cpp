// The port table: which Linux device stands for which port name.
#include <string>

#include "platform/base/textconv.h"
#include "platform/registry/registry.h"
#include "platform/serial/serial.h"

namespace quen::serial {
namespace {

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToUpperW(a[i]) != ToUpperW(b[i])) return false;
  }
  return true;
}

// The default device of one of the system's own port names, or empty.
std::string DefaultDevice(std::u16string_view name) {
  for (int n = 1; n <= 16; ++n) {
    std::u16string com = u"COM" + Utf8ToUtf16(std::to_string(n)) + u":";
    if (EqualsNoCase(name, com)) return "/dev/ttyUSB" + std::to_string(n - 1);
  }
  if (EqualsNoCase(name, u"GPS1:")) return "/dev/ttyACM0";
  return {};
}

}  // namespace

bool LookupPortDevice(std::u16string_view portName, std::string& devicePath) {
  devicePath.clear();
  if (portName.empty()) return false;
  std::u16string configured;
  if (registry::ReadString(HKEY_LOCAL_MACHINE, kPortTableKey, std::u16string(portName), configured)) {
    devicePath = Utf16ToUtf8(configured);
  } else {
    devicePath = DefaultDevice(portName);
  }
  // Only an absolute device path counts; an empty or relative entry disables the port.
  if (devicePath.empty() || devicePath[0] != '/') {
    devicePath.clear();
    return false;
  }
  return true;
}

}  // namespace quen::serial
