/*
 * Keeps one keyboard window per user-interface thread and turns stylus taps on it into the same
 * input the hardware keyboard gives. SyncInputPanelWindow follows the system's panel flag: it
 * makes the thread's window object on the first show, opens it over the panel's rectangle, and
 * destroys only the window when the flag goes off, so the object is reused. A shared atomic counts
 * open windows across threads, and the colours are shared under a mutex and read afresh at each
 * paint. A press records the key's index and takes the capture; the release presses the key only
 * if it ends on that same key.
 */
#include "platform/ui/input_panel.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/shell/system_params.h"
#include "platform/ui/detail/ui_font.h"
#include "platform/ui/input.h"
#include "platform/ui/window_dc.h"

namespace quen::ui {
namespace {

// Guards g_colours, which any thread may set; readers take a copy under the lock.
std::mutex g_coloursLock;
std::atomic<int> g_openPanels{0};  // keyboards on the screen, of any thread
InputPanelColours g_colours{RGB(200, 200, 200), RGB(248, 248, 248), RGB(0, 0, 0), RGB(96, 96, 96),
                            RGB(255, 255, 255)};

// One keyboard per user-interface thread (windows belong to their thread),
// made once and kept for the process's life.
InputPanelWnd*& ThreadPanel() {
  thread_local InputPanelWnd* panel = nullptr;
  return panel;
}

// Each panel is pushed into a heap vector that is never freed, so the pointer kept in ThreadPanel
// stays valid after its thread ends; the lock serialises threads making their panels at once.
InputPanelWnd* MakeKeptPanel() {
  static std::mutex lock;
  static auto* kept = new std::vector<InputPanelWnd*>;
  std::lock_guard<std::mutex> guard(lock);
  kept->push_back(new InputPanelWnd);
  return kept->back();
}

void FillWith(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

void SetInputPanelColours(const InputPanelColours& colours) {
  {
    std::lock_guard<std::mutex> guard(g_coloursLock);
    g_colours = colours;
  }
  // Only this thread's panel is repainted here; other threads' panels pick up the colours at their
  // next paint.
  if (InputPanelWnd* panel = GetInputPanelWindow()) panel->Invalidate(FALSE);
}

InputPanelColours GetInputPanelColours() {
  std::lock_guard<std::mutex> guard(g_coloursLock);
  return g_colours;
}

InputPanelWnd* GetInputPanelWindow() {
  InputPanelWnd* panel = ThreadPanel();
  // After the first show the object exists even while the panel is hidden, so a null handle also
  // counts as no keyboard.
  return panel && panel->m_hWnd ? panel : nullptr;
}

bool InputPanelWnd::Open(const RECT& area) {
  // Reset on every open, so a reopened keyboard starts on the letters page, unshifted and with no
  // key held.
  m_page = 0;
  m_shifted = false;
  m_pressed = -1;
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, nullptr, u"input panel", WS_POPUP, area, nullptr, 0)) return false;
  // Set only after CreateEx succeeds, so a failed create never decrements the count in OnDestroy.
  m_counted = true;
  ++g_openPanels;
  // Comes after CreateEx because the layout reads the real window's client rectangle.
  LayOutKeys();
  ShowWindow(SW_SHOWNA);
  return true;
}

void InputPanelWnd::OnDestroy() {
  if (m_counted) --g_openPanels;
  // Cleared so a second OnDestroy cannot decrement the count twice.
  m_counted = false;
  CWnd::OnDestroy();
}

bool IsInputPanelWindowOpen() { return g_openPanels > 0; }

void InputPanelWnd::LayOutKeys() {
  RECT client{0, 0, 0, 0};
  ::GetClientRect(m_hWnd, &client);
  m_keys = PanelKeys(m_page, client.right, client.bottom);
  // The old index would point into the replaced key vector.
  m_pressed = -1;
}

const PanelKey* InputPanelWnd::KeyFor(char16_t c) const {
  for (const PanelKey& key : m_keys)
    if (key.kind == PanelKeyKind::Character && (key.character == c || PanelUpper(key.character) == c)) return &key;
  return nullptr;
}

const PanelKey* InputPanelWnd::KeyOf(PanelKeyKind kind) const {
  for (const PanelKey& key : m_keys)
    if (key.kind == kind) return &key;
  return nullptr;
}

POINT InputPanelWnd::ScreenPoint(const PanelKey& key) const {
  // Integer midpoint: a key spanning 0..24 gives 12.
  POINT p{(key.rect.left + key.rect.right) / 2, (key.rect.top + key.rect.bottom) / 2};
  ::ClientToScreen(m_hWnd, &p);
  return p;
}

const PanelKey* InputPanelWnd::KeyAt(POINT client) const {
  for (const PanelKey& key : m_keys)
    if (PtInRect(&key.rect, client)) return &key;
  return nullptr;
}

// What the key does: the same messages as the keyboard's key, to the focus.
void InputPanelWnd::Press(const PanelKey& key) {
  switch (key.kind) {
    case PanelKeyKind::Character:
      // Shift lasts for one character key of any kind; for digits and punctuation PanelUpper
      // leaves the character unchanged.
      TypeText(std::u16string(1, m_shifted ? PanelUpper(key.character) : key.character));
      m_shifted = false;
      break;
    case PanelKeyKind::Backspace:
      PressKey(VK_BACK);
      break;
    case PanelKeyKind::Enter:
      PressKey(VK_RETURN);
      break;
    case PanelKeyKind::Shift:
      m_shifted = !m_shifted;
      break;
    case PanelKeyKind::Page:
      // Wraps around: from page 1, (1 + 1) % 2 gives page 0.
      m_page = (m_page + 1) % kPanelPageCount;
      LayOutKeys();
      break;
  }
}

void InputPanelWnd::OnPaint() {
  CPaintDC dc(this);
  Draw(dc.m_hDC);
}

void InputPanelWnd::OnLButtonDown(UINT, CPoint point) {
  const PanelKey* key = KeyAt(point);
  // An index into m_keys, or -1 when the press lands between or outside the keys.
  m_pressed = key ? static_cast<int>(key - m_keys.data()) : -1;
  if (key) SetCapture();
  Invalidate(FALSE);
}

void InputPanelWnd::OnLButtonUp(UINT, CPoint point) {
  const PanelKey* key = KeyAt(point);
  // Copied first in case releasing the capture runs OnCaptureChanged, which clears m_pressed.
  const int pressed = m_pressed;
  m_pressed = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  // Sliding off the pressed key before lifting cancels the key.
  if (key && static_cast<int>(key - m_keys.data()) == pressed) Press(*key);
  Invalidate(FALSE);
}

void InputPanelWnd::OnCaptureChanged(CWnd*) {
  // A lost capture cancels the held key, so a later release types nothing.
  m_pressed = -1;
  Invalidate(FALSE);
}

void InputPanelWnd::Draw(HDC dc) {
  const InputPanelColours c = GetInputPanelColours();
  RECT client{0, 0, 0, 0};
  ::GetClientRect(m_hWnd, &client);
  FillWith(dc, client, c.panel);
  HGDIOBJ oldFont = SelectObject(dc, detail::DefaultGuiFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < m_keys.size(); ++i) {
    const PanelKey& key = m_keys[i];
    const bool down = static_cast<int>(i) == m_pressed || (key.kind == PanelKeyKind::Shift && m_shifted);
    RECT face = key.rect;
    // Shrinking each face by a pixel leaves the panel colour showing as a gap between keys.
    InflateRect(&face, -1, -1);
    FillWith(dc, face, down ? c.pressedKey : c.key);
    SetTextColor(dc, down ? c.pressedText : c.keyText);
    std::u16string label;
    if (key.kind == PanelKeyKind::Character) {
      // The letters change to capitals while Shift holds.
      label.assign(1, m_shifted ? PanelUpper(key.character) : key.character);
    } else if (key.label) {
      label = key.label;
    }
    DrawTextW(dc, label.c_str(), -1, &face, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
}

}  // namespace quen::ui

namespace quen::ui::detail {

void SyncInputPanelWindow() {
  SIPINFO sip{};
  sip.cbSize = sizeof(SIPINFO);
  // A failing SHSipInfo call counts as hidden, as does a clear SIPF_ON flag.
  const bool shown = SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0) && (sip.fdwFlags & SIPF_ON);
  InputPanelWnd*& panel = ThreadPanel();
  if (!shown) {
    if (panel && panel->m_hWnd) panel->DestroyWindow();
    return;
  }
  if (!panel) panel = MakeKeptPanel();
  // Reached both on the first show and when a kept panel whose window was destroyed is shown
  // again.
  if (!panel->m_hWnd) panel->Open(sip.rcSipRect);
}

}  // namespace quen::ui::detail
