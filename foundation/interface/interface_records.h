// The records and single-value sets of the interface description file
// "Quenlo.Inf", one per tag of its "{:Main Interface Elements:}" block.
// Keys are stored in capitals; rectangles are (x, y, width, height) in the
// skin bitmap named for the tag.
#pragma once

#include <cstdint>

#include "foundation/std_messages.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

// ::T, a text button.
struct StdTxtBtnParms : InfRecord {
  int32_t width = 0;       // default width of the button
  WCHAR alignment = u'C';  // 'L', 'R' or 'C'
  BYTE multiLine = 0;      // the caption is word-wrapped
  BYTE fitFont = 1;        // the caption font is fitted to the button's height
  CString mark;            // "RN", "LN" or empty: the frame mark variant
  CString fontFace;        // empty: the application font
  int32_t fontHeight = 0;  // 0: the application font's height
  CString caption;
};

struct StdRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// ::B, an image button: its pictures in "Quenlo.Bmp".
struct StdBitBtnParms : InfRecord {
  WCHAR alignment = u'C';
  StdRect normal;
  StdRect pressed;
  StdRect disabled;
};

// ::P, a standard picture in "Quenlo.Bmp" with two values for its user (the
// map symbols' anchor).
struct StdBitmapParms : InfRecord {
  StdRect rect;
  int32_t extra1 = 0;
  int32_t extra2 = 0;
};

// ::I, a settings-page icon in "SetIcons.Bmp".
struct SetIconParms : InfRecord {
  StdRect rect;
};

// ::Q, an item of the settings list, kept in file order.
struct StdSettingsItem : InfRecord {
  int32_t page = 0;  // kept with the item by the settings screen
  CString kind;      // first letter 'H' heading, 'L' left column, 'R' right column
  CString iconKey;   // an ::I key; headings have none
  CString caption;
};

// ::MF, accepted and not used.
struct MapFontParms {
  CString face;
  int32_t first = 0;
  int32_t second = 0;
};

// ::C: C1 to C28, positions and sizes in "QuenloBtn.Bmp" (their meaning is in
// button_frames.h); all 0 before the first ::C line.
struct BtnFrameParms {
  int32_t c[28] = {};
  int32_t C(int n) const { return c[n - 1]; }  // 1-based, as the values are named
};

// ::S: the satellite sky view; replaced by fixed values at every load.
struct SatelliteViewParms {
  POINT centre{};
  POINT points[12]{};
};

// ::D: three values handed to the display hook.
struct DisplayParms {
  int32_t first = 640;
  int32_t second = 480;
  int32_t third = 640;
};

// ::F: the application font.
struct AppFontParms {
  CString face;
  int32_t height = 16;
  int32_t weight = 0;
};

// ::V: the manoeuvre panel, the manoeuvre list and their fonts.
struct ManeuverViewParms {
  int32_t panelFirst = 45;
  int32_t panelSecond = 60;
  int32_t listFirst = 32;
  int32_t listSecond = 45;
  CString face;
  int32_t bigHeight = 20;
  int32_t bigWeight = 0;
  int32_t smallHeight = 12;
  int32_t smallWeight = 0;
};

// Records of one tag beyond this many are ignored.
constexpr int kMaxInterfaceRecords = 512;
// The layout unit before any "SIZE=" line and after the release.
constexpr int kDefaultSizeUnit = 20;
// A size or rectangle side of the file beyond this many pixels is refused.
constexpr int kMaxInterfaceSize = 4096;
