// The input panel: the keyboard the handheld shows in the soft input panel's
// area at the bottom of the screen (SHSipInfo's rcSipRect). It comes and goes
// with the panel's flag: the window framework shows it before it tells the
// windows of the change (WM_WININICHANGE), so that a screen laid out for the
// panel finds it there.
//
// A tap on a key types into the focus window exactly as the keyboard does:
// letters, digits and punctuation as typed text (WM_CHAR), Backspace and Enter
// as key presses. The panel never takes the focus and never becomes the active
// window. Shift makes the next letter a capital; the page key switches between
// the letters and the accented letters.
//
// Its colours come from the interface's skin (SetInputPanelColours); until
// one is given, the framework's greys. User-interface thread only.
#pragma once

#include <vector>

#include "platform/ui/input_panel_keys.h"
#include "platform/ui/window.h"

namespace quen::ui {

struct InputPanelColours {
  COLORREF panel;        // behind the keys
  COLORREF key;          // a key's face
  COLORREF keyText;      // a key's letter
  COLORREF pressedKey;   // the face of the key under the stylus, and of Shift while it holds
  COLORREF pressedText;
};

void SetInputPanelColours(const InputPanelColours& colours);
InputPanelColours GetInputPanelColours();

class InputPanelWnd : public CWnd {
 public:
  const std::vector<PanelKey>& Keys() const { return m_keys; }
  int Page() const { return m_page; }
  bool Shifted() const { return m_shifted; }
  // The key of the current page that types `c` (either case), or null.
  const PanelKey* KeyFor(char16_t c) const;
  const PanelKey* KeyOf(PanelKeyKind kind) const;
  // The key's middle on the screen.
  POINT ScreenPoint(const PanelKey& key) const;

  // Makes the window in `area` (screen coordinates), shown without activation.
  bool Open(const RECT& area);

 protected:
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnCaptureChanged(CWnd* window) override;
  void OnDestroy() override;

 private:
  const PanelKey* KeyAt(POINT client) const;
  void Press(const PanelKey& key);
  void Draw(HDC dc);
  void LayOutKeys();

  std::vector<PanelKey> m_keys;
  int m_page = 0;
  bool m_shifted = false;
  int m_pressed = -1;  // index of the key under the stylus
  bool m_counted = false;  // counted among the keyboards on the screen
};

// The keyboard of this thread while the input panel is shown, else null.
InputPanelWnd* GetInputPanelWindow();
// Whether a keyboard window is on the screen (of any thread).
bool IsInputPanelWindowOpen();

}  // namespace quen::ui

namespace quen::ui::detail {
// Brings the keyboard window in line with the panel's flag (the framework's
// handler of the panel's changes calls it on the user-interface thread).
void SyncInputPanelWindow();
}  // namespace quen::ui::detail
