// The driver's input: on a window over a device of the town's two maps and the
// real ones (a host call swaps to them), a sequence of taps,
// drags, hardware keys, typed text, commands, passing time, message-box answers
// and host calls. Each step is delivered from whichever loop runs when its turn
// comes (the window's, the loop of a screen a step opened, or of a message box
// the input left up: its taps and keys then go to the box or are lost behind
// it), as a user's input is. After the run: the window still answers, and the files of the map it
// has open and the settings are whole. Input: the steps
// (tests/fuzz/input_reader.h).
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/window/navdlg.h"
#include "foundation/ini_settings.h"
#include "map/map_list.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/window_session.h"

namespace quen::fuzz {
namespace {

constexpr UINT kStep = WM_APP + 98;

// A hidden window that takes the next step each time a loop hands it its
// message. The next step is posted before this one runs, so that a step that
// opens a screen gets the following steps from the screen's own loop.
class Driver : public CWnd {
 public:
  Driver(WindowSession& session, InputReader& in, MessageBoxAnswers& answers)
      : m_session(session), m_in(in), m_answers(answers) {
    CreateEx(0, nullptr, u"driver", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    m_answers.LetUserAnswer(true);
    PostMessage(kStep);
  }
  ~Driver() override {
    m_answers.LetUserAnswer(false);
    DestroyWindow();
    // Keys held to the end are let go: the next run starts with none down.
    for (UINT key : m_held) quen::ui::KeyUp(key);
  }
  bool done() const { return m_done; }

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kStep) return CWnd::WindowProc(message, wParam, lParam);
    if (m_in.empty() || ++m_steps > 400) {
      // Out of input: a box still up is closed (as its close box answers),
      // then, as a host ends a session, the screens still open one by one,
      // each from the loop under it.
      m_answers.LetUserAnswer(false);
      if (++m_closing < 64 && CloseShownBox()) PostMessage(kStep);
      else if (m_closing < 64 && m_session.CloseRunningScreen()) PostMessage(kStep);
      else m_done = true;
      return 0;
    }
    PostMessage(kStep);
    Step();
    return 0;
  }

  POINT Point() {
    const LONG x = m_in.Byte(), y = m_in.Byte();
    return POINT{x * 240 / 256, y * 320 / 256};
  }

  // The window a command goes to: the screen running on top, else the window.
  CWnd* Target() {
    NavDlg* window = m_session.Window();
    if (!window) return nullptr;
    return window->m_pOpenDialog ? static_cast<CWnd*>(window->m_pOpenDialog) : window;
  }

  void Step() {
    switch (m_in.Choose(12)) {
      case 0: case 1: quen::ui::Tap(Point()); break;
      case 2: {  // a burst: taps queued before the first is handled, as a quick finger makes them
        for (size_t taps = 2 + m_in.Choose(3); taps > 0; --taps) quen::ui::Tap(Point());
        break;
      }
      case 3: {  // a drag of a few moves
        quen::ui::PressAt(Point());
        for (size_t moves = m_in.Choose(4); moves > 0; --moves) quen::ui::MoveTo(Point());
        quen::ui::ReleaseAt(Point());
        break;
      }
      case 4: {
        static constexpr UINT kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RETURN, VK_ESCAPE,
                                         VK_BACK, VK_SPACE, VK_F1, VK_PRIOR, VK_NEXT, '1', 'A'};
        const UINT key = kKeys[m_in.Choose(std::size(kKeys))];
        if (m_in.Choose(4) == 0) {
          quen::ui::KeyDown(key);  // held: its release comes later, or never
          m_held.insert(key);
        } else {
          quen::ui::PressKey(key);
          m_held.erase(key);
        }
        break;
      }
      case 5: {
        static const char16_t* kWords[] = {u"MAIN", u"SPRING", u"ELM", u"1", u"12345", u"Ä", u"B"};
        quen::ui::TypeText(m_in.Flag() ? std::u16string(kWords[m_in.Choose(std::size(kWords))]) : m_in.Text(12));
        break;
      }
      case 6: case 7: {
        // The commands of the bar and menus, and of the screens' buttons; with
        // a box up, the button is behind it: the tap there is lost.
        const UINT id = 1700 + m_in.Byte() % 200;
        if (quen::ui::ShownMessageBox()) quen::ui::Tap(Point());
        else if (CWnd* target = Target()) target->SendMessage(WM_COMMAND, id, 0);
        break;
      }
      case 8: case 9: FuzzDevice::Get().clock().Advance(50 * m_in.Byte()); break;
      default: HostCall(); break;
    }
  }

