// The settings file "\Quenlo.ini": read at the first use, every setting read
// back, and saved whole again. Input: the file.
#include <cstdlib>

#include "foundation/ini_settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/fixture/installation.h"

namespace quen::fuzz {
namespace {

void RunSettings(const uint8_t* data, size_t size) {
  // Laid out on every run: a target run before in this process may have taken
  // the installation's registration away.
  DeviceFolder();
  if (!fixture::LayOutInstallation(fixture::Installation{})) std::abort();
  PutDeviceFile(std::u16string(fixture::kDefaultInstallFolder) + u"\\Quenlo.ini", data, size);
  quen::ResetSettingsState();
  EnsureIniLoaded();
  IniSettings::GetDayNight();
  IniSettings::GetAutoZoom();
  IniSettings::GetHeadingUpNorth();
  CString path;
  IniSettings::GetPreviousDatPath(path);
  IniSettings::GetAddressDatPath(path);
  IniSettings::SetMapScale(IniSettings::GetMapScale() + 1);
  IniSettings::FlushIni();
  quen::ResetSettingsState();
}

std::vector<Input> SettingsSeeds() {
  const IniData defaults = fixture::DefaultSettings();
  const auto* p = reinterpret_cast<const uint8_t*>(&defaults);
  return {Input(p, p + sizeof defaults), Input(p, p + sizeof defaults / 2)};
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(settings, quen::fuzz::RunSettings, quen::fuzz::SettingsSeeds);
