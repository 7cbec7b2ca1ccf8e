// What a host meets when it calls the module: a call from a worker thread
// (refused directly, served through a marshalled proxy, also from inside a
// modal screen), a start-up on a damaged map or without the settings (the
// choose-map screen closed by ReturnToMainQuenloWindow where someone could
// answer it, else failing at once; the destroy after it asking nobody), a
// second process on the same device, the map cursor screen of ShowDesiredPosition in
// car mode without a fix, a window destroyed from its creation event, the
// host's documented end while a worker still holds a proxy, and the calls that
// write on a disk that fails (the saved route through them too).
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "platform/base/textconv.h"
#include "platform/com/marshal.h"
#include "platform/fs/files.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "tests/host/host_command.h"
#include "tests/host/window_host_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/offscreen_user.h"
#include "tests/support/pseudo_terminal.h"

namespace {

using quen::fixture::GeoPoint;

// A BSTR that frees itself.
struct Text {
  explicit Text(const char16_t* s) : bstr(SysAllocString(s)) {}
  ~Text() { SysFreeString(bstr); }
  BSTR bstr;
};

void FreeRecord(QUENAPIROUTEINFO& r) {
  for (BSTR s : {r.Name, r.Comment, r.DestinationAddress.Zip, r.DestinationAddress.City,
                 r.DestinationAddress.Street, r.DestinationAddress.House})
    SysFreeString(s);
}

void FreeRecord(QUENAPIMANEUVERINFO& m) {
  for (SAFEARRAY* a : {m.ManeuverID, m.StreetName, m.Distance})
    if (a) SafeArrayDestroy(a);
}

bool SamePoint(double lon, double lat, const GeoPoint& p) {
  return std::abs(lon - p.longitude) < 1e-9 && std::abs(lat - p.latitude) < 1e-9;
}

// Whether a dialog runs modally (a screen waiting for its answer).
bool ScreenWaiting() {
  for (CDialog* dialog : quen::ui::FindWindows<CDialog>())
    if (dialog->m_hWnd && dialog->ContinueModal()) return true;
  return false;
}

// The host's timer: runs `tick` in whichever loop runs, until it answers true.
class HostTimer {
 public:
  explicit HostTimer(std::function<bool()> tick) {
    s_tick = std::move(tick);
    m_id = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
      if (s_tick && s_tick()) s_tick = nullptr;
    });
  }
  ~HostTimer() {
    KillTimer(nullptr, m_id);
    s_tick = nullptr;
  }

 private:
  static inline std::function<bool()> s_tick;
  UINT_PTR m_id;
};

class WindowHostCallsTest : public WindowHostTest {
 protected:
  void SetUp() override {
    WindowHostTest::SetUp();
    quen::test::MapPort(u"COM1:", root_.string() + "/no-such-port");  // car mode without a fix
  }
  GeoPoint Place(char place) const {
    const DotPoint at = device_.ascii.places.at(place);
    return quen::fixture::DotsToDegrees(device_.ascii.description, at.x, at.y);
  }
  QUENAPIMAPSTATE MapState(IQuen2* quen2) {
    QUENAPIMAPSTATE state{};
    EXPECT_EQ(quen2->GetCurrentMapState(&state), S_OK);
    return state;
  }

  // Runs `work` on a worker thread with the runtime initialised and the
  // object's IQuen marshalled to it, while this thread runs `loop`: its
  // message loop by default.
  void OnWorker(const std::function<void(IQuen*)>& work, const std::function<void()>& loop = {}) {
    IStream* stream = nullptr;
    ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IQuen, quen_, &stream), S_OK);
    std::atomic<bool> done{false};
    std::thread worker([&] {
      EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
      IQuen* proxy = nullptr;
      EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream, IID_IQuen, reinterpret_cast<void**>(&proxy)), S_OK);
      if (proxy) {
        work(proxy);
        proxy->Release();
      }
      CoUninitialize();
      done = true;
    });
    if (loop) loop();
    while (!done) {
      quen::ui::PumpMessages();
      std::this_thread::yield();
    }
    worker.join();
  }

  // Every file of the device folder with its bytes.
  std::map<std::string, std::string> DeviceFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  // A new object, as the next process makes it, with the test's log advised.
  void NewObject() {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(QUEN_PROGID, &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQuen, reinterpret_cast<void**>(&quen_)),
              S_OK);
    ASSERT_TRUE(quen::test::AdviseEventLog(quen_, log_));
  }

  bool IsPath(IQuen2* quen2) {
    QUENAPIROUTEINFO route{};
    EXPECT_EQ(quen2->GetRouteInfo(&route), S_OK);
    FreeRecord(route);
    return route.IsPath != VARIANT_FALSE;
  }

  LONG AddressBookCount(IQuen2* quen2) {
    QUENAPIADDRESSBOOKDATA book{};
    EXPECT_EQ(quen2->GetAddressBookList(&book), S_OK);
    for (SAFEARRAY* a : {book.Longitude, book.Latitude, book.ItemName})
      if (a) SafeArrayDestroy(a);
    return book.Count;
  }

  quen::fixture::WindowDevice device_;
};

