// The progress window over the main window while it starts: made at the
// start, stepped from 0 to 100, gone at the end or when the start-up stops.
#pragma once

class CWnd;
class CStartupProgressWnd;

class StartupProgress {
 public:
  explicit StartupProgress(CWnd* owner);
  ~StartupProgress();
  StartupProgress(const StartupProgress&) = delete;
  StartupProgress& operator=(const StartupProgress&) = delete;

  // Sets the percent and has the window repaint at once.
  void Step(int percent);
  // Deletes the window (also done when the object goes).
  void Close();

 private:
  CStartupProgressWnd* m_pWindow = nullptr;
};
