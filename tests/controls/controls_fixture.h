// The controls' tests: a device with the sample skin (and a few elements of the
// tests' own) loaded, and a parent window that records what its controls tell it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/interface/interface_data.h"
#include "platform/ui/display.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "tests/platform/ui_test_util.h"
#include "tools/fixture/installation.h"
#include "tools/skin/skin_writer.h"

namespace quen::controls::test {

constexpr char16_t kInterfaceFolder[] = u"\\Velmora\\Quenlo\\COMMON\\INTERFACE";

// Skin colours of the sample skin (data/skin/quenlo.skin) as COLORREF values.
constexpr COLORREF kNormalFill = RGB(0x28, 0x50, 0xA0);
constexpr COLORREF kPressedFill = RGB(0x18, 0x30, 0x70);
constexpr COLORREF kDisabledFill = RGB(0x70, 0x78, 0x88);
constexpr COLORREF kNormalCaption = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kPressedCaption = RGB(0xFF, 0xFF, 0x60);

// The parent of the controls under test: records, in order, the commands that
// reach its own handling (what a control reflects to itself does not) and the
// private messages (1225 to 1233) it receives.
class Owner : public CWnd {
 public:
  struct Heard {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Heard> heard;
  // Called on each recorded message, while it is being handled.
  std::function<void(const Heard&)> onHeard;

  bool Make(RECT rect = RECT{0, 0, 240, 320}) {
    return CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, rect, nullptr, 0) != FALSE;
  }
  int Count(UINT message) const {
    return static_cast<int>(
        std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.message == message; }));
  }

 protected:
  void Record(UINT message, WPARAM wParam, LPARAM lParam) {
    heard.push_back(Heard{message, wParam, lParam});
    if (onHeard) onHeard(heard.back());
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= 1225 && message <= 1233) Record(message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    m_commandControl = lParam;
    return CWnd::OnCommand(wParam, lParam);
  }
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    if (!extra) Record(WM_COMMAND, MAKEWPARAM(id, code), m_commandControl);
    return CWnd::OnCmdMsg(id, code, extra, info);
  }

 private:
  LPARAM m_commandControl = 0;
};

class ControlsTest : public quen::ui::test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    fixture::Installation inst;
    inst.maps = {u"Map"};
    ASSERT_TRUE(fixture::LayOutInstallation(inst));
    ASSERT_TRUE(fixture::CopyIntoDevice(std::string(QUEN_SOURCE_DIR) + "/data/QuenloMSG.Inf",
                                        std::u16string(kInterfaceFolder) + u"\\QuenloMSG.Inf"));
    skin::SkinDescription skin = skin::LoadSkinDescription(skin::SampleSkinDescription(QUEN_SOURCE_DIR));
    AdjustSkin(skin);
    skin::WriteInterfaceSkin(skin, kInterfaceFolder);
    ASSERT_TRUE(LoadAllInterfaceResources(nullptr));
    ASSERT_TRUE(owner.Make());
  }
  void TearDown() override {
    UiTest::TearDown();
    FreeInterfaceData();
  }
  // Tests add elements of their own to the sample skin here.
  virtual void AdjustSkin(skin::SkinDescription&) {}

  static void Pump() {
    for (int i = 0; i < 20; ++i) quen::ui::PumpMessages();
  }
  // Every pixel of the window's client area that has `colour`, as a box (empty when none).
  static RECT InkBox(const CWnd& window, COLORREF colour) {
    RECT client;
    window.GetClientRect(&client);
    RECT box{client.right, client.bottom, -1, -1};
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) {
        if (quen::ui::WindowPixel(&window, x, y) != colour) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
    return box;
  }

  fixture::TemporaryDevice device;
  Owner owner;
};

}  // namespace quen::controls::test
