/*
 * Makes the application font and the two manoeuvre fonts from the parsed ::F and ::V values, once
 * each face is found installed under exactly its name, and hands them out as pointers owned by the
 * shared state. CreateAllApplicationFonts deletes the old fonts first, so any pointer handed out
 * before, and any pointer held across FreeInterfaceData, is no longer valid.
 */
#include "foundation/interface/interface_fonts.h"

#include <cstring>

#include "foundation/fonts_list.h"
#include "foundation/interface/interface_state.h"
#include "platform/base/textconv.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"

using quen::iface::State;

namespace {

// The installed font of exactly this face; false (with the warning) when the
// face is not installed under that name.
bool InstalledFont(HDC dc, const CString& face, const WCHAR* what, LOGFONTW& font) {
  // Zeroed, so a face left over from an earlier call cannot match the name.
  std::memset(&font, 0, sizeof font);
  BYTE trueType = 0;
  ReturnLogfont(dc, face, &font, &trueType);
  // The match succeeds only when the lookup filled in this very face name.
  if (face.Compare(font.lfFaceName) == 0) return true;
  MessageBoxW(nullptr, CString(what) + face + u" not found...", u"CreateAllApplicationFonts Warning:", MB_OK);
  return false;
}

// Takes the LOGFONT by value, so both manoeuvre fonts are made from one base and it is not
// altered.
std::unique_ptr<CFont> MakeFont(LOGFONTW font, int32_t height, int32_t weight) {
  font.lfHeight = height;
  // A width of 0 lets GDI choose the width that matches the height.
  font.lfWidth = 0;
  font.lfWeight = weight;
  auto made = std::make_unique<CFont>();
  // Null when GDI cannot make the font, and the getter then hands out null.
  if (!made->CreateFontIndirect(&font)) return nullptr;
  return made;
}

}  // namespace

void CreateAllApplicationFonts(HWND window) {
  auto& s = State();
  quen::iface::DeleteAllApplicationFonts();
  // With a null window this is the screen's DC; it is released below on every path.
  HDC dc = GetDC(window);
  LOGFONTW font;
  if (!s.appFont.face.IsEmpty() && InstalledFont(dc, s.appFont.face, u"Application Font ", font)) {
    s.applicationFont = MakeFont(font, s.appFont.height, s.appFont.weight);
  }
  const ManeuverViewParms& v = s.maneuver;
  if (!v.face.IsEmpty() && InstalledFont(dc, v.face, u"Maneuver Windows Font ", font)) {
    // The face is checked once and used for both the big and the small font.
    s.maneuverBigFont = MakeFont(font, v.bigHeight, v.bigWeight);
    s.maneuverSmallFont = MakeFont(font, v.smallHeight, v.smallWeight);
  }
  ReleaseDC(window, dc);
}

void quen::iface::DeleteAllApplicationFonts() {
  auto& s = State();
  s.applicationFont.reset();
  s.maneuverBigFont.reset();
  s.maneuverSmallFont.reset();
}

CFont* GetApplicationFont() { return State().applicationFont.get(); }

void SetApplicationFont(HWND window) {
  CFont* font = GetApplicationFont();
  // The last argument asks the window to redraw with the new font.
  if (font) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
}

CFont* GetManeuverBigFont() { return State().maneuverBigFont.get(); }

CFont* GetManeuverSmallFont() { return State().maneuverSmallFont.get(); }

void GetManeuverPanelSizes(int& first, int& second) {
  first = State().maneuver.panelFirst;
  second = State().maneuver.panelSecond;
}

void GetManeuverListSizes(int& first, int& second) {
  first = State().maneuver.listFirst;
  second = State().maneuver.listSecond;
}