  // The calls a host makes while the user drives.
  void HostCall() {
    IQuen2* q = m_session.quen2;
    LONG r = 0;
    switch (m_in.Choose(8)) {
      case 0: q->ReturnToMainQuenloWindow(&r); break;
      case 1: {
        // The town's maps and the real ones.
        const auto& maps = FuzzDevice::Get().Maps();
        const std::u16string& map = maps[m_in.Choose(maps.size())];
        BSTR name = SysAllocString(map.c_str());
        q->SwapMaps(name, &r);
        SysFreeString(name);
        if (r == kQuenDone) m_map = map;
        break;
      }
      case 2: {
        const QUENAPIPOINT p = PlaceOnMap();
        q->CalculateRouteToCoordinates(p.Longitude, p.Latitude, nullptr, &r);
        break;
      }
      case 3: {
        const QUENAPIPOINT p = PlaceOnMap();
        q->ShowDesiredPosition(p.Longitude, p.Latitude, nullptr, &r);
        break;
      }
      case 4: q->ShowCurrentRoute(&r); break;
      case 5: {
        QUENAPIMAINSETTINGS s{};
        q->GetQuenloSettings(&s);
        s.CarManual = m_in.Choose(3);
        s.DayNight = m_in.Flag();
        q->SetQuenloSettings(&s);
        break;
      }
      case 6: q->CancelCurrentRoute(&r); break;
      default: q->SetViewState(m_in.Choose(3)); break;
    }
  }

  static bool CloseShownBox() {
    HWND box = quen::ui::ShownMessageBox();
    if (box) ::SendMessageW(box, WM_CLOSE, 0, 0);
    return box != nullptr;
  }

  // A place on the map the host last swapped to.
  QUENAPIPOINT PlaceOnMap() {
    const std::vector<fixture::GeoPoint> places = FuzzDevice::Get().Places(m_map);
    const fixture::GeoPoint& g = places[m_in.Choose(places.size())];
    return QUENAPIPOINT{g.longitude, g.latitude};
  }

  WindowSession& m_session;
  InputReader& m_in;
  MessageBoxAnswers& m_answers;
  std::u16string m_map = u"Town";
  std::set<UINT> m_held;
  int m_steps = 0;
  int m_closing = 0;
  bool m_done = false;
};

// The window still answers, and every map pair of the device open in the map
// list (the window's map objects) still has its files, with the road graph
// beside it.
void CheckDeviceWhole(WindowSession& session) {
  QUENAPIMAPINFO info{};
  if (session.quen2->GetCurrentMapInfo(&info) != S_OK) std::abort();
  SysFreeString(info.MapName);
  SysFreeString(info.MapLegend);
  const FuzzDevice& device = FuzzDevice::Get();
  for (int slot = 0; slot < kMapListSlots; ++slot) {
    const MapListEntry* entry = GetMapListEntry(slot);
    // Only this device's maps: other targets of the process keep their own open.
    if (!entry || entry->mapPath.IsEmpty() || entry->mapPath.Find(MapFolder(u"").c_str()) != 0) continue;
    const std::filesystem::path map = device.Path(entry->mapPath.str());
    for (const std::filesystem::path& file : {map, device.Path(entry->tabPath.str()), map.parent_path() / "WCE_A.DAT"})
      if (!std::filesystem::exists(file)) std::abort();  // a map in use was deleted
  }
}

