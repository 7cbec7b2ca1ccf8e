// Message boxes drawn by the framework: a modal popup with the caption, the
// icon, the text and the buttons of the box's type.
//
// On the SDL display the user answers by tapping a button (or Enter, Escape).
// On the offscreen display the policy of platform/ui/messagebox.h answers: the
// box is drawn first, so that a policy can look at the screen, and the answer
// is then given as a tap on its button would give it; a policy answering 0
// leaves the box up for the taps and keys of a test. Without a policy the box
// waits where the process said it drives the display itself, and is answered
// as closing it answers where nobody does. A box raised while a window paints
// is not run inside the paint: it is answered at once by the policy (where
// that leaves it to the user, as closing it answers) and shown once the paint
// is over. Boxes from threads without windows are recorded and answered by
// the policy.
//
// While a box is up it alone takes the thread's taps and keys (the input
// routing asks ShownMessageBox), and a box that is already up is not opened a
// second time: the second call gets the answer that closing the box gives.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/detail/framework.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/ui_font.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/dialog.h"
#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"

using namespace quen::ui::detail;
using quen::ui::MessageBoxRecord;

namespace {

constexpr int kMargin = 6;
constexpr int kCaptionHeight = 20;
constexpr int kIconSize = 28;
constexpr int kButtonHeight = 22;
constexpr int kButtonWidth = 56;

struct Button {
  int id;
  const char16_t* label;
  RECT rect;
};

std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, u"OK", {}}, {IDCANCEL, u"Cancel", {}}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, u"Abort", {}}, {IDRETRY, u"Retry", {}}, {IDIGNORE, u"Ignore", {}}};
    case MB_YESNOCANCEL:
      return {{IDYES, u"Yes", {}}, {IDNO, u"No", {}}, {IDCANCEL, u"Cancel", {}}};
    case MB_YESNO:
      return {{IDYES, u"Yes", {}}, {IDNO, u"No", {}}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, u"Retry", {}}, {IDCANCEL, u"Cancel", {}}};
    default:
      return {{IDOK, u"OK", {}}};
  }
}

class MessageBoxWindow : public CWnd {
 public:
  explicit MessageBoxWindow(const MessageBoxRecord& box) : m_box(box), m_buttons(ButtonsOf(box.type)) {}

