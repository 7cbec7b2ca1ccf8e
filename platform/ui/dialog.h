// Dialogs: modeless (Create) and modal (DoModal) windows made from a dialog
// template. Every template of the system is the empty one: a dialog is a
// full-screen popup (the area above the input panel) with no controls of its
// own until it makes them.
//
// DoModal disables the owner, runs a nested message loop until EndDialog (or
// until the window is gone), re-enables the owner and then calls the dialog's
// virtual DestroyWindow exactly once. Loops nest to any depth. The default
// handling of WM_CLOSE first sends WM_CLOSE to a modal dialog that this one
// opened and that is still running, then ends this one with IDCANCEL. Enter
// becomes IDOK (and Escape IDCANCEL) unless the window with the focus answers
// WM_GETDLGCODE with DLGC_WANTALLKEYS.
#pragma once

#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

// The empty dialog template of the system, and the style that every dialog gets.
constexpr UINT kEmptyDialogTemplate = 158;
constexpr DWORD kDialogTemplateStyle =
    WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Modeless creation; the window shows at once (the template is visible).
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // Runs the dialog modally; returns EndDialog's result (-1 when it could not run).
  virtual INT_PTR DoModal();
  // Ends the modal loop with `result`; a modeless dialog is hidden.
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  // The dialog manager's default handling.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  // Whether the modal loop still runs (false once EndDialog was called).
  BOOL ContinueModal() const { return m_continueModal ? TRUE : FALSE; }

 private:
  BOOL CreateDialogWindow(HWND owner);

  bool m_modal = false;
  bool m_continueModal = false;
  bool m_closing = false;  // WM_CLOSE reached the default handling
  INT_PTR m_result = -1;
};

namespace quen::ui {
// The rectangle that full-screen windows fill: the screen above the input panel.
RECT VisibleDesktop();
}  // namespace quen::ui
