/*
 * Owns the start-up progress window: a failed Create deletes it at once, Step stores a percent and
 * sends WM_COMMAND synchronously, and Close nulls the pointer so repeating it is harmless.
 */
#include "app/window/startup_progress.h"

#include "controls/startup_progress_wnd.h"

StartupProgress::StartupProgress(CWnd* owner) : m_pWindow(new CStartupProgressWnd) {
  if (!m_pWindow->Create(owner)) Close();
}

StartupProgress::~StartupProgress() { Close(); }

void StartupProgress::Step(int percent) {
  if (!m_pWindow) return;
  m_pWindow->m_nPercent = percent;
  m_pWindow->SendMessage(WM_COMMAND);
}

void StartupProgress::Close() {
  if (m_pWindow && m_pWindow->m_hWnd) m_pWindow->DestroyWindow();
  delete m_pWindow;
  m_pWindow = nullptr;
}
