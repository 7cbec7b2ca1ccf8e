// Drives the address search screen that the window's next command opens: the
// steps run one after the other inside its modal loop, each once the previous
// one's effects were handled; typed letters go in as the user types them.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/window/navdlg.h"
#include "foundation/work_area.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "screens/address/address_screens.h"

namespace quen::windowtest {

class AddressScreenSteps : public CWnd {
 public:
  using Step = std::function<void(AddressSearchDlg&)>;
  AddressScreenSteps(NavDlg& window, std::vector<Step> steps) : m_window(window), m_steps(std::move(steps)) {
    CreateEx(0, nullptr, u"steps", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    PostMessage(kStepMessage);
  }
  ~AddressScreenSteps() override { DestroyWindow(); }
  size_t done = 0;

  // Typed into the search field, with the input panel up as the user would have it.
  static void Type(AddressSearchDlg& screen, const std::u16string& text) {
    if (!IsInputPanelVisible()) ShowInputPanel(true, screen.m_hWnd);
    screen.m_search.SetFocus();
    quen::ui::TypeText(text);
  }
  static void Tap(CStdButton& button) { quen::ui::TapWindow(&button); }

 private:
  static constexpr UINT kStepMessage = WM_APP + 43;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kStepMessage) return CWnd::WindowProc(message, wParam, lParam);
    quen::ui::PumpMessages();
    auto* screen = dynamic_cast<AddressSearchDlg*>(m_window.m_pOpenDialog);
    if (!screen || !screen->m_hWnd || !screen->ContinueModal() || done >= m_steps.size()) return 0;
    m_steps[done++](*screen);
    PostMessage(kStepMessage);
    return 0;
  }
  NavDlg& m_window;
  std::vector<Step> m_steps;
};

}  // namespace quen::windowtest
