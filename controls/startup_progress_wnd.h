// CStartupProgressWnd: the splash window over the main window while the engine
// starts: "About.Bmp" on white with a progress bar along the bottom. The owner
// sets m_nPercent and sends WM_COMMAND (0, 0); the window draws at once.
#pragma once

#include <cstdint>

#include "platform/ui/window.h"

class CStartupProgressWnd : public CWnd {
 public:
  CStartupProgressWnd() = default;
  ~CStartupProgressWnd() override;

  // A bordered popup over the owner's window rectangle, shown at once.
  BOOL Create(CWnd* owner);

  int32_t m_nPercent = 0;  // 0..100; out-of-range values are clamped when drawn

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DrawProgress();
};
