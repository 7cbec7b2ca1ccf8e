/*
 * Loads the five skin bitmaps and "Quenlo.Inf" into the shared state, checks the parsed rectangles
 * against their bitmaps, and answers lookups by key from the sorted tables.
 * LoadAllInterfaceResources runs LoadInterfaceData, then the message file, the fixed satellite
 * ring, the button frames, the keyboard colours and the fonts, in that order because each later
 * step reads what the earlier ones left in State(). Each failure of LoadInterfaceData goes through
 * FailInterfaceLoad, which frees everything and sets loadFailed; while that flag is set, Lookup
 * reports no unknown key, so one failure gives one report. Lookups put the key in capitals and
 * binary-search the index that the parser sorted.
 */
#include "foundation/interface/interface_data.h"

#include <vector>

#include "foundation/error_report.h"
#include "foundation/ini_settings.h"
#include "foundation/interface/button_frames.h"
#include "foundation/interface/inf_text.h"
#include "foundation/interface/input_panel_skin.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/interface/interface_state.h"
#include "foundation/sort_utils.h"
#include "foundation/std_messages.h"
#include "platform/ui/messagebox.h"

using quen::iface::State;

namespace {

// Caption of every message box and report that the description load produces.
constexpr const WCHAR* kLoadCaption = u"LoadInterfaceData Error:";
// At most this many refused values are named in the report.
constexpr size_t kNamedProblems = 12;

// The sky view's ring: the same for every skin.
constexpr POINT kSatelliteCentre{117, 94};
constexpr POINT kSatellitePoints[12] = {{24, 63},  {60, 43},   {108, 32},  {155, 31}, {192, 38}, {221, 57},
                                        {212, 93}, {175, 114}, {130, 126}, {80, 127}, {41, 119}, {13, 98}};

// The message box first, then the shared failure ending that frees the state and marks the load
// failed.
void FailLoad(const WCHAR* text) { quen::iface::FailInterfaceLoad(text, kLoadCaption); }

// Null when the file cannot be loaded; the caller treats that as a missing file.
std::unique_ptr<CDibBitmap> LoadSkin(const CString& path) {
  auto bitmap = std::make_unique<CDibBitmap>();
  if (!bitmap->LoadBmpFile(path)) return nullptr;
  return bitmap;
}

// A rectangle that does not lie inside its bitmap is named and emptied.
void CheckRect(StdRect& rect, SIZE bitmap, const WCHAR* tag, const CString& key, const WCHAR* which) {
  // RectFits works in 64 bits, so a huge x plus width cannot wrap round and pass the test.
  if (quen::iface::RectFits(rect.x, rect.y, rect.width, rect.height, bitmap)) return;
  CString text;
  // For a ::B record keyed OK with a pressed picture at 10,20 of 30 by 40 that overhangs, this
  // gives "::B OK pressed 10,20,30,40".
  text.Format(u"%s %s%s %d,%d,%d,%d", tag, key.GetString(), which, rect.x, rect.y, rect.width, rect.height);
  // Collected here and reported in one message by ReportRefusedValues after the whole check.
  State().problems.push_back(text.str());
  // An emptied rectangle has width 0, so CutSkinPiece later refuses it instead of copying outside
  // the bitmap.
  rect = StdRect{};
}

void CheckRectangles() {
  auto& s = State();
  const SIZE std = quen::iface::BitmapSize(s.stdBitmaps);
  for (auto& r : s.bitButtons.records) {
    CheckRect(r->normal, std, u"::B", r->key, u" normal");
    CheckRect(r->pressed, std, u"::B", r->key, u" pressed");
    CheckRect(r->disabled, std, u"::B", r->key, u" disabled");
  }
  for (auto& r : s.pictures.records) CheckRect(r->rect, std, u"::P", r->key, u"");
  const SIZE icons = quen::iface::BitmapSize(s.setIcons);
  for (auto& r : s.icons.records) CheckRect(r->rect, icons, u"::I", r->key, u"");
}

template <typename Record>
Record* Find(quen::iface::InfTable<Record>& table, const CString& key) {
  // A stack record holding only the key, so the comparison sees the same layout as the table's
  // entries.
  InfRecord search{key};
  const InfRecord* searchKey = &search;
  // The index holds InfRecord pointers, so the search key is passed as a pointer to a pointer and
  // each element is one pointer wide; the order is the one SortByKey made with the same
  // CompareInfKeys.
  const int index =
      BinarySearchAnyOrder(&searchKey, table.index.data(), table.index.size(), sizeof(InfRecord*), CompareInfKeys);
  // A negative index means no match; otherwise the entry is one of this table's own Records, which
  // makes the cast valid.
  return index < 0 ? nullptr : static_cast<Record*>(table.index[index]);
}

// The record of the key (put in capitals); an unknown key is reported unless
// the load that should have brought it failed and was reported already.
template <typename Record>
Record* Lookup(quen::iface::InfTable<Record>& table, const WCHAR* key, const WCHAR* caption, const WCHAR* text) {
  // A null key is searched as the empty key. For example, "ok" is looked up as "OK".
  CString upper(key ? key : u"");
  upper.MakeUpper();
  Record* record = Find(table, upper);
  // While the load is marked failed, the missing key is not reported again.
  if (!record && !State().loadFailed) ReportApplicationError(kErrorInterfaceFiles, text + upper, caption, true);
  return record;
}

// The caller's record filled from the table by its key (put in capitals).
template <typename Record>
bool CopyRecord(quen::iface::InfTable<Record>& table, Record& parms, const WCHAR* caption, const WCHAR* text) {
  // The caller's key is put in capitals even when no record matches.
  parms.key.MakeUpper();
  const Record* r = Lookup(table, parms.key, caption, text);
  // The whole record is copied, its key included, which is the same key in capitals.
  if (r) parms = *r;
  return r != nullptr;
}

// Null while the bitmap is not loaded.
CDC* MemoryDC(const std::unique_ptr<CDibBitmap>& bitmap) {
  return bitmap ? bitmap->GetMemoryDC(nullptr, true) : nullptr;
}

}  // namespace

