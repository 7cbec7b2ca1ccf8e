#include "app/window/startup_progress.h"

StartupProgress::StartupProgress(CWnd*) {}

StartupProgress::~StartupProgress() { Close(); }

void StartupProgress::Step(int) {}

void StartupProgress::Close() { m_pWindow = nullptr; }