  bool Open(HWND owner) {
    RECT desktop = quen::ui::VisibleDesktop();
    const int width = std::min<int>(RectWidth(desktop) - 2 * kMargin, 228);
    // The text stands after the icon, or where the caption starts without one.
    const bool icon = (m_box.type & MB_ICONMASK) != 0;
    const int iconRoom = icon ? kMargin + kIconSize : 0;
    // Measure the text in the box's font.
    RECT text{0, 0, width - 2 * kMargin - iconRoom, 0};
    HDC measure = ::GetDC(nullptr);
    HGDIOBJ old = SelectObject(measure, DefaultGuiFont());
    DrawTextW(measure, m_box.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(measure, old);
    ::ReleaseDC(nullptr, measure);
    const int body = std::max<int>(icon ? kIconSize : 0, RectHeight(text));
    int height = kCaptionHeight + kMargin + body + kMargin + kButtonHeight + kMargin + 2;
    height = std::min<int>(height, RectHeight(desktop));
    const int left = desktop.left + (RectWidth(desktop) - width) / 2;
    const int top = desktop.top + (RectHeight(desktop) - height) / 2;
    m_textRect = RECT{1 + kMargin + iconRoom, 1 + kCaptionHeight + kMargin, width - 1 - kMargin,
                      height - 1 - 2 * kMargin - kButtonHeight};
    m_iconRect = RECT{1 + kMargin, 1 + kCaptionHeight + kMargin, 1 + kMargin + kIconSize,
                      1 + kCaptionHeight + kMargin + kIconSize};
    const int count = static_cast<int>(m_buttons.size());
    const int gap = kMargin;
    const int row = count * kButtonWidth + (count - 1) * gap;
    int x = (width - row) / 2;
    const int y = height - 1 - kMargin - kButtonHeight;
    for (Button& b : m_buttons) {
      b.rect = RECT{x, y, x + kButtonWidth, y + kButtonHeight};
      x += kButtonWidth + gap;
    }
    RECT where{left, top, left + width, top + height};
    return CreateEx(WS_EX_TOPMOST, nullptr, m_box.caption.c_str(), WS_POPUP | WS_BORDER | WS_VISIBLE, where,
                    CWnd::FromHandle(owner), 0) != FALSE;
  }

  int DefaultAnswer() const {
    const size_t index = (m_box.type & MB_DEFBUTTON2) && m_buttons.size() > 1 ? 1 : 0;
    return m_buttons[index].id;
  }

  // What Escape and closing the box answer.
  int CloseAnswer() const { return quen::ui::CloseAnswerOf(m_box.type); }

  const MessageBoxRecord& Record() const { return m_box; }
  // The screen rectangle of the button that answers `id`.
  RECT ButtonRect(int id) const {
    for (const Button& b : m_buttons) {
      if (b.id != id) continue;
      RECT r = b.rect;  // where a tap finds it, in the client area
      POINT origin{0, 0};
      ::ClientToScreen(m_hWnd, &origin);
      OffsetRect(&r, origin.x, origin.y);
      return r;
    }
    return RECT{0, 0, 0, 0};
  }

  int m_answer = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        Draw(dc);
        ::EndPaint(m_hWnd, &paint);
        return 0;
      }
      case WM_LBUTTONDOWN:
        m_pressed = ButtonAt(CPoint(lParam));
        if (m_pressed) ::SetCapture(m_hWnd);
        Invalidate(FALSE);
        return 0;
      case WM_LBUTTONUP: {
        const Button* released = ButtonAt(CPoint(lParam));
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        if (m_pressed && released == m_pressed) m_answer = released->id;
        m_pressed = nullptr;
        Invalidate(FALSE);
        return 0;
      }
      case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
      case WM_KEYDOWN:
        if (wParam == VK_RETURN) m_answer = DefaultAnswer();
        if (wParam == VK_ESCAPE) m_answer = CloseAnswer();
        return 0;
      case WM_COMMAND:  // an answer given for the user
        m_answer = static_cast<int>(LOWORD(wParam));
        return 0;
      case WM_CLOSE:
        m_answer = CloseAnswer();
        return 0;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }

 private:
  const Button* ButtonAt(POINT p) const {
    for (const Button& b : m_buttons) {
      if (PtInRect(&b.rect, p)) return &b;
    }
    return nullptr;
  }

  void Draw(HDC dc) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    HBRUSH white = GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &client, white);
    HGDIOBJ oldFont = SelectObject(dc, DefaultGuiFont());
    SetBkMode(dc, TRANSPARENT);
    // Caption bar
    RECT caption{0, 0, client.right, kCaptionHeight};
    HBRUSH bar = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(dc, &caption, bar);
    DeleteObject(bar);
    RECT captionText = caption;
    InflateRect(&captionText, -kMargin, 0);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, m_box.caption.c_str(), -1, &captionText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    DrawIcon(dc);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT text = m_textRect;
    OffsetRect(&text, -1, -1);
    DrawTextW(dc, m_box.text.c_str(), -1, &text, DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
    for (const Button& b : m_buttons) {
      RECT r = b.rect;
      OffsetRect(&r, -1, -1);
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      RECT edge = r;
      DrawEdge(dc, &edge, &b == m_pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
      DrawTextW(dc, b.label, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
  }

  void DrawIcon(HDC dc) {
    const UINT icon = m_box.type & MB_ICONMASK;
    if (!icon) return;
    RECT r = m_iconRect;
    OffsetRect(&r, -1, -1);
    COLORREF fill = RGB(0, 0, 192);
    const char16_t* mark = u"i";
    if (icon == MB_ICONHAND) {
      fill = RGB(208, 0, 0);
      mark = u"X";
    } else if (icon == MB_ICONQUESTION) {
      mark = u"?";
    } else if (icon == MB_ICONEXCLAMATION) {
      fill = RGB(224, 192, 0);
      mark = u"!";
    }
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    if (icon == MB_ICONEXCLAMATION) {
      POINT triangle[3] = {{(r.left + r.right) / 2, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
      Polygon(dc, triangle, 3);
    } else {
      Ellipse(dc, r.left, r.top, r.right, r.bottom);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
    DrawTextW(dc, mark, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }

  MessageBoxRecord m_box;
  std::vector<Button> m_buttons;
  RECT m_textRect{};
  RECT m_iconRect{};
  const Button* m_pressed = nullptr;
};

// The owner of a box: the given window's top-level window, else the top one.
HWND OwnerFor(HWND given) {
  if (given && Find(given)) return TopLevelAncestor(given);
  for (HWND top : TopLevelWindows()) {
    WindowState* w = Find(top);
    if (w && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return top;
  }
  return nullptr;
}

// The boxes up on this thread, the last opened last.
thread_local std::vector<MessageBoxWindow*> t_shown;

// Whether `window` is `owner` or lies over it through its chain of owners.
bool OwnedBy(HWND window, HWND owner) {
  owner = TopLevelAncestor(owner);
  for (HWND w = window; w;) {
    w = TopLevelAncestor(w);
    if (w == owner) return true;
    WindowState* state = Find(w);
    w = state ? state->owner : nullptr;
  }
  return false;
}

bool SameBox(const MessageBoxRecord& a, const MessageBoxRecord& b) {
  return a.owner == b.owner && a.text == b.text && a.caption == b.caption && a.type == b.type;
}

// The same question already up for the same window.
bool AlreadyShown(const MessageBoxRecord& box) {
  return std::any_of(t_shown.begin(), t_shown.end(), [&](const MessageBoxWindow* w) { return SameBox(w->Record(), box); });
}

// Shows a box modally; `answer` (not 0) is given for the user once it is drawn.
int RunBox(const MessageBoxRecord& box, int answer) {
  // A second tap, tick or call that asks what is being asked already does not
  // stack a second box: it gets the answer that closing the box gives.
  if (AlreadyShown(box)) return quen::ui::CloseAnswerOf(box.type);
  HWND owner = OwnerFor(box.owner);
  const bool enableOwner = owner && IsWindowEnabled(owner);
  MessageBoxWindow window(box);
  if (!window.Open(owner)) return answer ? answer : quen::ui::AnswerWithoutUser(box);
  if (enableOwner) EnableWindow(owner, FALSE);
  HWND self = window.m_hWnd;
  t_shown.push_back(&window);
  // A press held elsewhere ends here: its release must not click under the box.
  if (HWND capture = GetCapture(); capture && TopLevelAncestor(capture) != self) ReleaseCapture();
  window.UpdateWindow();
  ::SetFocus(self);
  if (quen::ui::CurrentDisplayKind() == quen::ui::DisplayKind::Offscreen) {
    if (!answer) answer = quen::ui::AnswerByPolicy(box);
    if (answer) PostMessageW(self, WM_COMMAND, static_cast<WPARAM>(answer), 0);
  }
  ThreadQueue& q = *CurrentQueue();
  ++q.modalDepth;
  MSG msg;
  while (window.m_answer == 0 && IsWindow(self)) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    quen::ui::HandleMessage(&msg);
  }
  --q.modalDepth;
  t_shown.erase(std::find(t_shown.begin(), t_shown.end(), &window));
  // A box that went without an answer (destroyed with its owner, or a quit)
  // answers as closing it does: never a yes nobody gave.
  const int result = window.m_answer ? window.m_answer : window.CloseAnswer();
  if (enableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  window.DestroyWindow();
  if (owner && IsWindow(owner) && IsWindowVisible(owner)) SetActiveWindow(owner);
  return result;
}

// Boxes raised during a paint, shown when the paint is over.
struct Deferred {
  MessageBoxRecord box;
  int answer;
};
thread_local std::deque<Deferred> t_deferred;
thread_local bool t_showingDeferred = false;
UINT DeferredMessage() {
  static UINT id = RegisterWindowMessageW(u"Quenlo_ShowDeferredMessageBox");
  return id;
}

int PresentOnDisplay(const MessageBoxRecord& box) {
  ThreadQueue* q = CurrentQueueIfAny();
  if (!q || quen::ui::detail::AllWindows().empty()) return quen::ui::AnswerWithoutUser(box);
  if (q->paintDepth > 0) {
    // The caller gets its answer now; a policy's 0 leaves the box shown later to the user.
    const int answer = quen::ui::AnswerByPolicy(box);
    const bool known = std::any_of(t_deferred.begin(), t_deferred.end(),
                                   [&](const Deferred& d) { return SameBox(d.box, box); });
    if (!known) {
      t_deferred.push_back(Deferred{box, answer});
      PostMessageW(nullptr, DeferredMessage(), 0, 0);  // to the thread: the loop shows them
    }
    return answer ? answer : quen::ui::CloseAnswerOf(box.type);
  }
  return RunBox(box, 0);
}

}  // namespace

namespace quen::ui {

HWND ShownMessageBox() {
  for (auto it = t_shown.rbegin(); it != t_shown.rend(); ++it)
    if ((*it)->m_answer == 0) return (*it)->m_hWnd;
  return nullptr;
}

int CloseMessageBoxesOver(HWND window) {
  int closed = 0;
  for (MessageBoxWindow* box : t_shown) {
    if (box->m_answer != 0 || !OwnedBy(box->m_hWnd, window)) continue;
    box->m_answer = box->CloseAnswer();
    box->ShowWindow(SW_HIDE);
    ++closed;
  }
  // Boxes of a paint still waiting to be shown over it (their callers have
  // their answers) are not shown: they would wait for an answer nobody uses,
  // over a screen that is going. The one being shown now is handled above.
  const size_t showing = t_showingDeferred && !t_deferred.empty() ? 1 : 0;
  t_deferred.erase(std::remove_if(t_deferred.begin() + static_cast<std::ptrdiff_t>(showing), t_deferred.end(),
                                  [&](const Deferred& d) {
                                    return d.box.owner && IsWindow(d.box.owner) && OwnedBy(d.box.owner, window);
                                  }),
                   t_deferred.end());
  return closed;
}

RECT MessageBoxButtonRect(HWND box, int answer) {
  for (const MessageBoxWindow* w : t_shown) {
    if (w->m_hWnd == box) return w->ButtonRect(answer);
  }
  return RECT{0, 0, 0, 0};
}

}  // namespace quen::ui

namespace quen::ui::detail {

void InstallMessageBoxPresenter() { quen::ui::SetDisplayMessageBoxPresenter(PresentOnDisplay); }

bool HandleThreadMessage(const MSG& msg) {
  if (msg.message != DeferredMessage()) return false;
  if (t_showingDeferred) return true;
  t_showingDeferred = true;
  while (!t_deferred.empty()) {
    Deferred next = t_deferred.front();
    RunBox(next.box, next.answer);
    t_deferred.pop_front();
  }
  t_showingDeferred = false;
  return true;
}

}  // namespace quen::ui::detail
