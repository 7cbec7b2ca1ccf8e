#include <memory>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/shell/system_params.h"
#include "tests/platform/ui_test_util.h"

using quen::ui::test::RecordingWindow;
using quen::ui::test::UiTest;

namespace {

constexpr UINT kOpenChild = WM_APP + 10;
constexpr UINT kAct = WM_APP + 11;

// A screen-like dialog: counts its DestroyWindow calls and can open a child
// modally from a posted message, as the screens open theirs from a command.
class TestDialog : public CDialog {
 public:
  TestDialog(int level, std::vector<std::string>* log, CWnd* parent = nullptr)
      : CDialog(kEmptyDialogTemplate, parent), m_level(level), m_log(log) {}

  BOOL DestroyWindow() override {
    ++destroyCalls;
    if (m_log) m_log->push_back("destroy " + std::to_string(m_level));
    return CDialog::DestroyWindow();
  }

  std::function<void(TestDialog&)> onInit;
  std::function<void(TestDialog&)> onAct;
  std::function<std::unique_ptr<TestDialog>(TestDialog&)> makeChild;
  bool wantsAllKeys = false;
  int destroyCalls = 0;
  INT_PTR childResult = 0;
  std::vector<UINT> keys;
  TestDialog* child = nullptr;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (onInit) onInit(*this);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case kOpenChild: {
        std::unique_ptr<TestDialog> made = makeChild(*this);
        child = made.get();
        childResult = made->DoModal();
        child = nullptr;
        if (m_log) m_log->push_back("returned " + std::to_string(m_level + 1));
        return 0;
      }
      case kAct:
        if (onAct) onAct(*this);
        return 0;
      case WM_GETDLGCODE:
        if (wantsAllKeys) return DLGC_WANTALLKEYS;
        break;
      case WM_KEYDOWN:
        keys.push_back(static_cast<UINT>(wParam));
        return 0;
      default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }

 private:
  int m_level;
  std::vector<std::string>* m_log;
};

class UiDialogTest : public UiTest {};

TEST_F(UiDialogTest, ModalDialogsNestSixDeepAndAParentsCloseReachesTheOpenChildFirst) {
  std::vector<std::string> log;
  std::vector<TestDialog*> open;
  std::function<std::unique_ptr<TestDialog>(int)> make = [&](int level) {
    auto d = std::make_unique<TestDialog>(level, &log);
    d->onInit = [&, level](TestDialog& self) {
      open.push_back(&self);
      self.PostMessage(level < 6 ? kOpenChild : kAct);
    };
    d->makeChild = [&, level](TestDialog&) { return make(level + 1); };
    // The innermost one closes the outermost while all six run.
    d->onAct = [&](TestDialog&) { open.front()->SendMessage(WM_CLOSE); };
    return d;
  };
  std::unique_ptr<TestDialog> outer = make(1);
  EXPECT_EQ(outer->DoModal(), IDCANCEL);

  ASSERT_EQ(open.size(), 6u);
  EXPECT_EQ(log, (std::vector<std::string>{"destroy 6", "returned 6", "destroy 5", "returned 5", "destroy 4",
                                           "returned 4", "destroy 3", "returned 3", "destroy 2", "returned 2",
                                           "destroy 1"}));
  EXPECT_EQ(outer->destroyCalls, 1);
  EXPECT_EQ(outer->m_hWnd, nullptr);
}

TEST_F(UiDialogTest, DestroyWindowRunsOnceHoweverTheDialogIsClosed) {
  TestDialog dialog(1, nullptr);
  dialog.onInit = [](TestDialog& self) {
    self.PostMessage(WM_CLOSE);
    self.PostMessage(WM_CLOSE);
    self.PostMessage(WM_COMMAND, IDOK);
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);  // the closes are answered with IDCANCEL posted after it
  EXPECT_EQ(dialog.destroyCalls, 1);
  quen::ui::PumpMessages();  // what the closed dialog left queued goes nowhere
  EXPECT_EQ(dialog.destroyCalls, 1);
}

TEST_F(UiDialogTest, AModalDialogDisablesItsOwnerWhileItRuns) {
  RecordingWindow owner;
  ASSERT_TRUE(owner.Make());
  TestDialog dialog(1, nullptr, &owner);
  bool ownerEnabledInside = true;
  dialog.onInit = [&](TestDialog& self) {
    ownerEnabledInside = owner.IsWindowEnabled();
    self.EndDialog(17);
  };
  EXPECT_EQ(dialog.DoModal(), 17);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(CWnd::GetActiveWindow(), &owner);
}

TEST_F(UiDialogTest, EnterIsIdokUnlessTheDialogWantsAllKeys) {
  // Keys are pressed once the dialog runs and has the focus.
  TestDialog plain(1, nullptr);
  plain.onInit = [](TestDialog& self) { self.PostMessage(kAct); };
  plain.onAct = [](TestDialog&) { quen::ui::PressKey(VK_RETURN); };
  EXPECT_EQ(plain.DoModal(), IDOK);
  EXPECT_TRUE(plain.keys.empty());

  TestDialog screen(1, nullptr);
  screen.wantsAllKeys = true;
  screen.onInit = [](TestDialog& self) { self.PostMessage(kAct); };
  screen.onAct = [](TestDialog& self) {
    if (self.keys.empty()) {
      quen::ui::PressKey(VK_RETURN);
      self.PostMessage(kAct);
    } else {
      self.EndDialog(3);
    }
  };
  EXPECT_EQ(screen.DoModal(), 3);
  EXPECT_EQ(screen.keys, (std::vector<UINT>{VK_RETURN}));
}

TEST_F(UiDialogTest, AModelessDialogFillsTheAreaAboveTheInputPanelAndFollowsIt) {
  RecordingWindow::Seen none{};
  (void)none;
  class Screen : public CDialog {
   public:
    Screen() : CDialog(kEmptyDialogTemplate) {}
    std::vector<UINT> order;
    std::vector<CSize> sizes;

   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_CREATE || message == WM_INITDIALOG || message == WM_SETTINGCHANGE) order.push_back(message);
      if (message == WM_SIZE) sizes.emplace_back(LOWORD(lParam), HIWORD(lParam));
      return CDialog::WindowProc(message, wParam, lParam);
    }
  } screen;
  ASSERT_TRUE(screen.Create(kEmptyDialogTemplate));
  EXPECT_TRUE(screen.IsWindowVisible());
  EXPECT_EQ(screen.order, (std::vector<UINT>{WM_CREATE, WM_INITDIALOG}));
  CRect client;
  screen.GetClientRect(&client);
  const SIZE full = quen::gdi::ScreenSize();
  EXPECT_EQ(client.Size(), CSize(full));

  SIPINFO sip{};
  sip.cbSize = sizeof(SIPINFO);
  sip.fdwFlags = SIPF_ON;
  ASSERT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &sip, 0));
  screen.GetClientRect(&client);
  EXPECT_EQ(client.Height(), full.cy - quen::shell::kInputPanelHeight);
  EXPECT_EQ(screen.order.back(), WM_SETTINGCHANGE);
  EXPECT_EQ(screen.sizes.back(), CSize(full.cx, full.cy - quen::shell::kInputPanelHeight));
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(CRect(work), CRect(0, 0, full.cx, full.cy));  // the panel covers the work area, it does not shrink it
  sip.fdwFlags = 0;
  ASSERT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &sip, 0));
  screen.GetClientRect(&client);
  EXPECT_EQ(client.Size(), CSize(full));
  screen.DestroyWindow();
}

}  // namespace