namespace quen::iface {

// One state for the module, made on first use.
InterfaceState& State() {
  static InterfaceState state;
  return state;
}

void FailInterfaceLoad(const WCHAR* text, const WCHAR* caption) {
  if (text) MessageBoxW(nullptr, text, caption, MB_ICONERROR);
  // FreeInterfaceData clears loadFailed, so the flag must be set after it; in the other order the
  // failure would be forgotten.
  FreeInterfaceData();
  State().loadFailed = true;
  // Reported after the flag is set, so lookups made from here on stay silent.
  ReportApplicationError(kErrorInterfaceFiles, u"Bad file data...", caption, true);
  IniSettings::SaveIniIfLoaded();
}

void ReportRefusedValues(const std::vector<std::u16string>& problems, const WCHAR* caption) {
  if (problems.empty()) return;
  CString text(u"Values that do not fit were left empty:");
  // For example, 15 refused values give the heading, the first 12 lines and a closing "...".
  for (size_t i = 0; i < problems.size() && i < kNamedProblems; ++i) text += CString(u"\n") + CString(problems[i]);
  if (problems.size() > kNamedProblems) text += u"\n...";
  ReportApplicationError(kErrorInterfaceFiles, text, caption, true);
}

bool CutSkinPiece(const std::unique_ptr<CDibBitmap>& skin, int x, int y, int width, int height, CBitmap& out) {
  // Rectangles were checked at the load; a piece outside the bitmap is never copied.
  if (!skin || width <= 0 || height <= 0 || !RectFits(x, y, width, height, skin->GetSize())) return false;
  CDC* source = MemoryDC(skin);
  if (!source) return false;
  CDC memory;
  if (!memory.CreateCompatibleDC(source)) return false;
  // The old bitmap is released only after the memory DC exists, so that early failure leaves `out`
  // as it was.
  out.DeleteObject();
  // Compatible with the skin's DC, so the piece keeps the skin's colour format.
  if (!out.CreateCompatibleBitmap(source, width, height)) return false;
  CBitmap* old = memory.SelectObject(&out);
  memory.BitBlt(0, 0, width, height, source, x, y, SRCCOPY);
  // The old bitmap is put back so that `out` is no longer selected when the memory DC is
  // destroyed.
  memory.SelectObject(old);
  return true;
}

}  // namespace quen::iface

