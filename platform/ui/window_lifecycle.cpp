// Creation and destruction of windows, and the framework's window classes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_access.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/message_loop.h"

using namespace quen::ui::detail;

namespace {

// Maps each class name made by AfxRegisterWndClass to its background brush; lock guards every
// access.
struct WindowClasses {
  std::mutex lock;
  std::map<std::u16string, HBRUSH> backgrounds;  // node-based: names stay where they are
};

WindowClasses& Classes() {
  // Allocated once and never deleted, so the registry outlives static destructors; initialising
  // the local static is thread-safe by the language.
  static WindowClasses* classes = new WindowClasses;
  return *classes;
}

HBRUSH ClassBackground(LPCWSTR className) {
  // Null and integer-resource names have no entry; these and unknown names give a null brush, so
  // such windows erase nothing.
  if (!className || IS_INTRESOURCE(className)) return nullptr;
  std::lock_guard<std::mutex> guard(Classes().lock);
  auto it = Classes().backgrounds.find(className);
  return it == Classes().backgrounds.end() ? nullptr : it->second;
}

// WM_DESTROY goes top down, parent before children. The child list is copied and the lookup
// repeated because a handler may change the list or finish the window.
void SendDestroy(HWND window) {
  WindowState* w = Find(window);
  if (!w) return;
  w->destroying = true;
  CallWindow(window, WM_DESTROY, 0, 0);
  if (!(w = Find(window))) return;
  for (HWND child : std::vector<HWND>(w->children)) SendDestroy(child);
}

// Finishes bottom up: children get WM_NCDESTROY before their parent. Then the window leaves its
// queue and its parent's child list and lastFocus, and is unregistered.
void Finish(HWND window) {
  WindowState* w = Find(window);
  if (!w) return;
  for (HWND child : std::vector<HWND>(w->children)) Finish(child);
  CallWindow(window, WM_NCDESTROY, 0, 0);
  if (!(w = Find(window))) return;
  w->queue->Forget(window);
  ReleaseWindowDrawing(*w);
  if ((w->style & WS_CHILD) && w->parent) {
    if (WindowState* p = Find(w->parent)) {
      auto& sib = p->children;
      sib.erase(std::remove(sib.begin(), sib.end(), window), sib.end());
      if (p->lastFocus == window) p->lastFocus = nullptr;
    }
  }
  CWnd* object = w->object;
  Unregister(window);
  if (object) {
    // The handle is cleared before PostNcDestroy, which may delete the object, so nothing touches
    // the object afterwards.
    object->m_hWnd = nullptr;
    object->PostNcDestroy();
  }
}

}  // namespace

BOOL CWnd::CreateWindowObject(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                              HWND parent, UINT id, LPVOID param) {
  // One object holds at most one window, and a child needs a living parent.
  if (m_hWnd) return FALSE;
  if ((style & WS_CHILD) && (!parent || !Find(parent))) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return FALSE;
  }
  auto state = std::make_unique<WindowState>();
  state->object = this;
  state->queue = CurrentQueue();
  // WS_VISIBLE is held back until creation succeeds and is applied at the end.
  state->style = style & ~WS_VISIBLE;
  state->exStyle = exStyle;
  state->id = (style & WS_CHILD) ? id : 0;
  // Right and bottom are clamped to left and top, so {10,10,5,20} becomes {10,10,10,20}.
  state->rect = RECT{rect.left, rect.top, std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
  if (style & WS_CHILD) {
    state->parent = parent;
  } else if (parent) {
    // A popup is owned by the top-level ancestor of the window it was given.
    state->owner = TopLevelAncestor(parent);
  }
  state->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : u"";
  state->background = ClassBackground(className);
  HWND window = Register(std::move(state));
  m_hWnd = window;
  if (style & WS_CHILD) {
    Find(parent)->children.push_back(window);  // new children go to the bottom of the z-order
  } else {
    InsertTopLevel(window, HWND_TOP);
  }

  // The id travels in hMenu; hInstance is null.
  CREATESTRUCTW create{param,
                      nullptr,
                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                      parent,
                      static_cast<int>(rect.bottom - rect.top),
                      static_cast<int>(rect.right - rect.left),
                      static_cast<int>(rect.top),
                      static_cast<int>(rect.left),
                      static_cast<LONG>(style),
                      windowName,
                      className,
                      exStyle};
  // A zero WM_NCCREATE or a -1 from WM_CREATE destroys the half-made window, unless a handler
  // already did.
  if (!::SendMessageW(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
      ::SendMessageW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    if (Find(window)) ::DestroyWindow(window);
    return FALSE;
  }
  WindowState* w = Find(window);
  if (!w) return FALSE;
  // From here the window counts as created. After each WM_SIZE and WM_MOVE the lookup repeats,
  // since a handler may have destroyed the window.
  w->created = true;
  RECT client = ClientArea(*w);
  ::SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(RectWidth(client), RectHeight(client)));
  if (!(w = Find(window))) return FALSE;
  ::SendMessageW(window, WM_MOVE, 0, MAKELPARAM(w->rect.left + client.left, w->rect.top + client.top));
  if (!(w = Find(window))) return FALSE;
  if (style & WS_VISIBLE) {
    // A visible child only needs its flag and an invalidation; a top-level window goes through
    // ShowWindow.
    if (style & WS_CHILD) {
      w->style |= WS_VISIBLE;
      ::InvalidateRect(window, nullptr, TRUE);
    } else {
      ::ShowWindow(window, SW_SHOW);
    }
  }
  // FALSE when a handler destroyed the window during creation.
  return Find(window) != nullptr;
}

BOOL DestroyWindow(HWND window) {
  WindowState* w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A repeated call during destruction returns TRUE at once.
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Owned windows go first.
  for (HWND top : TopLevelWindows()) {
    WindowState* t = Find(top);
    if (t && t->owner == window) ::DestroyWindow(top);
  }
  if (!(w = Find(window))) return TRUE;
  // The window is hidden first, then gets WM_DESTROY top down, then WM_NCDESTROY bottom up with
  // removal.
  w->style &= ~WS_VISIBLE;
  LeaveHiddenWindow(window);
  SendDestroy(window);
  Finish(window);
  return TRUE;
}

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  char name[96];
  // The name encodes the class style and the three handles in hex. Identical arguments give the
  // same name, and emplace then keeps the existing entry.
  std::snprintf(name, sizeof name, "Afx:%x:%llx:%llx:%llx", classStyle,
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(cursor)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(background)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(icon)));
  std::u16string key(name, name + std::strlen(name));
  std::lock_guard<std::mutex> guard(Classes().lock);
  auto it = Classes().backgrounds.emplace(key, background).first;
  // The pointer points into the map node and stays valid until ForgetClassesOfDeletedBrushes
  // erases the entry.
  return it->first.c_str();
}

void quen::ui::ForgetClassesOfDeletedBrushes() {
  std::lock_guard<std::mutex> guard(Classes().lock);
  auto& classes = Classes().backgrounds;
  for (auto it = classes.begin(); it != classes.end();)
    it = it->second && GetObjectType(it->second) == 0 ? classes.erase(it) : std::next(it);
}

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
  // Icons are not drawn on this display; windows keep the handle they are given.
  uintptr_t id = IS_INTRESOURCE(name) ? reinterpret_cast<uintptr_t>(name) : 0x7F00;
  return reinterpret_cast<HICON>(0x10000 | id);
}
