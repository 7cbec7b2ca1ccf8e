// The module-wide state of the interface resources, shared by the description
// file, the fonts and the button frames. Internal to foundation/interface.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dib_bitmap.h"
#include "foundation/interface/interface_records.h"
#include "platform/fs/files.h"

namespace quen::iface {

// One table of the file: records in file order, and the pointers the binary
// search runs over (sorted by key, or in file order for the settings items).
template <typename Record>
struct InfTable {
  std::vector<std::unique_ptr<Record>> records;
  std::vector<InfRecord*> index;

  bool Full() const { return records.size() >= static_cast<size_t>(kMaxInterfaceRecords); }
  Record* Add() {
    records.push_back(std::make_unique<Record>());
    index.push_back(records.back().get());
    return records.back().get();
  }
  void Clear() {
    index.clear();
    records.clear();
  }
};

struct InterfaceState {
  // The skin bitmaps; null until loaded.
  std::unique_ptr<CDibBitmap> stdBitmaps;  // Quenlo.Bmp
  std::unique_ptr<CDibBitmap> btnBitmaps;  // QuenloBtn.Bmp
  std::unique_ptr<CDibBitmap> setIcons;    // SetIcons.Bmp
  std::unique_ptr<CDibBitmap> satellites;  // Satellites.Bmp
  std::unique_ptr<CDibBitmap> about;       // About.Bmp
  HANDLE file = INVALID_HANDLE_VALUE;      // Quenlo.Inf while it is read

  InfTable<StdTxtBtnParms> txtButtons;
  InfTable<StdBitBtnParms> bitButtons;
  InfTable<StdBitmapParms> pictures;
  InfTable<SetIconParms> icons;
  InfTable<StdSettingsItem> settingsItems;

  int sizeUnit = kDefaultSizeUnit;
  MapFontParms mapFont;
  BtnFrameParms frame;
  SatelliteViewParms satellite;
  DisplayParms display;
  AppFontParms appFont;
  ManeuverViewParms maneuver;

  // Values of the file refused while parsing, reported with the rest of the load.
  std::vector<std::u16string> problems;
  bool loadFailed = false;

  std::unique_ptr<CFont> applicationFont;
  std::unique_ptr<CFont> maneuverBigFont;
  std::unique_ptr<CFont> maneuverSmallFont;

  // Frames and marks: normal, pressed, disabled.
  std::unique_ptr<CBitmap> frames[3];
  std::unique_ptr<CBitmap> rnMarks[3];
  std::unique_ptr<CBitmap> lnMarks[3];
};

InterfaceState& State();

// True when the rectangle (x, y, width, height) lies inside a bitmap of `size`
// (an empty rectangle inside it too).
inline bool RectFits(int64_t x, int64_t y, int64_t width, int64_t height, SIZE size) {
  return x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= size.cx && y + height <= size.cy;
}

inline SIZE BitmapSize(const std::unique_ptr<CDibBitmap>& bitmap) { return bitmap ? bitmap->GetSize() : SIZE{0, 0}; }

// Delete the three fonts and the nine frame bitmaps (FreeInterfaceData does it
// with the rest; the makers begin with it).
void DeleteAllApplicationFonts();
void DeleteBtnFrameBitmaps();

// The failure ending of the interface files' loaders: a message box with
// `text` (when given), everything freed, the load marked failed, and error 33
// "Bad file data..." reported under `caption`; the settings saved if loaded.
void FailInterfaceLoad(const WCHAR* text, const WCHAR* caption);

// Cuts (x, y, width, height) of a skin bitmap into `out`, replacing what it
// held; false, `out` untouched, without the skin or for an empty piece.
bool CutSkinPiece(const std::unique_ptr<CDibBitmap>& skin, int x, int y, int width, int height, CBitmap& out);

// One report (error 33) of the refused values, with its caption; nothing when
// there are none.
void ReportRefusedValues(const std::vector<std::u16string>& problems, const WCHAR* caption);

}  // namespace quen::iface
