/*
 * Prepares the device folder for a drive: it loads a module and runs its registration entry,
 * rewrites the device settings, and looks up map folders by device path. Settings are read,
 * changed in memory, and written back only after the port table entry has been mapped.
 */
#include "host/demo/device_setup.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/device_settings.h"
#include "platform/base/textconv.h"
#include "platform/com/com.h"
#include "platform/fs/files.h"

namespace quen::demo {

namespace {

std::optional<std::filesystem::path> InstallFile(const std::u16string& name) {
  const std::u16string path = host::InstallationFile(name);
  if (path.empty()) return std::nullopt;
  return quen::fs::ResolveDevicePath(path);
}

// The text of a fixed WCHAR buffer up to its first NUL, or the whole buffer when it has none.
std::u16string FixedText(const WCHAR* text, size_t size) { return std::u16string(text, std::find(text, text + size, u'\0')); }

}  // namespace

bool RegisterModule(const std::filesystem::path& module, std::string& error) {
  // The library is closed right after registration; only the effects of DllRegisterServer remain.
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
  if (!host::ReadDeviceSettings(data, error)) return false;
  // The name is replaced only when it differs, and cut to 255 units so the zero-filled buffer
  // keeps a terminating NUL. Asking for the same map keeps its saved centre.
  if (!change.map.empty() && quen::Utf8ToUtf16(change.map) != FixedText(data.MapName, 256)) {
    const std::u16string name = quen::Utf8ToUtf16(change.map).substr(0, 255);
    std::fill(std::begin(data.MapName), std::end(data.MapName), u'\0');
    std::copy(name.begin(), name.end(), data.MapName);
    data.CenterLongitude = data.CenterLatitude = 360.0;  // the new map's own centre
  }
  data.Protocol = change.protocol;
  data.RecalculationPrompt = change.recalculationPrompt ? 1 : 0;
  data.CarManual = 1;  // the map follows the car
  return host::MapPortDevice(host::PortNameOf(data), change.portDevice, error) &&
         host::WriteDeviceSettings(data, error);
}

std::string SettingsMapName() {
  IniData data;
  std::string error;
  return host::ReadDeviceSettings(data, error) ? quen::Utf16ToUtf8(FixedText(data.MapName, 256)) : std::string();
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
  // \Maps is searched after every listed folder; the first folder holding WCE_A.MAP wins.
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
