// The API layer's window control and the two helpers every operation uses.
#include <algorithm>
#include <utility>
#include <vector>

#include "app/api/quen_api.h"
#include "app/module/module_state.h"
#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "platform/ui/message_loop.h"

QuenApi::~QuenApi() = default;

bool QuenApi::WindowAlive() const {
  if (!m_pMainWnd || !::IsWindow(m_pMainWnd->GetSafeHwnd())) return false;
  // A DestroyQuenloWindow that waits for the window's code below it to return
  // has taken the window from the host already.
  return !(m_pMainWnd->m_pComObject && m_pMainWnd->m_pComObject->DestroyPending());
}

bool QuenApi::CheckMainWindow(LONG& commandResult) {
  commandResult = kQuenDone;
  if (WindowAlive()) return true;
  commandResult = m_pMainWnd ? kQuenNoWindow : kQuenNoWindowObject;
  return false;
}

bool QuenApi::CheckStartedWindow(LONG& commandResult, MapUse use) {
  if (!CheckMainWindow(commandResult)) return false;
  if (use == kReadsMap) {
    quen::app::ModuleStateScope::CountAsOneMessage();
    m_pMainWnd->CloseMapWhenFilesResized();
  }
  if (!m_pMainWnd->m_initFailed) return true;
  commandResult = kQuenNoWindow;
  return false;
}

void QuenApi::CloseChildDialog() {
  if (m_pMainWnd) m_pMainWnd->CloseOpenScreen();
}

void QuenApi::ReturnToMap(LONG& commandResult) {
  if (!CheckMainWindow(commandResult)) return;
  if (m_pMainWnd->MapClosedAsDamaged()) {
    commandResult = kQuenNoWindow;
    return;
  }
  CloseChildDialog();
}

void QuenApi::CreateQuenloWindow(LONG flag, LONG& commandResult) {
  if (!m_pMainWnd) {
    commandResult = kQuenNoWindowObject;
    return;
  }
  // A live window keeps the Flag of its creation; one whose start-up failed
  // answers as it did then, never with success.
  if (!::IsWindow(m_pMainWnd->GetSafeHwnd())) {
    m_pMainWnd->m_createFlags = flag;
    commandResult = kQuenWindowNotStarted;
    if (!m_pMainWnd->CreateMainWindow() || !::IsWindow(m_pMainWnd->GetSafeHwnd())) return;
  }
  commandResult = !m_pMainWnd->m_initFailed                     ? kQuenDone
                  : m_pMainWnd->m_exitCode == kExitOtherMap ? kQuenOtherMapChosen
                                                                : kQuenWindowNotStarted;
}

bool QuenApi::ShowQuenloWindow() {
  if (!WindowAlive()) return false;
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->SetFocus();
  return true;
}

bool QuenApi::HideQuenloWindow() {
  if (!WindowAlive()) return false;
  // The open screen goes with the window, as ReturnToMainQuenloWindow closes
  // it: its end hands back and saves what the user did there (an address-book
  // entry deleted), rather than keeping it from the host while hidden.
  CloseChildDialog();
  m_pMainWnd->ShowWindow(SW_HIDE);
  return true;
}

void QuenApi::DestroyQuenloWindow(std::unique_ptr<quen::ReportsWhileClosing> unwound) {
  LONG result = 0;
  if (!m_pMainWnd) return;
  std::vector<LONG> values = unwound ? unwound->EventValues() : std::vector<LONG>{};
  if (CheckMainWindow(result)) {
    CloseChildDialog();
    m_pMainWnd->DestroyWindow();
    for (LONG value : std::exchange(m_pMainWnd->m_closingErrors, {}))
      if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
  }
  // What the close could not do reaches the host now that the window is gone;
  // the host's handlers raise boxes of their own again.
  unwound.reset();
  CQuen* object = m_pMainWnd->m_pComObject;
  for (LONG value : values)
    if (object) object->FireOnQuenloError(value);
}
