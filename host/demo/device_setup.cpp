#include "host/demo/device_setup.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/ini_settings.h"
#include "platform/base/textconv.h"
#include "platform/com/com.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "platform/serial/serial.h"

namespace quen::demo {

namespace {

// Where the installation writes down its folder.
constexpr char16_t kInstallKey[] = u"SOFTWARE\\Apps\\Velmora Quenlo";

// A file of the installation folder as a device path; empty without an installation.
std::u16string InstallPath(const std::u16string& name) {
  std::u16string folder;
  if (!quen::registry::ReadString(HKEY_LOCAL_MACHINE, kInstallKey, u"InstlDir", folder)) return {};
  return folder + u"\\" + name;
}

std::optional<std::filesystem::path> InstallFile(const std::u16string& name) {
  const std::u16string path = InstallPath(name);
  if (path.empty()) return std::nullopt;
  return quen::fs::ResolveDevicePath(path);
}

bool ReadSettings(IniData& data, std::string& error) {
  const std::u16string path = InstallPath(u"Quenlo.ini");
  std::vector<uint8_t> bytes;
  if (path.empty() || !quen::fs::ReadWholeFile(path, bytes) || bytes.size() != sizeof(IniData)) {
    error = "no settings file of the installation (lay the device out with quensample)";
    return false;
  }
  std::memcpy(&data, bytes.data(), sizeof data);
  return true;
}

std::u16string FixedText(const WCHAR* text, size_t size) { return std::u16string(text, std::find(text, text + size, u'\0')); }

}  // namespace

bool RegisterModule(const std::filesystem::path& module, std::string& error) {
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = "cannot load " + module.string() + ": " + (why ? why : "unknown");
    return false;
  }
  auto entry = reinterpret_cast<DllRegisterServerFunc>(dlsym(handle, "DllRegisterServer"));
  const HRESULT hr = entry ? entry() : E_FAIL;
  dlclose(handle);
  if (FAILED(hr)) error = module.string() + ": DllRegisterServer failed (" + quen::com::HResultName(hr) + ")";
  return SUCCEEDED(hr);
}

bool ApplySettings(const SettingsChange& change, std::string& error) {
  IniData data;
  if (!ReadSettings(data, error)) return false;
  if (!change.map.empty() && quen::Utf8ToUtf16(change.map) != FixedText(data.MapName, 256)) {
    const std::u16string name = quen::Utf8ToUtf16(change.map).substr(0, 255);
    std::fill(std::begin(data.MapName), std::end(data.MapName), u'\0');
    std::copy(name.begin(), name.end(), data.MapName);
    data.CenterLongitude = data.CenterLatitude = 360.0;  // the new map's own centre
  }
  data.Protocol = change.protocol;
  data.RecalculationPrompt = change.recalculationPrompt ? 1 : 0;
  data.CarManual = 1;  // the map follows the car
  const std::u16string port = FixedText(data.PortName, 6);
  if (!quen::registry::WriteString(HKEY_LOCAL_MACHINE, quen::serial::kPortTableKey, port,
                                   quen::Utf8ToUtf16(change.portDevice))) {
    error = "cannot write the port table of the registry";
    return false;
  }
  // Replaced whole, as the system saves it.
  if (!quen::fs::WriteFileAtomic(InstallPath(u"Quenlo.ini"), &data, sizeof data)) {
    error = "cannot write the settings file";
    return false;
  }
  return true;
}

std::string SettingsMapName() {
  IniData data;
  std::string error;
  return ReadSettings(data, error) ? quen::Utf16ToUtf8(FixedText(data.MapName, 256)) : std::string();
}

std::optional<MapFolder> FindMapFolder(const std::string& name) {
  std::vector<std::u16string> folders;
  if (const auto list = InstallFile(u"MapsFolders.ini")) {
    std::ifstream in(*list, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (!line.empty()) folders.push_back(quen::AnsiToUtf16(line));
    }
  }
  folders.push_back(u"\\Maps");
  for (const std::u16string& folder : folders) {
    const std::u16string devicePath = folder + u"\\" + quen::Utf8ToUtf16(name);
    const auto map = quen::fs::ResolveDevicePath(devicePath);
    std::error_code ec;
    if (map && std::filesystem::is_regular_file(*map / "WCE_A.MAP", ec)) return MapFolder{*map, devicePath};
  }
  return std::nullopt;
}

}  // namespace quen::demo