TEST_F(WindowHostCallsTest, ACallFromAnotherThreadIsRefused) {
  device_ = quen::fixture::LayOutWindowDevice(options_);
  ASSERT_EQ(Create(), kQuenDone);
  IQuen2* quen2 = Quen2();
  const GeoPoint a = Place('a');
  std::thread worker([&] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Var result;
    EXPECT_EQ(quen_->CalculateRouteToCoordinates(a.longitude, a.latitude, nullptr, &result), RPC_E_WRONG_THREAD);
    EXPECT_EQ(result.vt, VT_EMPTY) << "nothing touched";
    QUENAPIMANEUVERINFO maneuvers{};
    EXPECT_EQ(quen2->GetManeuverInfo(&maneuvers), RPC_E_WRONG_THREAD);
    QUENAPIIMAGEREQUEST request{{a.longitude, a.latitude}, 100, 100, IMAGE_BMP, 10.0};
    QUENAPIIMAGEDATA image{};
    LONG error = 1;
    EXPECT_EQ(quen2->GetMapImage(&request, &image, &error), RPC_E_WRONG_THREAD);
    EXPECT_EQ(error, 1);
    std::vector<VARIANT> none;
    EXPECT_EQ(quen::com::InvokeByName(quen_, u"CancelCurrentRoute", none, nullptr), RPC_E_WRONG_THREAD);
    CoUninitialize();
  });
  worker.join();
  QUENAPIROUTEINFO route{};
  EXPECT_EQ(quen2->GetRouteInfo(&route), S_OK);
  EXPECT_EQ(route.IsPath, VARIANT_FALSE) << "no route was calculated";
  FreeRecord(route);
  quen2->Release();
}

TEST_F(WindowHostCallsTest, AMarshalledCallRoutesAndReadsItsRecords) {
  // From a round the corner at c to d: a route with a turn.
  options_.drawing =
      "a-------b-------c\n"
      "                |\n"
      "                |\n"
      "                d\n";
  options_.roads = {{"ab"}, {"bc"}, {"cd"}};
  options_.centreOn = 'a';
  device_ = quen::fixture::LayOutWindowDevice(options_);
  ASSERT_EQ(Create(), kQuenDone);
  const GeoPoint d = Place('d');
  LONG routed = 1;
  QUENAPIROUTEINFO route{};
  QUENAPIMANEUVERINFO maneuvers{};
  OnWorker([&](IQuen* proxy) {
    Text description(u"Worker");
    Var result;
    EXPECT_EQ(proxy->CalculateRouteToCoordinates(d.longitude, d.latitude, description.bstr, &result), S_OK);
    routed = result.lVal;
    IQuen2* proxy2 = nullptr;
    ASSERT_EQ(proxy->QueryInterface(IID_IQuen2, reinterpret_cast<void**>(&proxy2)), S_OK);
    EXPECT_EQ(proxy2->GetRouteInfo(&route), S_OK);
    EXPECT_EQ(proxy2->GetManeuverInfo(&maneuvers), S_OK);
    proxy2->Release();
  });
  EXPECT_EQ(routed, kQuenDone);
  EXPECT_EQ(route.IsPath, VARIANT_TRUE);
  EXPECT_GT(route.DistanceInMeters, 0);
  EXPECT_TRUE(SamePoint(route.FinishLongitude, route.FinishLatitude, d));
  EXPECT_GE(maneuvers.Count, 1);
  ASSERT_NE(maneuvers.StreetName, nullptr);
  EXPECT_EQ(maneuvers.StreetName->rgsabound[0].cElements, static_cast<ULONG>(maneuvers.Count));
  FreeRecord(route);
  FreeRecord(maneuvers);
}

