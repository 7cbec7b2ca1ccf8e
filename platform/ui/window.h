// Windows: the handle-based operations and the framework's window class CWnd.
//
// A window handle (HWND) carries a small 32-bit id; a process-wide table maps ids
// to window objects. Every window is a CWnd (or a class derived from it): its
// virtual WindowProc receives each message, hands it to the matching virtual
// On... handler (the message map), and what a handler leaves to the default goes
// to the virtual DefWindowProc, which controls and dialogs override with their
// own built-in behaviour.
//
// Windows belong to the thread that created them (the user-interface thread);
// only PostMessage, IsWindow and SendMessage may be called from other threads.
// Top-level windows (popups) have screen coordinates; child windows (WS_CHILD)
// lie in their parent's client area. A border (WS_BORDER, not a whole caption)
// takes one pixel on each side and a window scroll bar (WS_VSCROLL, WS_HSCROLL)
// a strip inside it; the rest is the client area. Dialogs carry WS_CAPTION but,
// as full-screen windows of the handheld, show no caption bar.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/ui/geometry.h"
#include "platform/ui/messages.h"
#include "platform/ui/styles.h"

// Handles of the drawing layer (platform/gdi/gdi.h) used here by name only.
struct HDC__;
typedef HDC__* HDC;
struct HFONT__;
typedef HFONT__* HFONT;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HRGN__;
typedef HRGN__* HRGN;
class CDC;
class CFont;
class CRgn;

struct HICON__;
typedef HICON__* HICON;
typedef HICON HCURSOR;
struct HMENU__;
typedef HMENU__* HMENU;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCTW CREATESTRUCT;
typedef CREATESTRUCTW* LPCREATESTRUCT;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// ---------------------------------------------------------------------------
// Handle-based operations

BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);  // the window and all its parents are visible
BOOL IsWindowEnabled(HWND window);
BOOL IsChild(HWND parent, HWND window);  // `window` is a descendant of `parent`
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int command);  // returns whether it was visible before
BOOL EnableWindow(HWND window, BOOL enable);  // returns whether it was disabled before
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);  // screen coordinates
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
// Maps points between the client areas of two windows (null: the screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND GetParent(HWND window);  // the parent of a child window, the owner of a popup
HWND GetWindow(HWND window, UINT relation);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
HWND GetDesktopWindow();  // null: the screen has no window of its own
HWND WindowFromPoint(POINT screenPoint);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

HWND GetFocus();
HWND SetFocus(HWND window);
HWND GetCapture();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);

LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND window, int index) { return GetWindowLongW(window, index); }
inline LONG SetWindowLong(HWND window, int index, LONG value) { return SetWindowLongW(window, index, value); }

BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR buffer, int size);
int GetWindowTextLengthW(HWND window);
inline BOOL SetWindowText(HWND window, LPCWSTR text) { return SetWindowTextW(window, text); }
inline int GetWindowText(HWND window, LPWSTR buffer, int size) { return GetWindowTextW(window, buffer, size); }
inline int GetWindowTextLength(HWND window) { return GetWindowTextLengthW(window); }

// Painting. Invalid areas collect in one update rectangle per window; WM_PAINT
// comes when the queue holds nothing else, parents before their children.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);  // sends WM_PAINT at once when something is invalid
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// The DC of the whole window, border and scroll bars included (GetDC and
// ReleaseDC of the client area are in platform/gdi/gdi.h).
HDC GetWindowDC(HWND window);

// Window scroll bars (SB_VERT, SB_HORZ) and scroll bar controls (SB_CTL).
BOOL ShowScrollBar(HWND window, int bar, BOOL show);
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, int* min, int* max);

int GetSystemMetrics(int index);

// The default handling of every window.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// A window class of the framework with its background brush (null: the window
// erases nothing); the name is what CWnd::Create and CreateEx take.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
namespace quen::ui {
// Forgets the classes registered with a background brush deleted since (a
// window keeps the brush it was made with): their names are no longer valid.
void ForgetClassesOfDeletedBrushes();
}  // namespace quen::ui

HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCWSTR name) { return LoadIconW(instance, name); }

