// The window framework's hooks into the layers below it.
#include <mutex>

#include "platform/shell/system_params.h"
#include "platform/ui/detail/display_backend.h"
#include "platform/ui/detail/framework.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input_panel.h"
#include "platform/ui/message_loop.h"

namespace quen::ui::detail {

void InstallMessageBoxPresenter();  // message_box_window.cpp

namespace {

// The input panel came up or went: full-screen windows take the area above it,
// then every top-level window hears of the change as the handheld's shell tells it.
void OnInputPanelChanged() {
  RECT desktop = quen::ui::VisibleDesktop();
  const bool uiThread = CurrentQueueIfAny() != nullptr;
  // The keyboard is there before any window hears of the change.
  if (uiThread) SyncInputPanelWindow();
  for (HWND top : TopLevelWindows()) {
    WindowState* w = Find(top);
    if (!w) {
      if (IsWindow(top)) PostMessageW(top, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
      continue;
    }
    if (w->fillsDesktop && !w->destroying && !EqualRect(&w->rect, &desktop)) {
      SetWindowPos(top, nullptr, desktop.left, desktop.top, RectWidth(desktop), RectHeight(desktop),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (!uiThread) return;
  for (HWND top : TopLevelWindows()) {
    if (Find(top)) SendMessageW(top, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
  }
}

bool ClientRectOf(HWND window, RECT* rect) {
  if (window && Find(window)) return GetClientRect(window, rect) != FALSE;
  RECT work{0, 0, 0, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  *rect = RECT{0, 0, RectWidth(work), RectHeight(work)};
  return true;
}

}  // namespace

void EnsureFrameworkInstalled() {
  static std::once_flag once;
  std::call_once(once, [] {
    InstallWindowDCs();
    quen::shell::SetInputPanelChangedHandler(OnInputPanelChanged);
    quen::shell::SetClientRectQuery(ClientRectOf);
    InstallMessageBoxPresenter();
    SelectDisplayFromEnvironment();
  });
}

}  // namespace quen::ui::detail