// The host's thread sits in the map cursor screen's loop (ShowDesiredPosition)
// and serves the worker's calls there; the worker's ReturnToMainQuenloWindow
// ends the screen and so the host's call.
TEST_F(WindowHostCallsTest, AModalScreensLoopServesTheWorker) {
  device_ = quen::fixture::LayOutWindowDevice(options_);
  ASSERT_EQ(Create(), kQuenDone);
  const GeoPoint d = Place('d');
  bool shownToWorker = false;
  Var shown;
  OnWorker(
      [&](IQuen* proxy) {
        IQuen2* proxy2 = nullptr;
        ASSERT_EQ(proxy->QueryInterface(IID_IQuen2, reinterpret_cast<void**>(&proxy2)), S_OK);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!shownToWorker && std::chrono::steady_clock::now() < deadline) {
          const QUENAPIMAPSTATE state = MapState(proxy2);
          shownToWorker = SamePoint(state.Longitude, state.Latitude, d);
        }
        EXPECT_EQ(proxy->ReturnToMainQuenloWindow(), S_OK);
        proxy2->Release();
      },
      [&] {
        Text description(u"Here");
        EXPECT_EQ(quen_->ShowDesiredPosition(d.longitude, d.latitude, description.bstr, &shown), S_OK);
      });
  EXPECT_TRUE(shownToWorker) << "the screen, centred on the point, answered the worker";
  EXPECT_EQ(shown.lVal, kQuenDone);
}

