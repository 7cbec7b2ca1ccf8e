// The pieces screens are made of: skinned buttons bound to commands, symbols
// on the map preview, text boxes and the refusal message.
#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "map/map_icons.h"
#include "screens/frame/screen_frame.h"

// Returns what LoadStdBitmap returns; the anchor comes from the interface data along with the
// bitmap.
bool LoadSymbol(ScreenSymbol& symbol, const WCHAR* key) {
  return LoadStdBitmap(symbol.bitmap, symbol.anchorX, symbol.anchorY, key);
}

// The coordinates go to DrawIconAtMapPosition by address, so copies are passed rather than the
// caller's values.
void ScreenSymbol::Draw(CDC* dc, CEKrMapView* view, double longitude, double latitude) {
  if (!bitmap.GetSafeHandle()) return;
  DrawIconAtMapPosition(dc, view, &longitude, &latitude, &bitmap, anchorX, anchorY);
}

void ScreenFrame::MakeTextButton(CStdButton& button, const WCHAR* key, uint16_t command, uint32_t style,
                                 int toggleState) {
  // The button starts at (0, 0); the screen's LayoutControls moves it into place.
  button.CreateTxtBtn(this, 0, 0, command, key, toggleState, style, 0, 0);
}

void ScreenFrame::MakeImageButton(CStdButton& button, const WCHAR* key, uint16_t command, uint32_t style,
                                  int toggleState) {
  button.CreateBitBtn(this, 0, 0, command, key, toggleState, style, 0, 0);
}

// A null toAddressBook is allowed and is skipped; the hidden pair is never shown again here.
void ScreenFrame::OfferChooserButtons(bool chooser, CStdButton& navigate, CStdButton& home, CStdButton& poiList,
                                      CStdButton& cancel, CStdButton* toAddressBook) {
  if (chooser) {
    navigate.ShowWindow(SW_HIDE);
    home.ShowWindow(SW_HIDE);
    if (toAddressBook) toAddressBook->SetEnabled(false);
  } else {
    poiList.ShowWindow(SW_HIDE);
    cancel.ShowWindow(SW_HIDE);
  }
}

void ScreenFrame::PlaceBottomRight(CStdButton& button) {
  // The button's own size is subtracted, so with a 240 by 320 client area and a 60 by 30 button it
  // lands at (180, 290).
  button.MoveTo(m_clientRect.right - button.m_nWidth, m_clientRect.bottom - button.m_nHeight);
}

void ScreenFrame::MeasureTextBox(const WCHAR* text, RECT& rect, UINT format, int fontKind) {
  // The text is measured on the window's DC, taken only for the lambda's run, not on the canvas.
  WithWindowDC(m_hWnd, [&](CDC* dc) { DrawTextBox(text, &rect, format, dc, true, 0, 0, 0, fontKind); });
}

void ScreenFrame::FlashRefusal(const RECT& box, const WCHAR* text, DWORD hold) {
  // The refusal is shown in green with red text (COLORREF order) for the given hold.
  FlashMessage(m_hWnd, box, text, true, true, kFlashFill, kFlashText, hold, true);
}
