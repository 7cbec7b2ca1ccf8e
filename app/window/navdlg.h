// NavDlg, the full-screen navigation window: the members that the automation
// object and the API layer work on. The window itself (its creation, start-up
// and shutdown) is not in place yet: CreateMainWindow answers that no window was
// made, so every operation sees a window object without a window.
//
// What the window must do for the automation object when it is built (the
// module's side is in app/module/quen.h):
//   - WindowProc opens a quen::app::ModuleStateScope on m_pComObject for every
//     message, so that events it fires reach this object's sinks, and a release
//     or destruction a sink asks for waits until the window's code has returned;
//   - WM_CREATE: m_pComObject->FireOnCreateQuenloWindow(m_hWnd);
//     OnInitDialog: m_pComObject->AttachPortDataWindow(m_hWnd);
//     DestroyWindow: m_pComObject->AttachPortDataWindow(nullptr) before the
//     tracker is deleted;
//   - the message m_pComObject->PortDataMessage(): m_pComObject->DeliverComPortData();
//   - the GPS receiver's listener is m_pComObject;
//   - WM_CLOSE with exit code 50: m_pComObject->FireOnCloseMainQuenloWindow();
//     other codes through ReportApplicationError;
//   - arrival: m_pComObject->FireOnYouHaveArrived(); a map switch by command:
//     m_pComObject->FireOnSwapMap(name).
#pragma once

#include "platform/sync/sync.h"
#include "platform/ui/dialog.h"

class CQuen;

class NavDlg : public CDialog {
 public:
  explicit NavDlg(CWnd* parent = nullptr);
  ~NavDlg() override;

  // Creates the window modeless from the empty dialog template and runs its
  // start-up; FALSE when no window was made.
  BOOL CreateMainWindow();

  CCriticalSection m_routeLock;      // guards the route items and the manoeuvre list
  BYTE m_initFailed = 1;             // start-up has not succeeded, or has failed
  int m_exitCode = 0;                // 50 normal close, 52 start-up failed, 60 another map chosen
  CDialog* m_pOpenDialog = nullptr;  // the modal screen running, null when none
  BYTE m_view3D = 0;                 // 1: the 3-D perspective view
  CQuen* m_pComObject = nullptr;     // the owning automation object, set by it
  int m_createFlags = 0;             // Flag of the CreateQuenloWindow that created the window
};