// A start-up that fails, another map installed: on a damaged map, or with
// the settings file held by another process (an open of this one's stands for
// it), so that the defaults name no map. Where someone answers the display
// (the test says so; the host's timer answers a box with Escape and returns to
// the map as the user's CANCEL would) the choose-map screen waits inside the
// call; on the offscreen display that nobody drives, the call fails at once
// (the damaged map's other map, which opens, made current as a choice would:
// -10), and a line on standard error says why. The destroy that follows
// returns without a box and leaves every map's saved route as it was (the
// process read none of them back), and a process refused the settings writes
// nothing.
TEST_F(WindowHostCallsTest, AFailedStartUpWaitsOnlyForSomeoneWhoCanAnswer) {
  struct Case {
    const char* name;
    void (*spoil)(const quen::fixture::WindowDevice&);
    bool settingsHeld;
    LONG nobodyResult;
    const char* nobodyLine;
  };
  const char* otherMapChosen =
      "CreateQuenloWindow: the start-up failed (-10): the map \"Town\" did not open; nobody can choose a map on the "
      "offscreen display, so the first other map that opens, \"Village\", is the current map now: destroy the "
      "window and create it again to open it\n";
  const Case cases[] = {
      {"map cut short",
       [](const quen::fixture::WindowDevice& device) {
         const auto path = quen::fs::ResolveDevicePath(device.map.mapPath);
         ASSERT_TRUE(path);
         std::filesystem::resize_file(*path, std::filesystem::file_size(*path) / 2);
       },
       false, kQuenOtherMapChosen, otherMapChosen},
      {"no road graph",
       [](const quen::fixture::WindowDevice& device) {
         const auto path = quen::fs::ResolveDevicePath(device.mapFolder + u"\\WCE_A.DAT");
         ASSERT_TRUE(path);
         std::filesystem::remove(*path);
       },
       false, kQuenOtherMapChosen, otherMapChosen},
      {"settings held by another process", [](const quen::fixture::WindowDevice&) {}, true, kQuenWindowNotStarted,
       "CreateQuenloWindow: the start-up failed (-11): the settings file cannot be opened (error 36: another "
       "process on this device may hold it), so no map is named; nobody can choose a map on the offscreen display\n"},
  };
  bool first = true;
  for (const Case& c : cases) {
    for (const bool someone : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (someone ? ", someone answers" : ", nobody answers"));
      // A new process, as it were: the module unloaded lets the settings go
      // (the last case made another map current in them).
      if (!first) {
        TearDown();
        SetUp();
      }
      first = false;
      device_ = quen::fixture::LayOutWindowDevice(options_);
      const std::u16string village = quen::fixture::LayOutMapFolder(options_, u"Village").mapFolder;  // offered
      c.spoil(device_);
      HANDLE held = INVALID_HANDLE_VALUE;
      if (c.settingsHeld) {
        held = CreateFileW(u"\\Velmora\\Quenlo\\Quenlo.ini", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
      }
      log_.events.clear();
      std::optional<quen::test::OffscreenUser> user;
      if (someone) user.emplace();
      // The host's timer answers what waits (the only way a test of nobody
      // answering ends when something waits all the same).
      int returns = 0;
      HostTimer timer([&] {
        if (quen::ui::ShownMessageBox()) {
          quen::ui::PressKey(VK_ESCAPE);
        } else if (ScreenWaiting()) {
          ++returns;
          EXPECT_EQ(quen_->ReturnToMainQuenloWindow(), S_OK);
        }
        return false;
      });
      testing::internal::CaptureStderr();
      EXPECT_EQ(Create(), someone ? kQuenWindowNotStarted : c.nobodyResult);
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_EQ(returns, someone ? 1 : 0);
      EXPECT_EQ(said.find(c.nobodyLine) != std::string::npos, !someone) << said;
      quen::ui::PumpMessages();
      ASSERT_FALSE(log_.events.empty());
      EXPECT_EQ(log_.events.back(), someone || c.nobodyResult == kQuenWindowNotStarted ? "error -11" : "error -10");

      PutFile("Path.DAT", "not a route of any map");  // what the device's root holds of its own
      // A route saved by an earlier process on each map.
      std::vector<std::filesystem::path> savedRoutes;
      for (const std::u16string& folder : {device_.mapFolder, village}) {
        const auto path = quen::fs::ResolveDevicePath(folder + u"\\Path.DAT");
        ASSERT_TRUE(path);
        std::ofstream(*path, std::ios::binary) << "a route of " << path->parent_path().filename().string();
        savedRoutes.push_back(*path);
      }
      const std::map<std::string, std::string> files = DeviceFiles();
      quen::ui::ClearRecordedMessageBoxes();
      EXPECT_EQ(quen_->DestroyQuenloWindow(), S_OK);
      const std::vector<quen::ui::MessageBoxRecord> boxes = quen::ui::RecordedMessageBoxes();
      EXPECT_TRUE(boxes.empty()) << "a box in the destroy: " << quen::Utf16ToUtf8(boxes[0].caption + u" " + boxes[0].text);
      const std::map<std::string, std::string> after = DeviceFiles();
      for (const std::filesystem::path& route : savedRoutes)
        EXPECT_EQ(after.count(route.string()) ? after.at(route.string()) : "(deleted)", files.at(route.string()));
      if (c.settingsHeld) {
        EXPECT_TRUE(after == files) << "the process refused the settings wrote";
      }
      if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    }
  }
}