bool InterfaceLoadFailed() { return State().loadFailed; }

bool LoadAllInterfaceResources(HWND window) {
  // The result is kept, but the later steps run even after a failure.
  const bool description = LoadInterfaceData();
  LoadInterfaceStrings();
  auto& s = State();
  // Set after the load, so these fixed values replace any ::S line of the file.
  s.satellite.centre = kSatelliteCentre;
  std::copy(std::begin(kSatellitePoints), std::end(kSatellitePoints), s.satellite.points);
  // The frames are cut before the keyboard colours, which read the frames' centre pixels.
  LoadBtnFrameBitmaps();
  InstallInputPanelColours();
  // The fonts come last because they use the ::F and ::V values just parsed.
  CreateAllApplicationFonts(window);
  return description && !s.loadFailed;
}

bool LoadInterfaceData() {
  // Freed first, so a reload starts from the defaults and the tables are empty.
  FreeInterfaceData();
  auto& s = State();
  CString folder;
  IniSettings::GetInterfaceFolder(folder);
  // The reference to the state member lets the loop below fill each bitmap in place.
  struct Skin {
    std::unique_ptr<CDibBitmap>& bitmap;
    const WCHAR* name;
    const WCHAR* missing;
  };
  const Skin skins[] = {
      {s.stdBitmaps, u"\\Quenlo.Bmp", u"Quenlo.Bmp file not found!"},
      {s.btnBitmaps, u"\\QuenloBtn.Bmp", u"QuenloBtn.Bmp file not found!"},
      {s.setIcons, u"\\SetIcons.Bmp", u"SetIcon.Bmp file not found!"},
      {s.satellites, u"\\Satellites.Bmp", u"Satellites.Bmp file not found!"},
      {s.about, u"\\About.Bmp", u"About.Bmp file not found!"},
  };
  // Stops at the first missing bitmap; FailLoad then frees the bitmaps already loaded.
  for (const Skin& skin : skins) {
    skin.bitmap = LoadSkin(folder + skin.name);
    if (!skin.bitmap) {
      FailLoad(skin.missing);
      return false;
    }
  }
  // Opened without sharing; FailLoad and FreeInterfaceData close it on every failure below.
  s.file =
      CreateFileW(folder + u"\\Quenlo.Inf", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (s.file == INVALID_HANDLE_VALUE) {
    FailLoad(u"Quenlo.Inf file not found!");
    return false;
  }
  std::vector<char> buffer;
  if (!ReadInfFileBytes(s.file, buffer)) {
    FailLoad(u"Load Inf-file memory allocation problem!");
    return false;
  }
  if (!ParseInterfaceDescription(buffer.data(), buffer.size())) {
    FailLoad(u"Standard Buttons Data Block not found!");
    return false;
  }
  CloseHandle(s.file);
  // Reset so that FreeInterfaceData does not close the handle a second time.
  s.file = INVALID_HANDLE_VALUE;
  CheckRectangles();
  // Refusals from the parser and from CheckRectangles appear together in this one report, which is
  // then emptied.
  quen::iface::ReportRefusedValues(s.problems, kLoadCaption);
  s.problems.clear();
  IniSettings::SaveIniIfLoaded();
  return true;
}

void FreeInterfaceData() {
  auto& s = State();
  // Closes the description file when a failed load left it open.
  if (s.file != INVALID_HANDLE_VALUE) CloseHandle(s.file);
  s.file = INVALID_HANDLE_VALUE;
  s.txtButtons.Clear();
  s.bitButtons.Clear();
  s.pictures.Clear();
  s.icons.Clear();
  s.settingsItems.Clear();
  FreeInterfaceStrings();
  s.stdBitmaps.reset();
  s.btnBitmaps.reset();
  s.setIcons.reset();
  s.satellites.reset();
  s.about.reset();
  s.sizeUnit = kDefaultSizeUnit;
  s.display = DisplayParms{};
  s.appFont = AppFontParms{};
  s.maneuver = ManeuverViewParms{};
  s.mapFont = MapFontParms{};
  s.problems.clear();
  // Cleared, so lookups report unknown keys again until the next failure.
  s.loadFailed = false;
  quen::iface::DeleteAllApplicationFonts();
  quen::iface::DeleteBtnFrameBitmaps();
}

bool LoadStdBitmap(CBitmap& bitmap, int& extra1, int& extra2, const WCHAR* key) {
  const StdBitmapParms* r =
      Lookup(State().pictures, key, u"LoadStdBitmap Error:", u"Unknown Standard Bitmap code is found: ");
  if (!r) return false;
  // A known key returns true even when the rectangle was emptied at the load; the bitmap then
  // stays as it was.
  quen::iface::CutSkinPiece(State().stdBitmaps, r->rect.x, r->rect.y, r->rect.width, r->rect.height, bitmap);
  extra1 = r->extra1;
  extra2 = r->extra2;
  return true;
}

bool LoadSetIconsBitmap(CBitmap& bitmap, const WCHAR* key) {
  const SetIconParms* r =
      Lookup(State().icons, key, u"LoadSetIconsBitmap Error:", u"Unknown Settings Icon code is found: ");
  if (!r) return false;
  quen::iface::CutSkinPiece(State().setIcons, r->rect.x, r->rect.y, r->rect.width, r->rect.height, bitmap);
  return true;
}

bool GetStdBitBtnParms(StdBitBtnParms& parms) {
  return CopyRecord(State().bitButtons, parms, u"GetStdBitBtnParms Error:",
                    u"Unknown Standard BitButton code is found: ");
}

bool GetStdTxtBtnParms(StdTxtBtnParms& parms) {
  return CopyRecord(State().txtButtons, parms, u"GetStdTxtBtnParms Error:",
                    u"Unknown Standard Text Button code is found: ");
}

const StdSettingsItem* GetStdSettingsItem(int index) {
  const auto& records = State().settingsItems.records;
  // Both a negative index and one at or past the count give null.
  if (index < 0 || index >= static_cast<int>(records.size())) return nullptr;
  return records[static_cast<size_t>(index)].get();
}

CDC* GetStdBitmapsDC() { return MemoryDC(State().stdBitmaps); }

void GetSatelliteView(POINT& centre, POINT (&points)[12], int& width, int& height, CDC*& dc) {
  const auto& s = State();
  centre = s.satellite.centre;
  std::copy(std::begin(s.satellite.points), std::end(s.satellite.points), points);
  const SIZE size = quen::iface::BitmapSize(s.satellites);
  width = size.cx;
  height = size.cy;
  dc = MemoryDC(s.satellites);
}

void GetAboutBitmap(int& width, int& height, CDC*& dc) {
  const SIZE size = quen::iface::BitmapSize(State().about);
  width = size.cx;
  height = size.cy;
  dc = MemoryDC(State().about);
}

void GetDisplayParms(int& first, int& second, int& third) {
  const DisplayParms& d = State().display;
  first = d.first;
  second = d.second;
  third = d.third;
}

int GetSizeUnit() { return State().sizeUnit; }