void RunDriverInput(const uint8_t* data, size_t size) {
  FuzzDevice& device = FuzzDevice::Get();
  device.Enter();
  {
    InputReader in(data, size);
    MessageBoxAnswers answers(in, true);
    WindowSession session;
    {
      Driver driver(session, in, answers);
      for (int rounds = 0; !driver.done() && rounds < 1000; ++rounds) quen::ui::PumpMessages();
      session.Settle();
    }
    CheckDeviceWhole(session);
  }
  device.Leave();
}

// Each screen of the bar and the menus opened and tapped about in; the
// choose-map screen with its list, DELETE and the answer "yes".
std::vector<Input> DriverSeeds() {
  std::vector<Input> seeds;
  // Step bytes: 6 a command (1700 + the next byte), 0 a tap (x, y in 256ths of
  // the screen), 8 time passing (50 ms a unit), 4 a key (its index, then not
  // 0: pressed and released), 10 a host call; a box's answer is the byte that
  // follows the step that raised it (0 the first button, 3 left up).
  for (uint8_t command = 150; command < 175; ++command) {
    Input steps = {6, command};
    for (uint8_t i = 0; i < 12; ++i)
      steps.insert(steps.end(), {0, static_cast<uint8_t>(i * 21), static_cast<uint8_t>(i * 19)});
    steps.insert(steps.end(), {8, 40, 6, 133});  // then HOME (1833)
    seeds.push_back(steps);
  }
  // SWITCH_MAP (1859), a tap on the list, DELETE (1815) answered yes, then
  // SWITCH (to the map left chosen) and HOME.
  seeds.push_back({6, 159, 0, 120, 90, 6, 115, 0, 8, 10, 0, 120, 110, 6, 115, 0, 6, 133});
  // SWITCH (1810) given up by CANCEL (1811) before the screen has closed, then
  // the screen again: DELETE of the map it offers, answered yes.
  seeds.push_back({6, 159, 6, 110, 6, 111, 8, 2, 8, 2, 6, 159, 6, 115, 0, 0, 0});
  // DELETE's question left up (3): taps on the buttons behind it, SWITCH's
  // command (a tap there), Escape (4, key 5, pressed) answers no; then HOME.
  seeds.push_back({6, 159, 0, 120, 90, 6, 115, 3, 0, 11, 248, 0, 235, 248, 6, 110, 128, 248, 4, 5, 1, 6, 133});
  // The question left up while the host switches to the map it asks about
  // (10, SwapMaps 1, "Village"), then Enter (4, key 4) answers yes.
  seeds.push_back({6, 159, 0, 120, 90, 6, 115, 3, 10, 1, 1, 4, 4, 1, 8, 10, 6, 133});
  // On each real map (the host swaps to it: 10, 1, then its index): a route to
  // one of its places (10, 2, the place) and time passing on it, the map
  // cursor at another place (10, 3) taken with Enter (4, key 4), the maneuver
  // list (1853) tapped, the route shown (1854), the city and street search
  // (1863) typed into ("B") and tapped, each left by HOME (1833); then a route
  // to a third place.
  for (uint8_t map = 2; map < FuzzDevice::Get().Maps().size(); ++map) {
    seeds.push_back({10, 1, map, 10, 2, 1, 8, 20, 8, 20, 10, 3, 2, 4, 4, 1, 6, 133, 6, 153, 0, 120, 160, 6, 133,
                     6, 154, 8, 20, 6, 133, 6, 163, 5, 1, 6, 0, 120, 160, 6, 133, 10, 2, 3, 8, 40});
  }
  return seeds;
}

}  // namespace

QUEN_FUZZ_TARGET(driver_input, RunDriverInput, DriverSeeds);

}  // namespace quen::fuzz
