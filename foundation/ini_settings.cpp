#include "foundation/ini_settings.h"

#include <cstring>

#include "foundation/error_report.h"
#include "foundation/install_state.h"
#include "platform/fs/files.h"
#include "platform/shell/system_params.h"

namespace {

IniData g_data;  // static storage: all zero before the first load
HANDLE g_file = INVALID_HANDLE_VALUE;
bool g_notLoaded = true;
// The record the open file holds, byte for byte, when g_fileKnown: a save that
// would write the same bytes again writes nothing.
IniData g_inFile;
bool g_fileKnown = false;
DWORD g_savedExternalIdleTimeout = 0;
int g_failedSaves = 0;
// The record the last save could not write (when g_unsavedKnown): a save in
// passing does not try it again, so that a failure is reported once, by the
// change that made it, not again by every list read or written after it.
IniData g_unsaved;
bool g_unsavedKnown = false;
// Open change groups, and whether a setter's save waits for the outermost's end.
int g_changeGroups = 0;
bool g_saveWaits = false;

CString SettingsPath() { return quen::Installation().installFolder + u"\\Quenlo.ini"; }

HANDLE OpenSettingsFile(DWORD disposition) {
  return CreateFileW(SettingsPath(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

void CloseSettingsFile() {
  if (g_file != INVALID_HANDLE_VALUE) CloseHandle(g_file);
  g_file = INVALID_HANDLE_VALUE;
  g_fileKnown = false;
}

// After a read through the held handle: the file is known when it is exactly
// the record just read.
void NoteFileRead(DWORD read) {
  g_fileKnown = read == sizeof(IniData) && GetFileSize(g_file, nullptr) == sizeof(IniData);
  if (g_fileKnown) g_inFile = g_data;
}

// Reads up to the whole record at the file's start; the bytes read replace the
// record's first bytes. Returns the number read.
DWORD ReadRecord(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE || SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    return 0;
  }
  auto* bytes = reinterpret_cast<uint8_t*>(&g_data);
  DWORD total = 0;
  while (total < sizeof(IniData)) {
    DWORD read = 0;
    if (!ReadFile(file, bytes + total, sizeof(IniData) - total, &read, nullptr) || read == 0) break;
    total += read;
  }
  return total;
}

int32_t Flag(BOOL value) { return (static_cast<unsigned>(value) & 0xFF) != 0 ? 1 : 0; }

void CopyText(WCHAR* field, size_t capacity, const WCHAR* text) {
  std::memset(field, 0, capacity * sizeof(WCHAR));
  for (size_t i = 0; text && i < capacity && text[i]; ++i) field[i] = text[i];
}

CString FieldText(const WCHAR* field, size_t capacity) {
  size_t n = 0;
  while (n < capacity && field[n]) ++n;
  return CString(field, static_cast<int>(n));
}

}  // namespace

void SetIniDefaults(IniData& data) {
  std::memset(data.MapName, 0, sizeof data.MapName);
  data.CarManual = 1;
  data.DayNight = 1;
  data.AutoZoom = 1;
  data.HeadingUpNorth = 1;
  data.QuickestShortest = 0;
  data.Scale = 1000;
  CopyText(data.PortName, 6, u"COM1:");
  data.BaudRate = 19200;
  data.Protocol = 1;
  data.RecalculationPrompt = 0;
  data.OverSpeedLimitPrompt = 0;
  data.KilometersMiles = 1;
}

void OpenIni() {
  if (g_notLoaded) FindInstallFolder();
  CloseSettingsFile();
  // Held open without sharing for the module's life: a second instance fails here.
  g_file = OpenSettingsFile(OPEN_ALWAYS);
  if (g_file == INVALID_HANDLE_VALUE) {
    ReportApplicationError(kErrorSettingsNotOpen, u"Memory problem! May be program already launched...",
                           u"OpenIni Error:", true);
  }
  const DWORD read = ReadRecord(g_file);
  NoteFileRead(read);
  if (read < sizeof(IniData)) SetIniDefaults(g_data);
  g_notLoaded = false;
}

void SaveIni() {
  g_saveWaits = false;
  // Without the file (another instance holds it) nothing is written over it.
  // The file is replaced whole, and stays held without sharing all the while.
  if (g_file != INVALID_HANDLE_VALUE && g_fileKnown && std::memcmp(&g_inFile, &g_data, sizeof(IniData)) == 0) return;
  const bool saved = g_file != INVALID_HANDLE_VALUE && quen::fs::ReplaceOpenFile(g_file, &g_data, sizeof(IniData));
  g_fileKnown = saved;
  if (saved) g_inFile = g_data;
  g_unsavedKnown = !saved;
  if (!saved) {
    g_unsaved = g_data;
    ++g_failedSaves;
    ReportApplicationError(kErrorSettingsNotSaved, u"Ini data are not saved...", u"SaveIni Error:", true);
  }
}

namespace {

// A setter's save: now, or at the end of the change group it belongs to.
void SaveChange() {
  if (g_changeGroups > 0) {
    g_saveWaits = true;
    return;
  }
  SaveIni();
}

}  // namespace

void EnsureIniLoaded() {
  if (!g_notLoaded) return;
  OpenIni();
  SaveIni();
}

void DisableExternalPowerTimeout() {
  SystemParametersInfoW(SPI_GETEXTERNALIDLETIMEOUT, 0, &g_savedExternalIdleTimeout,
                        SPIF_SENDCHANGE | SPIF_UPDATEINIFILE);
  SystemParametersInfoW(SPI_SETEXTERNALIDLETIMEOUT, 0, nullptr, SPIF_SENDCHANGE | SPIF_UPDATEINIFILE);
}

void RestoreExternalPowerTimeout() {
  SystemParametersInfoW(SPI_SETEXTERNALIDLETIMEOUT, g_savedExternalIdleTimeout, nullptr,
                        SPIF_SENDCHANGE | SPIF_UPDATEINIFILE);
}

void IniSettings::FlushIni() {
  EnsureIniLoaded();
  SaveIni();
  if (g_file == INVALID_HANDLE_VALUE) {
    OpenIni();  // the file may be free by now
    return;
  }
  // Re-read the record just written through the handle held: closing and opening
  // again would let another instance take the file in between.
  const DWORD read = ReadRecord(g_file);
  NoteFileRead(read);
  if (read < sizeof(IniData)) SetIniDefaults(g_data);
}

void IniSettings::SaveIniIfLoaded() {
  // A process without the file (another holds it) reported error 37 at each
  // change already; a save in passing (a screen's close, the window's end)
  // has nothing of the device's to write and reports nothing more. Nor does
  // one of a record whose save failed already; in a change group it waits for
  // the group's write.
  if (!HoldsSettingsFile()) return;
  if (g_unsavedKnown && std::memcmp(&g_unsaved, &g_data, sizeof(IniData)) == 0) return;
  SaveChange();
}

bool IniSettings::HoldsSettingsFile() { return !g_notLoaded && g_file != INVALID_HANDLE_VALUE; }

int IniSettings::FailedSaveCount() { return g_failedSaves; }

#define QUEN_INT_SETTER(Name, Field)     \
  void IniSettings::Name(int32_t value) { \
    EnsureIniLoaded();                    \
    g_data.Field = value;                 \
    SaveChange();                         \
  }
#define QUEN_FLAG_SETTER(Name, Field)  \
  void IniSettings::Name(BOOL value) { \
    EnsureIniLoaded();                 \
    g_data.Field = Flag(value);        \
    SaveChange();                      \
  }
#define QUEN_INT_GETTER(Name, Field) \
  int32_t IniSettings::Name() {      \
    EnsureIniLoaded();               \
    return g_data.Field;             \
  }
#define QUEN_FLAG_GETTER(Name, Field) \
  bool IniSettings::Name() {          \
    EnsureIniLoaded();                \
    return g_data.Field == 1;         \
  }

QUEN_INT_SETTER(SetCarManual, CarManual)
QUEN_INT_SETTER(SetKilometersMiles, KilometersMiles)
QUEN_INT_SETTER(SetQuickestShortest, QuickestShortest)
QUEN_INT_SETTER(SetMapScale, Scale)
QUEN_INT_SETTER(SetGPSBaudRate, BaudRate)
QUEN_INT_SETTER(SetGPSProtocol, Protocol)
QUEN_INT_SETTER(SetOverSpeedLimitPrompt, OverSpeedLimitPrompt)
QUEN_INT_SETTER(SetRecalculationPrompt, RecalculationPrompt)
QUEN_FLAG_SETTER(SetDayNight, DayNight)
QUEN_FLAG_SETTER(SetAutoZoom, AutoZoom)
QUEN_FLAG_SETTER(SetHeadingUpNorth, HeadingUpNorth)
QUEN_INT_GETTER(GetCarManual, CarManual)
QUEN_INT_GETTER(GetKilometersMiles, KilometersMiles)
QUEN_INT_GETTER(GetQuickestShortest, QuickestShortest)
QUEN_INT_GETTER(GetMapScale, Scale)
QUEN_INT_GETTER(GetGPSBaudRate, BaudRate)
QUEN_INT_GETTER(GetGPSProtocol, Protocol)
QUEN_INT_GETTER(GetOverSpeedLimitPrompt, OverSpeedLimitPrompt)
QUEN_INT_GETTER(GetRecalculationPrompt, RecalculationPrompt)
QUEN_FLAG_GETTER(GetDayNight, DayNight)
QUEN_FLAG_GETTER(GetAutoZoom, AutoZoom)
QUEN_FLAG_GETTER(GetHeadingUpNorth, HeadingUpNorth)

void IniSettings::SetLastMapCenter(double longitude, double latitude) {
  EnsureIniLoaded();
  g_data.CenterLongitude = longitude;
  g_data.CenterLatitude = latitude;
  SaveChange();
}

void IniSettings::GetLastMapCenter(double& longitude, double& latitude) {
  EnsureIniLoaded();
  longitude = g_data.CenterLongitude;
  latitude = g_data.CenterLatitude;
}

void IniSettings::SetGPSPortName(const WCHAR* name) {
  EnsureIniLoaded();
  CopyText(g_data.PortName, 6, name);
  SaveChange();
}

void IniSettings::GetGPSPortName(CString& name) {
  EnsureIniLoaded();
  name = FieldText(g_data.PortName, 6);
}

void IniSettings::GetCurrentMapName(CString& name) {
  EnsureIniLoaded();
  name = FieldText(g_data.MapName, 256);
}

bool IniSettings::SetCurrentMapName(const WCHAR* name) {
  EnsureIniLoaded();
  const CString folder(name ? name : u"");
  bool acceptable = quen::IsPlainFolderName(folder) && folder.CompareNoCase(u"COMMON") != 0;
  if (acceptable) {
    const quen::InstallState& s = quen::Installation();
    const CString tail = CString(u"\\") + folder;
    acceptable = DirectoryExists(s.installFolder + tail);
    for (int i = 0; i < s.mapFolderCount && !acceptable; ++i) acceptable = DirectoryExists(s.mapFolders[i] + tail);
  }
  if (!acceptable) {
    SaveIni();
    return false;
  }
  CopyText(g_data.MapName, 256, folder);
  FlushIni();
  // Without the file held (another instance has it) the flush reads back what
  // the file or the defaults say: then the name did not take.
  return FieldText(g_data.MapName, 256) == folder;
}

namespace quen {

SettingsChangeGroup::SettingsChangeGroup() { ++g_changeGroups; }

SettingsChangeGroup::~SettingsChangeGroup() {
  if (--g_changeGroups == 0 && g_saveWaits) SaveIni();
}

const IniData& CurrentIniData() { return g_data; }

void ReleaseSettingsFile() { CloseSettingsFile(); }

void ResetSettingsState() {
  CloseSettingsFile();
  g_saveWaits = false;
  g_unsavedKnown = false;
  std::memset(&g_data, 0, sizeof g_data);
  g_notLoaded = true;
  Installation() = InstallState{};
}

}  // namespace quen