// A second process on the device this one runs on finds the settings file
// held: it runs on the defaults, which name no map, and its
// CreateQuenloWindow fails at once with -11 and says why, rather than wait on
// the offscreen display for a choice that nobody can make. The first
// process's settings stay as they were.
TEST_F(WindowHostCallsTest, ASecondProcessOnTheDeviceFailsAtOnce) {
  device_ = quen::fixture::LayOutWindowDevice(options_);
  quen::fixture::LayOutMapFolder(options_, u"Village");
  ASSERT_EQ(Create(), kQuenDone);
  const std::string settings = GetFile("Velmora/Quenlo/Quenlo.ini");
  ASSERT_FALSE(settings.empty());
  // No tap and no timer: a bound on the wait only keeps a failing test from hanging.
  const HostRun second = RunCommand("env -u QUENLO_DISPLAY timeout 60 " + Quoted(QUEN_HOST_PROGRAM) + " --device " +
                                    Quoted(root_.string()) + " call QuenDLL.Quen CreateQuenloWindow 0");
  EXPECT_EQ(second.code, 0) << second.output;
  EXPECT_NE(second.output.find("result: I4 -11\n"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("CreateQuenloWindow: the start-up failed (-11): the settings file cannot be opened "
                               "(error 36: another process on this device may hold it), so no map is named; nobody "
                               "can choose a map on the offscreen display\n"),
            std::string::npos)
      << second.output;
  EXPECT_EQ(GetFile("Velmora/Quenlo/Quenlo.ini"), settings);
}

TEST_F(WindowHostCallsTest, ShowingAPointKeepsTheCarAndTheStart) {
  device_ = quen::fixture::LayOutWindowDevice(options_);
  ASSERT_EQ(Create(), kQuenDone);
  IQuen2* quen2 = Quen2();
  const QUENAPIMAPSTATE before = MapState(quen2);
  const GeoPoint car{before.Longitude, before.Latitude};
  const GeoPoint d = Place('d');
  ASSERT_FALSE(SamePoint(car.longitude, car.latitude, d));
  bool shown = false;
  HostTimer timer([&] {
    const QUENAPIMAPSTATE state = MapState(quen2);
    if (!SamePoint(state.Longitude, state.Latitude, d)) return false;  // not open yet
    shown = true;
    return quen_->ReturnToMainQuenloWindow() == S_OK;
  });
  LONG result = 1;
  Text description(u"Here");
  ASSERT_EQ(quen2->ShowDesiredPosition(d.longitude, d.latitude, description.bstr, &result), S_OK);
  EXPECT_EQ(result, kQuenDone);
  EXPECT_TRUE(shown) << "the screen opens on the point";

  const QUENAPIMAPSTATE after = MapState(quen2);
  EXPECT_TRUE(SamePoint(after.Longitude, after.Latitude, car));
  QUENAPIPOINT position{};
  EXPECT_EQ(quen2->GetCurrentCarPosition(&position), S_OK);
  EXPECT_TRUE(SamePoint(position.Longitude, position.Latitude, car));
  const GeoPoint a = Place('a');
  EXPECT_EQ(quen2->CalculateRouteToCoordinates(a.longitude, a.latitude, description.bstr, &result), S_OK);
  ASSERT_EQ(result, kQuenDone);
  QUENAPIROUTEINFO route{};
  EXPECT_EQ(quen2->GetRouteInfo(&route), S_OK);
  EXPECT_TRUE(SamePoint(route.StartLongitude, route.StartLatitude, car)) << "the route starts at the car";
  FreeRecord(route);
  quen2->Release();
}

TEST_F(WindowHostCallsTest, AWindowDestroyedFromItsCreationEventIsNotThere) {
  device_ = quen::fixture::LayOutWindowDevice(options_);
  log_.onCreate = [&] { EXPECT_EQ(quen_->DestroyQuenloWindow(), S_OK); };
  EXPECT_EQ(Create(), kQuenWindowNotStarted);
  EXPECT_FALSE(IsWindow(log_.created));
  VARIANT_BOOL done = VARIANT_TRUE;
  EXPECT_EQ(quen_->ShowQuenloWindow(&done), S_OK);
  EXPECT_EQ(done, VARIANT_FALSE);
  log_.onCreate = nullptr;
  EXPECT_EQ(Create(), kQuenDone) << "the next creation starts the window";
  EXPECT_TRUE(IsWindowVisible(log_.created));
}

// The host's thread ends as "Writing a host" says (window destroyed, object
// released, CoUninitialize) while a worker holds a proxy: the object goes with
// the owner's apartment, the proxy answers RPC_E_DISCONNECTED, and once the
// worker lets go of it the module unloads (its settings file with it).
TEST_F(WindowHostCallsTest, AProxyOutlivingTheOwnersThreadLeavesNothingBehind) {
  device_ = quen::fixture::LayOutWindowDevice(options_);
  quen_->Release();
  quen_ = nullptr;
  std::promise<IStream*> marshalled;
  std::atomic<bool> workerHolds{false}, ownerGone{false};
  LONG created = 1;
  HRESULT before = E_FAIL, after = S_OK;
  std::thread owner([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CLSID clsid;
    IQuen* quen = nullptr;
    ASSERT_EQ(CLSIDFromProgID(QUEN_PROGID, &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQuen, reinterpret_cast<void**>(&quen)), S_OK);
    EXPECT_EQ(quen->CreateQuenloWindow(0, &created), S_OK);
    IStream* stream = nullptr;
    EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IQuen, quen, &stream), S_OK);
    marshalled.set_value(stream);
    while (!workerHolds) {
      quen::ui::PumpMessages();
      std::this_thread::yield();
    }
    EXPECT_EQ(quen->DestroyQuenloWindow(), S_OK);
    quen->Release();
    CoUninitialize();
  });
  std::thread worker([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    IQuen* proxy = nullptr;
    ASSERT_EQ(CoGetInterfaceAndReleaseStream(marshalled.get_future().get(), IID_IQuen, reinterpret_cast<void**>(&proxy)),
              S_OK);
    Var longitude, latitude;
    before = proxy->GetCurrentCarPosition(&longitude, &latitude);
    workerHolds = true;
    while (!ownerGone) std::this_thread::yield();
    after = proxy->GetCurrentCarPosition(&longitude, &latitude);
    proxy->Release();
    CoUninitialize();
  });
  owner.join();
  ownerGone = true;
  worker.join();
  EXPECT_EQ(created, kQuenDone);
  EXPECT_EQ(before, S_OK);
  EXPECT_EQ(after, RPC_E_DISCONNECTED);
  EXPECT_EQ(quen::com::LoadedModuleCount(), 0u) << "the object or its proxy kept the module";
}