// ---------------------------------------------------------------------------
// The framework's window class

class CScrollBar;
class CDataExchange {
 public:
  BOOL m_bSaveAndValidate = FALSE;
};

// Command routing's handler query (not used by this framework; kept for the signature).
struct AFX_CMDHANDLERINFO;

// The notification record that OnCmdMsg receives for WM_NOTIFY (its code is
// MAKELONG(notification code, WM_NOTIFY)).
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

class CWnd {
 public:
  CWnd();
  // Destroys the window when it still exists.
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  operator HWND() const { return m_hWnd; }  // NOLINT: as in the framework
  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object of a window, or null for a handle that is no window.
  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window) { return FromHandle(window); }

  // Creation. `className` is null (a plain window) or a name from
  // AfxRegisterWndClass. The rectangle is in the parent's client coordinates
  // for child windows, screen coordinates otherwise.
  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  // Destroys the window: WM_DESTROY to it and its children, owned windows first.
  virtual BOOL DestroyWindow();

  // Messages
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default handling of the message being handled.
  LRESULT Default();
  // The message map: calls the On... handler of the message; FALSE when it has none.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Command routing: WM_COMMAND with (id, notification code), WM_NOTIFY with
  // (id, MAKELONG(code, WM_NOTIFY)) and an AFX_NOTIFY. TRUE when handled.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Reflection: a control sees its own notifications (WM_COMMAND, WM_NOTIFY,
  // WM_CTLCOLOR...) before its parent; TRUE keeps them from the parent.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The reflected colour message: a brush makes the parent's handling unnecessary.
  virtual HBRUSH CtlColor(CDC* dc, UINT ctlType);
  virtual BOOL PreTranslateMessage(MSG* msg);
  // After the window is gone (WM_NCDESTROY); windows that delete themselves do it here.
  virtual void PostNcDestroy();
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // State
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  void SetOwner(CWnd* owner);
  CWnd* GetTopLevelParent() const;
  CWnd* GetWindow(UINT relation) const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  BOOL IsChild(const CWnd* window) const;

  void SetWindowText(LPCWSTR text);
  int GetWindowText(LPWSTR buffer, int size) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;

  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
  void BringWindowToTop();
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  void GetClientRect(LPRECT rect) const;
  void GetWindowRect(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
  void MapWindowPoints(CWnd* to, LPRECT rect) const;

  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  // Window DCs: a new DC each time, released with ReleaseDC (or when the window is destroyed).
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);
  CDC* BeginPaint(LPPAINTSTRUCT paint);
  void EndPaint(const PAINTSTRUCT* paint);

  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  BOOL SetForegroundWindow();

  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  BOOL ShowScrollBar(UINT bar, BOOL show = TRUE);
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;
  void SetScrollRange(int bar, int min, int max, BOOL redraw = TRUE);
  void GetScrollRange(int bar, int* min, int* max) const;
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);

  void BeginWaitCursor();
  void EndWaitCursor();
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = 0);

  // Handlers of the message map; each one's default is the default handling.
  virtual int OnCreate(LPCREATESTRUCT create);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void OnClose();
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnEnable(BOOL enable);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnCaptureChanged(CWnd* wnd);
  virtual void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
  virtual void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar);
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlType);
  virtual UINT OnGetDlgCode();
  virtual void OnSettingChange(UINT flags, LPCWSTR section);

 protected:
  // The handle of a window that this object creates; hands back what the
  // creation of the window object needs (the framework's own window classes).
  BOOL CreateWindowObject(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                          HWND parent, UINT id, LPVOID param);
  // Pixels that the border and scroll bars take on each side (left, top, right, bottom).
  virtual RECT NonClientInsets() const;
  // Draws the border and scroll bars; called when the window is painted.
  virtual void PaintNonClient();

 private:
  explicit CWnd(HWND fixedHandle);  // wndTop and the like
  friend struct CWndAccess;
};

namespace quen::ui {
// The application's main window (the default owner of dialogs opened without a parent).
CWnd* MainWindow();
void SetMainWindow(CWnd* window);
}  // namespace quen::ui

inline CWnd* AfxGetMainWnd() { return quen::ui::MainWindow(); }
