// Handle-based window operations: geometry, relations, styles, text, showing,
// enabling, moving and the z-order.
#include "platform/ui/window.h"

#include <algorithm>

#include "platform/gdi/surface.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_access.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/message_loop.h"

using namespace quen::ui::detail;

namespace quen::ui::detail {

// Gives the client-area insets inside the window rectangle from the style bits alone. WS_CAPTION
// contains the WS_BORDER bit, so the full mask is compared. Only an uncaptioned window with
// WS_BORDER or WS_EX_CLIENTEDGE gets the 1-pixel frame. Example: WS_BORDER | WS_VSCROLL yields {1,
// 1, 1 + kScrollBarWidth, 1}.
RECT StyleInsets(DWORD style, DWORD exStyle) {
  RECT in{0, 0, 0, 0};
  const bool captioned = (style & WS_CAPTION) == WS_CAPTION;
  if (!captioned && ((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE))) in = RECT{1, 1, 1, 1};
  if (style & WS_VSCROLL) in.right += kScrollBarWidth;
  if (style & WS_HSCROLL) in.bottom += kScrollBarWidth;
  return in;
}

// Returns the client rectangle relative to the window rectangle's top-left corner. Insets come
// from the attached object when there is one, and from the style bits otherwise. Example: a 100x50
// window with insets {1, 1, 1, 1} gives {1, 1, 99, 49}.
RECT ClientArea(const WindowState& w) {
  RECT in = w.object ? CWndAccess::Insets(w.object) : StyleInsets(w.style, w.exStyle);
  const LONG width = w.rect.right - w.rect.left;
  const LONG height = w.rect.bottom - w.rect.top;
  RECT client{in.left, in.top, width - in.right, height - in.bottom};
  // Insets wider than the window would invert the rectangle, so the right and bottom edges are
  // pinned to the left and top edges and the size stays at zero or more.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

// A child's rect is kept in its parent's client coordinates and is shifted by the parent's client
// origin. This recurses through ClientOrigin up to a top-level window, whose rect is used as it
// stands. A child whose parent cannot be found stays unshifted.
RECT ScreenRect(const WindowState& w) {
  RECT r = w.rect;
  if ((w.style & WS_CHILD) && w.parent) {
    if (WindowState* p = Find(w.parent)) {
      POINT origin = ClientOrigin(*p);
      OffsetRect(&r, origin.x, origin.y);
    }
  }
  return r;
}

// Screen position of the client area's top-left corner; together with ScreenRect this walks the
// whole parent chain.
POINT ClientOrigin(const WindowState& w) {
  RECT screen = ScreenRect(w);
  RECT client = ClientArea(w);
  return POINT{screen.left + client.left, screen.top + client.top};
}

}  // namespace quen::ui::detail

namespace {

// On a miss, records ERROR_INVALID_WINDOW_HANDLE for GetLastError before returning nullptr.
WindowState* Valid(HWND window) {
  WindowState* w = Find(window);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Marks a window and its visible descendants for a complete repaint.
void InvalidateTree(HWND window) {
  WindowState* w = Find(window);
  if (!w) return;
  ::InvalidateRect(window, nullptr, TRUE);
  // Each child is resolved again through its own Find, so a handle in a children list that no
  // longer resolves simply ends that branch.
  for (HWND child : w->children) InvalidateTree(child);
}

// Climbs WS_CHILD links to the first window that is not a child. A child without a parent is its
// own answer, and an ancestor that cannot be found yields nullptr.
HWND TopLevelOf(HWND window) {
  WindowState* w = Find(window);
  while (w && (w->style & WS_CHILD) && w->parent) w = Find(w->parent);
  return w ? w->hwnd : nullptr;
}

// The next window to activate when `leaving` goes: the top visible, enabled
// top-level window of this thread.
HWND NextToActivate(HWND leaving) {
  // The first qualifying window in TopLevelWindows order wins. Windows being destroyed or marked
  // WS_EX_NOACTIVATE are also passed over, and nullptr comes back when none qualifies.
  for (HWND top : TopLevelWindows()) {
    if (top == leaving) continue;
    WindowState* w = Find(top);
    if (w && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
        !(w->exStyle & WS_EX_NOACTIVATE))
      return top;
  }
  return nullptr;
}

// Focus and capture leave a window (and its descendants) that is hidden or disabled.
void LeaveWindow(HWND window) {
  ThreadQueue* q = CurrentQueueIfAny();
  // Without a queue for this thread there is no focus, capture or active window to hand over.
  if (!q) return;
  if (q->capture && (q->capture == window || IsChild(window, q->capture))) ReleaseCapture();
  // Focus inside the subtree moves to the parent of a child window; for a top-level window
  // SetFocus receives nullptr and focus is cleared.
  if (q->focus && (q->focus == window || IsChild(window, q->focus))) {
    WindowState* w = Find(window);
    HWND next = nullptr;
    if (w && (w->style & WS_CHILD)) next = w->parent;
    ::SetFocus(next);
  }
  // Only an exact match is checked here, and activation passes to the result of NextToActivate,
  // which may be nullptr.
  if (q->active == window) {
    HWND next = NextToActivate(window);
    ::SetActiveWindow(next);
  }
}

}  // namespace

BOOL IsWindow(HWND window) {
  // Unlike the other entry points in this file, this lookup goes through FindAnyThread rather than
  // Find.
  WindowState* w = FindAnyThread(window);
  return w != nullptr;
}

BOOL IsWindowVisible(HWND window) {
  WindowState* w = Find(window);
  if (!w) return FALSE;
  // Visibility is inherited: the walk climbs WS_CHILD parents and fails at the first one without
  // WS_VISIBLE. It stops at the first top-level window or at a parent that cannot be found.
  for (; w; w = (w->style & WS_CHILD) ? Find(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

BOOL IsWindowEnabled(HWND window) {
  WindowState* w = Find(window);
  // Only the window's own WS_DISABLED bit counts; a disabled parent does not make its children
  // report as disabled.
  return w && !(w->style & WS_DISABLED);
}

BOOL IsChild(HWND parent, HWND window) {
  WindowState* w = Find(window);
  // The walk starts at the window's parent, so a window is never its own child. It stops at the
  // first non-child, so an owned popup is not a child of its owner.
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

BOOL ShowWindow(HWND window, int command) {
  WindowState* w = Valid(window);
  if (!w) return FALSE;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  const bool topLevel = !(w->style & WS_CHILD);
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    ::SendMessageW(window, WM_SHOWWINDOW, FALSE, 0);
    if (!(w = Find(window))) return TRUE;
    w->style &= ~WS_VISIBLE;
    // Once the bit is cleared, focus, capture and activation move out of the hidden subtree.
    LeaveWindow(window);
    return TRUE;
  }
  if (!wasVisible) {
    ::SendMessageW(window, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = Find(window))) return FALSE;
    w->style |= WS_VISIBLE;
    InvalidateTree(window);
  }
  // Every other command, including SW_SHOW on a window that is already visible, raises and
  // activates an enabled top-level window. Child windows are never activated here.
  const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
  if (topLevel && activate && !(w->style & WS_DISABLED)) {
    InsertTopLevel(window, HWND_TOP);
    ::SetActiveWindow(window);
  }
  // The result is the visibility before the call, so showing a hidden window yields FALSE.
  return wasVisible ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  WindowState* w = Valid(window);
  if (!w) return FALSE;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // The style changes before WM_ENABLE is sent, so the handler already sees the new state.
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    ::SendMessageW(window, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    w->style |= WS_DISABLED;
    ThreadQueue* q = CurrentQueueIfAny();
    // Disabling drops focus from the subtree only for child windows, but it releases capture held
    // by the window or by any of its descendants.
    if (q && q->focus && (q->focus == window || IsChild(window, q->focus)) && (w->style & WS_CHILD)) ::SetFocus(nullptr);
    if (q && q->capture && (q->capture == window || IsChild(window, q->capture))) ReleaseCapture();
    ::SendMessageW(window, WM_ENABLE, FALSE, 0);
  }
  // Nonzero means the window was disabled before the call, whichever way it was switched.
  return wasDisabled ? TRUE : FALSE;
}

// x, y, width and height use the same coordinates as the stored rect: parent client coordinates
// for a child, and the rect as it stands for a top-level window.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  WindowState* w = Valid(window);
  if (!w) return FALSE;
  RECT old = w->rect;
  RECT oldClient = ClientArea(*w);
  RECT r = old;
  // Moving shifts both corners so the size survives; for example, {10, 10, 110, 60} moved to (30,
  // 5) becomes {30, 5, 130, 55}.
  if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - old.left, y - old.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(width, 0);
    r.bottom = r.top + std::max(height, 0);
  }
  w->rect = r;
  WindowGeometryChanged(*w);
  if (!(flags & SWP_NOZORDER)) {
    if (!(w->style & WS_CHILD)) {
      // HWND_TOPMOST and HWND_NOTOPMOST update WS_EX_TOPMOST before InsertTopLevel places the
      // window.
      if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      InsertTopLevel(window, insertAfter);
    } else if (WindowState* p = Find(w->parent)) {
      auto& sib = p->children;
      sib.erase(std::remove(sib.begin(), sib.end(), window), sib.end());
      // Children lists are kept front to back. HWND_BOTTOM appends the window, and a found
      // insertAfter puts the window right after it. HWND_TOP, or any handle not in the list, puts
      // it first.
      if (insertAfter == HWND_BOTTOM) {
        sib.push_back(window);
      } else {
        auto at = std::find(sib.begin(), sib.end(), insertAfter);
        sib.insert(at == sib.end() ? sib.begin() : at + 1, window);
      }
    }
  }
  RECT newClient = ClientArea(*w);
  const bool moved = r.left != old.left || r.top != old.top;
  const bool resized = RectWidth(r) != RectWidth(old) || RectHeight(r) != RectHeight(old);
  // A style change can alter the insets without any move or resize, and that alone triggers
  // WM_MOVE and WM_SIZE.
  const bool clientChanged = !EqualRect(&oldClient, &newClient);
  if (moved || clientChanged) {
    // WM_MOVE reports the client origin rather than the window corner: a rect left of 30 with a
    // left inset of 1 gives x = 31.
    POINT origin{r.left + newClient.left, r.top + newClient.top};
    ::SendMessageW(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  }
  if (resized || clientChanged || (flags & SWP_FRAMECHANGED)) {
    // The WM_MOVE handler may have destroyed the window, so it is looked up again; WM_SIZE carries
    // the client width and height.
    if ((w = Find(window))) {
      RECT c = ClientArea(*w);
      ::SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(RectWidth(c), RectHeight(c)));
    }
  }
  // If a handler destroyed the window, the call ends with TRUE and makes no repaint or show
  // change.
  if (!Find(window)) return TRUE;
  // A pure move does not invalidate here; only a size or frame change repaints.
  if ((resized || (flags & SWP_FRAMECHANGED)) && !(flags & SWP_NOREDRAW)) ::InvalidateRect(window, nullptr, TRUE);
  // Showing and hiding go through ShowWindow after the geometry is settled, so its messages and
  // activation rules apply; SWP_NOACTIVATE maps to SW_SHOWNA.
  if (flags & SWP_SHOWWINDOW) ::ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ::ShowWindow(window, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // The z-order is left alone, and with repaint FALSE, SWP_NOREDRAW stops SetWindowPos from
  // invalidating after a resize.
  if (!::SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW)))
    return FALSE;
  // SetWindowPos repaints only on a size or frame change, so this extra invalidation also covers a
  // plain move.
  if (repaint) ::InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

BOOL BringWindowToTop(HWND window) {
  // For a child, HWND_TOP is not in the sibling list, so the window goes to the front of its
  // parent's children.
  return ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetClientRect(HWND window, RECT* rect) {
  WindowState* w = Valid(window);
  if (!w || !rect) return FALSE;
  RECT c = ClientArea(*w);
  *rect = RECT{0, 0, RectWidth(c), RectHeight(c)};
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  WindowState* w = Valid(window);
  if (!w || !rect) return FALSE;
  *rect = ScreenRect(*w);
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  WindowState* w = Valid(window);
  if (!w || !point) return FALSE;
  // Example: with a client origin of (100, 50), the screen point (130, 70) becomes (30, 20).
  POINT o = ClientOrigin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  WindowState* w = Valid(window);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  // A null window means screen coordinates, with origin (0, 0). An invalid non-null handle returns
  // 0 before any point is touched.
  if (from) {
    WindowState* w = Valid(from);
    if (!w) return 0;
    a = ClientOrigin(*w);
  }
  if (to) {
    WindowState* w = Valid(to);
    if (!w) return 0;
    b = ClientOrigin(*w);
  }
  const LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The result packs dx in the low word and dy in the high word, each cut to 16 bits. Mapping from
  // origin (10, 20) to origin (4, 5) gives dx = 6 and dy = 15, which returns 0x000F0006.
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND GetParent(HWND window) {
  WindowState* w = Valid(window);
  if (!w) return nullptr;
  // Children report their parent and other windows report their owner, the same rule that
  // GWL_HWNDPARENT follows.
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetWindow(HWND window, UINT relation) {
  WindowState* w = Valid(window);
  if (!w) return nullptr;
  if (relation == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->owner;
  // The first child is the front of the list, which SetWindowPos treats as the top of the sibling
  // order.
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  // The siblings are copied, so the lookups below read a snapshot. A child's siblings come from
  // its parent's list, and a top-level window's siblings come from TopLevelWindows.
  std::vector<HWND> siblings;
  if (w->style & WS_CHILD) {
    if (WindowState* p = Find(w->parent)) siblings = p->children;
  } else {
    siblings = TopLevelWindows();
  }
  if (siblings.empty()) return nullptr;
  auto at = std::find(siblings.begin(), siblings.end(), window);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      // A window missing from its own sibling list has no next or previous sibling.
      return (at == siblings.end() || at + 1 == siblings.end()) ? nullptr : *(at + 1);
    case GW_HWNDPREV:
      return (at == siblings.end() || at == siblings.begin()) ? nullptr : *(at - 1);
    default:
      return nullptr;
  }
}

HWND GetDlgItem(HWND parent, int id) {
  WindowState* w = Valid(parent);
  if (!w) return nullptr;
  // Only direct children are searched, in list order, and the first one with a matching id wins.
  for (HWND child : w->children) {
    WindowState* c = Find(child);
    if (c && static_cast<int>(c->id) == id) return child;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  WindowState* w = Valid(window);
  // 0 is returned both for an invalid handle and for a window whose id is 0.
  return w ? static_cast<int>(w->id) : 0;
}

// MapWindowPoints also treats a null handle as the screen.
HWND GetDesktopWindow() { return nullptr; }

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  WindowState* w = Valid(parent);
  if (!w) return nullptr;
  RECT client = ClientArea(*w);
  // point is in the parent's client coordinates, the same frame as each child's rect. A point
  // outside the client area gives nullptr, and a point inside it but over no visible child gives
  // the parent.
  if (point.x < 0 || point.y < 0 || point.x >= RectWidth(client) || point.y >= RectHeight(client)) return nullptr;
  for (HWND child : w->children) {
    WindowState* c = Find(child);
    // The first visible child in list order wins, whether or not it is enabled.
    if (c && (c->style & WS_VISIBLE) && PtInRect(&c->rect, point)) return child;
  }
  return parent;
}

HWND WindowFromPoint(POINT screenPoint) {
  for (HWND top : TopLevelWindows()) {
    WindowState* w = Find(top);
    // Top-level rects are tested as they stand, hidden windows are skipped, and the first hit in
    // list order is the only one explored.
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (!PtInRect(&w->rect, screenPoint)) continue;
    HWND found = top;
    for (;;) {
      WindowState* f = Find(found);
      POINT origin = ClientOrigin(*f);
      POINT local{screenPoint.x - origin.x, screenPoint.y - origin.y};
      RECT client = ClientArea(*f);
      // Descent stops where the point leaves the current window's client area, so a point on a
      // frame or scroll bar returns that window itself.
      if (local.x < 0 || local.y < 0 || local.x >= RectWidth(client) || local.y >= RectHeight(client)) break;
      HWND next = nullptr;
      for (HWND child : f->children) {
        WindowState* c = Find(child);
        if (c && (c->style & WS_VISIBLE) && PtInRect(&c->rect, local)) {
          next = child;
          break;
        }
      }
      if (!next) break;
      found = next;
    }
    return found;
  }
  return nullptr;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  WindowState* w = Valid(window);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_USERDATA:
      return w->userData;
    case GWL_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    default:
      // An unsupported index records ERROR_INVALID_PARAMETER and returns 0, which is also a valid
      // value for the supported indices.
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  WindowState* w = Valid(window);
  if (!w) return 0;
  // The previous value is captured before any change, and it is what the call returns.
  LONG_PTR old = GetWindowLongPtrW(window, index);
  switch (index) {
    case GWL_STYLE: {
      // A window stays a child or a popup for its life.
      const DWORD keep = WS_CHILD;
      const DWORD before = w->style;
      // The WS_CHILD bit always comes from the current style, so setting WS_CHILD on a popup
      // leaves it a popup.
      w->style = (static_cast<DWORD>(value) & ~keep) | (w->style & keep);
      // Style bits feed StyleInsets, so WindowGeometryChanged follows every style and
      // extended-style write.
      WindowGeometryChanged(*w);
      // A control disabled through its style shows it at its next paint.
      if ((before ^ w->style) & WS_DISABLED) ::InvalidateRect(window, nullptr, TRUE);
      break;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      WindowGeometryChanged(*w);
      break;
    case GWL_ID:
      w->id = static_cast<UINT>(value);
      break;
    case GWL_USERDATA:
      w->userData = value;
      break;
    // GWL_HWNDPARENT can be read but not written; a write to it falls into this branch like any
    // unknown index.
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  return old;
}

LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrW(window, index)); }

LONG SetWindowLongW(HWND window, int index, LONG value) {
  // Style values are widened through DWORD so that a high bit such as WS_POPUP is zero-extended
  // rather than sign-extended; other indices keep the sign of value.
  LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                              : static_cast<LONG_PTR>(value);
  return static_cast<LONG>(SetWindowLongPtrW(window, index, v));
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!Valid(window)) return FALSE;
  // A null text is sent as an empty string, and the handler's result decides success.
  return ::SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  // size counts the terminating null, as WM_GETTEXT expects. A null buffer or a non-positive size
  // returns 0 without sending anything.
  if (!Valid(window) || !buffer || size <= 0) return 0;
  return static_cast<int>(::SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  if (!Valid(window)) return 0;
  return static_cast<int>(::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return quen::gdi::LogicalScreenSize().cx;
    case SM_CYSCREEN:
      return quen::gdi::LogicalScreenSize().cy;
    // Every scroll bar metric equals kScrollBarWidth, the same width that StyleInsets reserves for
    // WS_VSCROLL and WS_HSCROLL.
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return kScrollBarWidth;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 2;
    case SM_CYCAPTION:
    case SM_CYMENU:
      return 26;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    default:
      return 0;
  }
}

namespace quen::ui::detail {
// These expose the helpers from this file's anonymous namespace under names other files can call.
HWND TopLevelAncestor(HWND window) { return TopLevelOf(window); }
HWND NextActiveWindow(HWND leaving) { return NextToActivate(leaving); }
void LeaveHiddenWindow(HWND window) { LeaveWindow(window); }
}  // namespace quen::ui::detail