// The calls that write, on a disk that takes nothing more: each says that its
// save failed in its result (a failing HRESULT where the call has no result
// code; the route and the close did what they were asked, and answer so) and
// in OnQuenloError -10 (a route request once for each file it could not
// write: the history and the saved route), and every file of the device
// keeps what it held. The close waits for nobody and says what it could not
// save, each once.
TEST_F(WindowHostCallsTest, ACallWhoseSaveFailsSaysSoAndTheFilesKeepWhatTheyHeld) {
  device_ = quen::fixture::LayOutWindowDevice(options_);
  ASSERT_EQ(Create(), kQuenDone);
  IQuen2* quen2 = Quen2();
  const GeoPoint a = Place('a'), d = Place('d');
  QUENAPIPOINT home{d.longitude, d.latitude};
  Text name(u"Home");
  ASSERT_EQ(quen2->AddItemToAddressBook(&home, name.bstr), S_OK);
  LONG result = 1;
  ASSERT_EQ(quen2->CalculateRouteToCoordinates(d.longitude, d.latitude, name.bstr, &result), S_OK);
  ASSERT_EQ(result, kQuenDone);
  const std::map<std::string, std::string> stored = DeviceFiles();

  struct Row {
    const char* call;
    std::function<HRESULT(LONG&)> make;
    HRESULT hr;
    LONG result;  // where the call has a result code
    size_t boxes;
    const char* said;
    size_t failures = 1;  // OnQuenloError -10
  };
  const Row rows[] = {
      {"IQuen2::AddItemToAddressBook", [&](LONG&) { return quen2->AddItemToAddressBook(&home, name.bstr); },
       STG_E_WRITEFAULT, 1, 0, ""},
      {"IQuen::AddItemToAddressBook",
       [&](LONG&) { return quen_->AddItemToAddressBook(home.Longitude, home.Latitude, name.bstr); }, STG_E_WRITEFAULT,
       1, 0, ""},
      {"SetQuenloSettings",
       [&](LONG&) {
         QUENAPIMAINSETTINGS settings{0, 0, 0, 0, 1, 1, 1, 1};
         return quen2->SetQuenloSettings(&settings);
       },
       STG_E_WRITEFAULT, 1, 1, ""},
      {"CalculateRouteToCoordinates",
       [&](LONG& r) { return quen2->CalculateRouteToCoordinates(a.longitude, a.latitude, name.bstr, &r); }, S_OK,
       kQuenDone, 0, "", 2},
      {"DestroyQuenloWindow", [&](LONG& r) { return quen2->DestroyQuenloWindow(&r); }, S_OK, kQuenDone, 0,
       "closing the window: SaveIni Error: Ini data are not saved... (error 37)\n"
       "closing the window: SaveLastPathForMap Error: Path data are not saved... (error 42)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    log_.events.clear();
    quen::ui::ClearRecordedMessageBoxes();
    LONG code = 1;
    HRESULT hr = S_OK;
    std::string said;
    {
      quen::test::FailingDisk disk;
      quen::test::StderrCapture stderrLines;
      hr = row.make(code);
      said = stderrLines.Take();
    }
    quen::ui::PumpMessages();
    EXPECT_EQ(hr, row.hr);
    EXPECT_EQ(code, row.result);
    EXPECT_EQ(log_.events, std::vector<std::string>(row.failures, "error -10"));
    EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), row.boxes);
    EXPECT_EQ(said, row.said);
    EXPECT_TRUE(DeviceFiles() == stored) << "a file changed";
  }
  EXPECT_EQ(Create(), kQuenDone) << "the disk takes files again";
  EXPECT_EQ(AddressBookCount(quen2), 1);
  quen2->Release();
}

