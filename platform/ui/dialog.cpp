#include "platform/ui/dialog.h"

#include <algorithm>
#include <vector>

#include "platform/shell/system_params.h"
#include "platform/ui/detail/framework.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/message_loop.h"

using namespace quen::ui::detail;

namespace {

// The modal dialogs running on this thread, innermost last.
thread_local std::vector<CDialog*> t_modal;

// The window that owns a dialog opened without a parent: the top visible,
// enabled top-level window (the last popup the user worked in).
HWND DefaultOwner() {
  for (HWND top : TopLevelWindows()) {
    WindowState* w = Find(top);
    if (w && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
        !(w->exStyle & WS_EX_NOACTIVATE))
      return top;
  }
  return nullptr;
}

HWND FirstTabStop(HWND dialog) {
  WindowState* w = Find(dialog);
  if (!w) return nullptr;
  for (HWND child : w->children) {
    WindowState* c = Find(child);
    if (c && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) return child;
  }
  return nullptr;
}

}  // namespace

namespace quen::ui {

RECT VisibleDesktop() {
  SIPINFO info{};
  info.cbSize = sizeof(SIPINFO);
  if (SHSipInfo(SPI_GETSIPINFO, 0, &info, 0)) return info.rcVisibleDesktop;
  RECT work{0, 0, 240, 320};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace quen::ui

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  auto it = std::find(t_modal.begin(), t_modal.end(), this);
  if (it != t_modal.end()) *it = nullptr;
}

BOOL CDialog::CreateDialogWindow(HWND owner) {
  EnsureFrameworkInstalled();
  m_closing = false;
  RECT desktop = quen::ui::VisibleDesktop();
  if (!CreateWindowObject(0, nullptr, nullptr, kDialogTemplateStyle & ~WS_VISIBLE, desktop, owner, 0, nullptr))
    return FALSE;
  if (WindowState* w = Find(m_hWnd)) {
    w->isDialog = true;
    w->fillsDesktop = true;
  }
  // The input panel may have come or gone while the dialog was made (a screen
  // brings it up as it creates its controls): follow the desktop at once.
  const RECT now = quen::ui::VisibleDesktop();
  if (!EqualRect(&now, &desktop))
    SetWindowPos(nullptr, now.left, now.top, RectWidth(now), RectHeight(now), SWP_NOZORDER | SWP_NOACTIVATE);
  HWND self = m_hWnd;
  const LRESULT setFocus = SendMessage(WM_INITDIALOG, 0, 0);
  if (!IsWindow(self)) return FALSE;
  if (kDialogTemplateStyle & WS_VISIBLE) ShowWindow(SW_SHOW);
  if (setFocus && IsWindow(self)) {
    HWND first = FirstTabStop(self);
    ::SetFocus(first ? first : self);
  }
  return IsWindow(self);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  if (parent) m_pParentWnd = parent;
  m_modal = false;
  m_continueModal = false;
  HWND owner = m_pParentWnd ? TopLevelAncestor(m_pParentWnd->m_hWnd) : nullptr;
  return CreateDialogWindow(owner);
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd) return -1;
  HWND owner = m_pParentWnd ? TopLevelAncestor(m_pParentWnd->m_hWnd) : nullptr;
  if (!owner) owner = DefaultOwner();
  const bool enableOwner = owner && ::IsWindowEnabled(owner);
  if (enableOwner) ::EnableWindow(owner, FALSE);
  m_modal = true;
  m_continueModal = true;
  m_result = -1;
  ThreadQueue& q = *CurrentQueue();
  t_modal.push_back(this);
  ++q.modalDepth;
  // A dialog run from a paint handler (the main window's start-up runs one in
  // its first paint) is no paint itself: its message boxes are shown and
  // answered by the user, not deferred.
  const int paintDepth = q.paintDepth;
  q.paintDepth = 0;
  if (CreateDialogWindow(owner)) {
    MSG msg;
    while (m_continueModal && m_hWnd) {
      if (!GetMessageW(&msg, nullptr, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the loops outside
        break;
      }
      quen::ui::HandleMessage(&msg);
    }
  }
  --q.modalDepth;
  auto it = std::find(t_modal.begin(), t_modal.end(), this);
  if (it != t_modal.end()) t_modal.erase(it);
  m_continueModal = false;
  if (enableOwner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (owner && ::IsWindow(owner) && ::GetActiveWindow() != owner && ::IsWindowVisible(owner)) ::SetActiveWindow(owner);
  const INT_PTR result = m_result;
  DestroyWindow();
  q.paintDepth = paintDepth;
  m_modal = false;
  return result;
}

void CDialog::EndDialog(int result) {
  m_result = result;
  m_continueModal = false;
  if (!m_modal && m_hWnd) ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_INITDIALOG) {
    *result = OnInitDialog();
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  if (code == BN_CLICKED && extra == nullptr) {
    if (id == IDOK) {
      OnOK();
      return TRUE;
    }
    if (id == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: {
      // A modal dialog that this one opened closes first.
      for (CDialog* child : std::vector<CDialog*>(t_modal)) {
        if (!child || child == this || !child->m_hWnd || child->m_closing || !child->m_continueModal) continue;
        WindowState* c = Find(child->m_hWnd);
        if (c && c->owner == m_hWnd) ::SendMessageW(child->m_hWnd, WM_CLOSE, 0, 0);
      }
      m_closing = true;
      HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
      if (!cancel || ::IsWindowEnabled(cancel))
        ::PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_SETFOCUS: {
      WindowState* w = Find(m_hWnd);
      HWND target = nullptr;
      if (w && w->lastFocus && ::IsWindowVisible(w->lastFocus) && ::IsWindowEnabled(w->lastFocus))
        target = w->lastFocus;
      if (!target) target = FirstTabStop(m_hWnd);
      if (target) ::SetFocus(target);
      return 0;
    }
    case WM_GETDLGCODE:
      return 0;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(m_hWnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(m_hWnd)));
      if (!brush) return 0;
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      FillRect(dc, &client, brush);
      return 1;
    }
    case DM_GETDEFID:
      return MAKELONG(IDOK, DC_HASDEFID);
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (!msg || !dialog || !Find(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message != WM_KEYDOWN) return FALSE;
  const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (code & DLGC_WANTALLKEYS) return FALSE;
  switch (msg->wParam) {
    case VK_RETURN: {
      const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
      const WORD id = HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(def)) : IDOK;
      HWND button = GetDlgItem(dialog, id);
      if (button && !IsWindowEnabled(button)) return TRUE;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
    case VK_ESCAPE: {
      HWND button = GetDlgItem(dialog, IDCANCEL);
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return FALSE;
      WindowState* d = Find(dialog);
      std::vector<HWND> stops;
      for (HWND child : d->children) {
        WindowState* c = Find(child);
        if (c && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
          stops.push_back(child);
      }
      if (stops.empty()) return TRUE;
      auto at = std::find(stops.begin(), stops.end(), GetFocus());
      const size_t next = at == stops.end() ? 0 : (static_cast<size_t>(at - stops.begin()) + 1) % stops.size();
      SetFocus(stops[next]);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
