#include "foundation/interface/input_panel_skin.h"

#include "foundation/interface/button_frames.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/input_panel.h"

namespace {

// The plain buttons' faces, when the skin has no frames.
constexpr COLORREF kPlainNormal = 0xC00000;
constexpr COLORREF kPlainPressed = 0x800000;
constexpr COLORREF kPlainDisabled = 0x808080;

// The fill of a nine-piece frame: its centre pixel, as the buttons paint it.
COLORREF FaceFill(CBitmap* frame, COLORREF fallback) {
  BITMAP bm{};
  if (!frame || !frame->GetSafeHandle() || !frame->GetBitmap(&bm) || bm.bmWidth < 3 || bm.bmHeight < 3)
    return fallback;
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return fallback;
  CBitmap* old = dc.SelectObject(frame);
  const COLORREF fill = dc.GetPixel(bm.bmWidth / 2, bm.bmHeight / 2);
  dc.SelectObject(old);
  return fill == CLR_INVALID ? fallback : fill;
}

}  // namespace

void InstallInputPanelColours() {
  quen::ui::InputPanelColours colours{};
  colours.panel = FaceFill(GetBtnFrameDisabled(), kPlainDisabled);
  colours.key = FaceFill(GetBtnFrameNormal(), kPlainNormal);
  colours.keyText = GetBtnTextColor(kBtnFaceNormal);
  colours.pressedKey = FaceFill(GetBtnFramePressed(), kPlainPressed);
  colours.pressedText = GetBtnTextColor(kBtnFacePressed);
  quen::ui::SetInputPanelColours(colours);
}
