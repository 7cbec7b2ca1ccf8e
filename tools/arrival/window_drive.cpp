#include "tools/arrival/window_drive.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "app/interfaces/quendll.h"
#include "host/demo/device_setup.h"
#include "host/demo/drive_events.h"
#include "host/demo/speed_clock.h"
#include "platform/base/textconv.h"
#include "platform/com/bstr.h"
#include "platform/fs/files.h"
#include "platform/ui/message_loop.h"
#include "tools/arrival/drive_clock.h"
#include "tools/arrival/receiver_feed.h"
#include "tools/gpssim/pseudo_terminal.h"

namespace quen::arrival {
namespace {

constexpr double kTickSeconds = 0.4;  // the window's navigation timer
constexpr int kAskAtTick = 5;         // the host asks for the route two seconds in
// The 3-D view pauses this long with the arrival's prompt before the host hears of it.
constexpr double kArrivalPause = 2.0;

// Clocks stay alive for the process: a thread of the module may still be
// waiting on one when the drive puts the former clock back.
windowtest::DriveClock* KeptClock() {
  static auto* clocks = new std::vector<std::unique_ptr<windowtest::DriveClock>>;
  clocks->push_back(std::make_unique<windowtest::DriveClock>());
  return clocks->back().get();
}

void AskForRoute(IQuen2* quen, const WindowDrive& drive, DriveOutcome& outcome) {
  quen::com::Bstr description(std::u16string_view(u"Destination"));
  LONG result = 0;
  quen->CalculateRouteToCoordinates(drive.toLongitude, drive.toLatitude, description, &result);
  outcome.routed = result == kQuenDone;
}

// The processor time of the calling thread, in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Tick by tick on the drive's clock: the epochs due by a tick written and read
// before it.
void DriveStepped(IQuen2* quen, const WindowDrive& drive, int master, const size_t& heard,
                  windowtest::DriveClock& clock, DriveOutcome& outcome) {
  windowtest::ReceiverFeed receiver(master, std::make_unique<gpssim::ListedEpochs>(drive.epochs),
                                    [&heard] { return heard; }, drive.protocol);
  double seconds = 0.0;
  for (int tick = 0; outcome.arrivals == 0 && receiver.More(); ++tick) {
    seconds += kTickSeconds;
    if (!receiver.FeedUntil(seconds - drive.phase)) {
      outcome.error = "the window's receiver did not read the epochs";
      return;
    }
    clock.Advance(static_cast<DWORD>(kTickSeconds * 1000.0));
    const double before = ThreadSeconds();
    quen::ui::PumpMessages();
    outcome.tickSeconds += ThreadSeconds() - before;
    ++outcome.ticks;
    if (tick == kAskAtTick) AskForRoute(quen, drive, outcome);
    if (outcome.arrivals > 0) outcome.arrivedAt = seconds;
  }
}

// At the real pace: the receiver writes each epoch at its time, and the
// window ticks on the real clock.
void DriveAtRealTime(IQuen2* quen, const WindowDrive& drive, int master, DriveOutcome& outcome) {
  gpssim::StreamThread stream(
      master,
      std::make_unique<gpssim::EpochChunks>(std::make_unique<gpssim::ListedEpochs>(drive.epochs), drive.protocol),
      1.0);
  const auto start = std::chrono::steady_clock::now();
  const double end = drive.epochs.back().utc - drive.epochs.front().utc + 1.0;
  bool asked = false;
  for (double seconds = 0.0; seconds < end && outcome.arrivals == 0;) {
    quen::ui::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!asked && seconds >= (kAskAtTick + 1) * kTickSeconds) {
      asked = true;
      AskForRoute(quen, drive, outcome);
    }
    if (outcome.arrivals > 0) outcome.arrivedAt = seconds - kArrivalPause;
  }
  stream.Stop();
  stream.Join();
}

}  // namespace

DriveOutcome DriveThroughWindow(const WindowDrive& drive) {
  DriveOutcome outcome;
  if (drive.epochs.empty()) {
    outcome.error = "no epochs";
    return outcome;
  }
  gpssim::PseudoTerminal port;
  if (!port.ok()) {
    outcome.error = port.error();
    return outcome;
  }
  demo::SettingsChange change;
  change.map = drive.map;
  change.protocol = drive.protocol == gpssim::Protocol::kSirf ? 1 : 2;
  change.portDevice = port.slavePath();
  if (!demo::ApplySettings(change, outcome.error)) return outcome;

  // No route kept from the drive before.
  DeleteFileW((u"\\Maps\\" + quen::Utf8ToUtf16(drive.map) + u"\\Path.DAT").c_str());
  windowtest::DriveClock* clock = KeptClock();
  std::optional<demo::ScopedClock> installed;
  if (!drive.realTime) installed.emplace(clock);
  IQuen2* quen = nullptr;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(QUEN_PROGID, &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQuen2, reinterpret_cast<void**>(&quen)))) {
    outcome.error = "QuenDLL.Quen is not registered on the device";
    return outcome;
  }
  size_t heard = 0;
  demo::DriveEvents::Handlers handlers;
  handlers.data = [&heard](LONG bytes) { heard += static_cast<size_t>(std::max<LONG>(bytes, 0)); };
  handlers.arrived = [&outcome] { ++outcome.arrivals; };
  demo::DriveEvents events(std::move(handlers));
  if (!events.Advise(quen)) outcome.error = "the object offers no _IQuenEvents2";
  LONG result = 0;
  if (outcome.error.empty()) {
    quen->CreateQuenloWindow(0, &result);
    if (result != kQuenDone) outcome.error = "the window did not start (" + std::to_string(result) + ")";
  }
  if (outcome.error.empty()) {
    // The 3-D view announces the arrival without the locate screen, which
    // would stand open until its idle time had passed on the drive's clock.
    quen->SetViewState(1);
    if (drive.realTime) {
      DriveAtRealTime(quen, drive, port.master(), outcome);
    } else {
      DriveStepped(quen, drive, port.master(), heard, *clock, outcome);
    }
    quen->DestroyQuenloWindow(&result);
    quen::ui::PumpMessages();
  }
  events.Unadvise();
  quen->Release();
  quen::ui::PumpMessages();
  return outcome;
}

}  // namespace quen::arrival