// The saved route stays on disk from the start that read it until a save
// replaces it whole: a close, a last release or a switch that cannot write
// leaves every file as it was, a switch that fails keeps the route on the map,
// and the next start shows the route.
TEST_F(WindowHostCallsTest, TheSavedRouteOutlivesASaveThatFails) {
  static constexpr char kRouteNotSaved[] =
      "closing the window: SaveLastPathForMap Error: Path data are not saved... (error 42)\n";
  struct Row {
    const char* call;
    std::function<void(IQuen2*&)> make;  // on the failing disk; may let the object go
    std::vector<std::string> events;
    const char* said;
  };
  const Row rows[] = {
      {"DestroyQuenloWindow",
       [](IQuen2*& quen2) {
         LONG result = 1;
         EXPECT_EQ(quen2->DestroyQuenloWindow(&result), S_OK);
         EXPECT_EQ(result, kQuenDone);
       },
       {"error -10"},
       kRouteNotSaved},
      {"the last Release",
       [this](IQuen2*& quen2) {
         quen2->Release();
         quen2 = nullptr;
         EXPECT_EQ(std::exchange(quen_, nullptr)->Release(), 0u);
       },
       {},  // the host let the object go: standard error alone says it
       kRouteNotSaved},
      {"SwapMaps",
       [this](IQuen2*& quen2) {
         Text village(u"Village");
         LONG result = 1;
         EXPECT_EQ(quen2->SwapMaps(village.bstr, &result), S_OK);
         EXPECT_EQ(result, kQuenFailed);
         EXPECT_TRUE(IsPath(quen2)) << "the route stays on the map";
       },
       {"error -10", "error -10"},  // the route and the settings, each a save that failed
       ""},
  };
  bool first = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    device_ = quen::fixture::LayOutWindowDevice(options_);
    quen::fixture::LayOutMapFolder(options_, u"Village");
    const auto saved = quen::fs::ResolveDevicePath(device_.mapFolder + u"\\Path.DAT");
    ASSERT_TRUE(saved);
    // A route saved by an earlier start, which this one reads back.
    ASSERT_EQ(Create(), kQuenDone);
    IQuen2* quen2 = Quen2();
    const GeoPoint d = Place('d');
    Text name(u"Home");
    LONG result = 1;
    ASSERT_EQ(quen2->CalculateRouteToCoordinates(d.longitude, d.latitude, name.bstr, &result), S_OK);
    ASSERT_EQ(result, kQuenDone);
    ASSERT_EQ(quen2->DestroyQuenloWindow(&result), S_OK);
    ASSERT_TRUE(std::filesystem::exists(*saved));
    ASSERT_EQ(Create(), kQuenDone);
    ASSERT_TRUE(IsPath(quen2));
    const std::map<std::string, std::string> stored = DeviceFiles();
    EXPECT_EQ(stored.count(saved->string()), 1u) << "the start read the file and left it";

    log_.events.clear();
    std::string said;
    {
      quen::test::FailingDisk disk;
      quen::test::StderrCapture stderrLines;
      row.make(quen2);
      said = stderrLines.Take();
    }
    quen::ui::PumpMessages();
    EXPECT_EQ(log_.events, row.events);
    EXPECT_EQ(said, row.said);
    EXPECT_TRUE(DeviceFiles() == stored) << "a file changed";

    // The next start, by the same object or the next process's.
    if (quen2) {
      EXPECT_EQ(quen2->DestroyQuenloWindow(&result), S_OK);
    } else {
      NewObject();
      quen2 = Quen2();
    }
    EXPECT_EQ(Create(), kQuenDone);
    EXPECT_TRUE(IsPath(quen2)) << "the next start shows the route";
    quen2->Release();
  }
}

}  // namespace
