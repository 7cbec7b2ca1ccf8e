/*
 * Runs one demonstration drive. After preparation, Drive::Run creates the module's window, finds
 * the trip, starts the GPS simulator, waits for the car's fix, calculates the route and drives it,
 * each step only if the previous one succeeded; Finish then tears down. Waiting and driving run
 * the message loop with a host timer: OnTimer takes screenshots, polls for recalculated routes,
 * and posts the quit when the step's condition, its deadline or a closed window ends it. Module
 * events update the counters the timer reads. Only the first error goes into the report.
 */
#include "host/demo/drive.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "host/demo/device_setup.h"
#include "host/demo/drive_events.h"
#include "host/demo/gps_simulator_process.h"
#include "host/demo/gps_simulator_thread.h"
#include "host/demo/route_output.h"
#include "host/demo/screenshots.h"
#include "host/demo/speed_clock.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "platform/sound/sound.h"
#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"

namespace quen::demo {

namespace {

constexpr UINT kHostTimerMs = 100;       // the drive's own look at things, in simulated time
constexpr double kCarSettleSeconds = 2.0;  // ticks that place the car after its first fix
constexpr double kNearStartMetres = 300.0;
constexpr double kStartShotAfter = 1.5;    // the route drawn and guidance begun
constexpr double kAfterArrival = 3.0;      // the arrival prompt and screen run out
constexpr double kArrivalShotAfter = 1.2;  // three ticks
constexpr double kRoutePollSeconds = 1.0;

// Both numbers are passed to every format, so a format may use one or two fields; output beyond 95
// characters is cut.
std::string Format(const char* format, double a, double b = 0.0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string Position(const QUENAPIPOINT& p) { return Format("%.5f,%.5f", p.Longitude, p.Latitude); }

// The names the drive gives its pictures: "03-turn-left.png", the contact sheet, the route map.
bool IsDrivePicture(const std::string& name) {
  // A numbered picture needs two or more digits, a dash, and at least one character before ".png":
  // "03-a.png" matches, but "3-a.png" and "03-.png" do not.
  if (name == "contact-sheet.png" || name == "route-map.png") return true;
  size_t digits = 0;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
  return digits >= 2 && name.size() > digits + 5 && name[digits] == '-' &&
         name.compare(name.size() - 4, 4, ".png") == 0;
}

// Clocks stay alive for the process: a thread of the module may still be
// waiting on one when the drive puts the former clock back.
SpeedClock* KeptClock(double factor, SpeedClock::Pace pace) {
  // Neither the vector nor its clocks are ever freed, so every pointer handed out stays valid
  // until the process ends.
  static auto* clocks = new std::vector<std::unique_ptr<SpeedClock>>;
  clocks->push_back(std::make_unique<SpeedClock>(factor, pace));
  return clocks->back().get();
}

class Drive;
// Set only while RunLoop runs, so a timer call outside a loop does nothing.
Drive* g_drive = nullptr;  // the drive the host timer belongs to
void HostTimer(HWND, UINT, UINT_PTR, DWORD);

class Drive {
 public:
  Drive(const DriveOptions& options, std::ostream& out) : m_o(options), m_out(out), m_log(out) {}

  // A speed clock is made only when the speed is not 1 or the simulator runs in-process, and the
  // ScopedClock is dropped as Run returns. Finish runs whenever Prepare succeeded, even if a later
  // step failed.
  DriveReport Run() {
    const bool prepared = Prepare();
    // The simulator inside the drive goes by the window; quengps by real time.
    std::unique_ptr<ScopedClock> clock;
    if (prepared && (m_report.speed != 1.0 || m_o.simulatorInProcess)) {
      m_clock = KeptClock(m_report.speed,
                          m_o.simulatorInProcess ? SpeedClock::Pace::kWindow : SpeedClock::Pace::kRealTime);
      clock = std::make_unique<ScopedClock>(m_clock);
    }
    if (prepared) {
      quen::sound::SetPlaybackObserver([this](const quen::sound::PlaybackEvent& e) { m_log.OnSound(e); });
      CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      if (CreateWindow() && FindTrip() && StartSimulator() && WaitForCar() && CalculateRoute()) DriveRoute();
      Finish();
      CoUninitialize();
      quen::sound::SetPlaybackObserver(nullptr);
    }
    // ok reflects every recorded error, including those that Summarise adds.
    m_report.ok = m_report.error.empty();
    return m_report;
  }

  void OnTimer();

 private:
  enum class LoopEnd { Done, TimedOut, Closed };

  // Keeps only the first error in the report but logs each one; it returns false so that a step
  // can return Fail(...).
  bool Fail(const std::string& error) {
    if (m_report.error.empty()) m_report.error = error;
    m_log.Print("error", error);
    return false;
  }

  bool Prepare();
  bool CreateWindow();
  bool FindTrip();
  bool StartSimulator();
  bool WaitForCar();
  bool CalculateRoute();
  void DriveRoute();
  void Finish();

  LoopEnd RunLoop(std::function<bool()> done, double timeoutSeconds);
  void HandlePrompts(bool all);
  void PollRoute();
  void PrintManeuvers(const Maneuvers& m);
  void WriteRouteMap(const RouteFigures& route);
  void Summarise();

  const DriveOptions& m_o;
  std::ostream& m_out;
  DriveLog m_log;
  DriveReport m_report;
  MapFolder m_mapFolder;
  std::filesystem::path m_pictures;
  SpeedClock* m_clock = nullptr;
  std::filesystem::path m_port;  // the link to the simulator's terminal
  std::unique_ptr<Screenshots> m_shots;
  IQuen2* m_quen = nullptr;
  std::unique_ptr<DriveEvents> m_events;
  std::unique_ptr<GpsSimulator> m_gps;

  // The loop's state.
  std::function<bool()> m_done;
  // Negative means no deadline.
  double m_deadline = -1.0;
  bool m_quitPosted = false;
  LoopEnd m_end = LoopEnd::Done;
  bool m_closed = false;

  // What the events and the polls found.
  long m_gpsBytes = 0;
  // Simulated time of the receiver's first bytes; -1 until they arrive.
  double m_firstData = -1.0;
  int m_arrivals = 0;
  double m_arrivedAt = -1.0;
  bool m_arrivalShotWanted = false;
  bool m_routed = false;
  double m_routedAt = 0.0;
  std::chrono::steady_clock::time_point m_routedReal;
  bool m_startShotTaken = false;
  double m_lastPoll = 0.0;
  Maneuvers m_maneuvers;
  // Number of the last prompt whose starting screen was captured, so each prompt is captured at
  // most once.
  int m_capturedPrompt = 0;
  // Screens captured as prompts began, keyed by prompt number, kept until the prompt finishes.
  std::map<int, quen::imaging::Image> m_promptShots;
};

void HostTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_drive) g_drive->OnTimer();
}

// The device root is set before the registry reload and the module registration, so that both act
// on this device.
bool Drive::Prepare() {
  std::error_code ec;
  if (!std::filesystem::is_directory(m_o.device, ec)) return Fail("no device folder " + m_o.device.string());
  const std::filesystem::path device = std::filesystem::absolute(m_o.device, ec);
  quen::fs::SetDeviceRoot(device);
  quen::registry::Reload();
  std::string error;
  if (!m_o.module.empty()) {
    if (!RegisterModule(m_o.module, error)) return Fail(error);
  }
  const char* display = std::getenv("QUENLO_DISPLAY");
  m_report.live = display && std::strcmp(display, "sdl") == 0;
  // An explicit speed wins; otherwise it is 1 with the SDL display and 10 without, e.g. 10 when
  // QUENLO_DISPLAY is unset.
  m_report.speed = m_o.speed > 0 ? m_o.speed : (m_report.live ? 1.0 : 10.0);
  // Prompts are real sounds only at the real pace; faster they are listed.
  if (m_report.speed != 1.0 && quen::sound::ActiveBackend() != quen::sound::Backend::Silent)
    quen::sound::SelectBackend(quen::sound::Backend::Silent);

  m_report.map = m_o.map.empty() ? SettingsMapName() : m_o.map;
  const auto folder = FindMapFolder(m_report.map);
  if (!folder) return Fail("no map " + (m_report.map.empty() ? std::string("named in the settings") : m_report.map) +
                           " on the device");
  m_mapFolder = *folder;
  m_pictures = m_o.pictures.empty() ? device / "demo" / m_report.map : m_o.pictures;
  std::filesystem::create_directories(m_pictures, ec);
  if (ec) return Fail("cannot make " + m_pictures.string());
  // Pictures of an earlier drive would mix with this one's; other files stay.
  for (const auto& entry : std::filesystem::directory_iterator(m_pictures, ec)) {
    if (IsDrivePicture(entry.path().filename().string())) std::filesystem::remove(entry.path(), ec);
  }
  m_shots = std::make_unique<Screenshots>(m_pictures);
  m_port = device / "quengps-port";
  SettingsChange change;
  change.map = m_report.map;
  // Protocol code 1 is SiRF; any other value of the option gives 2, NMEA.
  change.protocol = m_o.protocol == "sirf" ? 1 : 2;
  change.portDevice = m_port.string();
  if (!ApplySettings(change, error)) return Fail(error);
  return true;
}

bool Drive::CreateWindow() {
  // The log's clock starts here, so event times count from the module's creation.
  m_log.StartClock();
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(QUEN_PROGID, &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQuen2, reinterpret_cast<void**>(&m_quen)))) {
    m_quen = nullptr;
    return Fail("QuenDLL.Quen is not registered on the device");
  }
  DriveEvents::Handlers h;
  // Only the first data event is logged, and its time starts the car's settling wait; later events
  // just add their byte counts.
  h.data = [this](LONG bytes) {
    if (m_gpsBytes == 0) {
      m_firstData = m_log.Now();
      m_log.Event("OnGetDataFromCOMPort", bytes, "the receiver's first bytes (" + std::to_string(bytes) + ")");
    }
    m_gpsBytes += bytes;
  };
  h.closed = [this] {
    m_log.Event("OnCloseMainQuenloWindow", 0, "");
    m_closed = true;
  };
  h.error = [this](LONG error) { m_log.Event("OnQuenloError", error, std::to_string(error)); };
  h.arrived = [this] {
    m_log.Event("OnYouHaveArrived", 0, "");
    ++m_arrivals;
    m_arrivedAt = m_log.Now();
    m_arrivalShotWanted = true;
  };
  h.created = [this](HWND window) {
    m_log.Event("OnCreateQuenloWindow", static_cast<long>(reinterpret_cast<intptr_t>(window)), "the window is made");
  };
  h.swapped = [this](const std::string& map) { m_log.Event("OnSwapMap", 0, map); };
  m_events = std::make_unique<DriveEvents>(std::move(h));
  if (!m_events->Advise(m_quen)) return Fail("the object offers no _IQuenEvents2");

  m_log.Print("start", "QuenDLL.Quen created; map " + m_report.map + Format(", speed %gx", m_report.speed));
  LONG result = 0;
  // Messages are pumped after the call so that the window's creation messages and events are
  // handled before the result is checked.
  m_quen->CreateQuenloWindow(0, &result);
  quen::ui::PumpMessages();
  m_log.Print("api", "CreateQuenloWindow: " + std::to_string(result));
  if (result != kQuenDone) return Fail("the window did not start (code " + std::to_string(result) + ")");
  // live is re-read from the display the window actually uses, replacing Prepare's guess from the
  // environment.
  m_report.live = quen::ui::CurrentDisplayKind() == quen::ui::DisplayKind::Sdl;
  return true;
}

bool Drive::FindTrip() {
  QUENAPIMAPINFO info{};
  m_quen->GetCurrentMapInfo(&info);
  const std::string legend = TakeText(info.MapLegend);
  TakeText(info.MapName);
  QUENAPIIDARRAY cities{}, streets{};
  LONG result = 0;
  // The ID arrays are fetched only for their counts in the log, and both are freed at once.
  m_quen->GetArrayOfCitiesID(&cities, &result);
  m_quen->GetArrayOfStreetsID(&streets, &result);
  quen::com::TakeVector<LONG>(cities.IDArray);
  quen::com::TakeVector<LONG>(streets.IDArray);
  m_log.Print("map", m_report.map + (legend.empty() ? "" : " (" + legend + ")") + ": " +
                         std::to_string(cities.Count) + " cities, " + std::to_string(streets.Count) + " streets");

  Trip trip = m_o.trip;
  std::string error;
  // A trip from the command line is used as given. Otherwise the table's trip for this map is
  // used, or else one is chosen on the map with the detour settings.
  if (trip.from.empty() || trip.to.empty()) {
    std::vector<KnownMapTrip> table;
    if (!ReadTripTable(m_o.trips, table, error)) return Fail(error);
    if (auto known = TripForMap(table, m_report.map)) {
      trip = *known;
    } else {
      TripChoice choice;
      choice.mapFolder = m_mapFolder.devicePath;
      choice.detourAfter = m_o.detourAfter;
      choice.detourSeconds = m_o.detourSeconds;
      if (!ChooseTrip(m_quen, choice, trip, error)) return Fail(error);
      m_log.Print("trip", "picked on the map: \"" + trip.from.Describe() + "\" to \"" + trip.to.Describe() + "\"");
    }
  }
  if (!FindPlace(m_quen, trip.from, m_report.from, error) || !FindPlace(m_quen, trip.to, m_report.to, error))
    return Fail(error);
  for (const Place* p : {&m_report.from, &m_report.to}) {
    m_log.Print(p == &m_report.from ? "start" : "address",
                "\"" + p->asked.Describe() + "\" found at " + Position(p->point) +
                    (p->found.empty() ? "" : ": " + p->found.Describe()));
  }
  return true;
}

bool Drive::StartSimulator() {
  SimulatorRequest request;
  request.mapFolder = m_mapFolder.path;
  request.mapDevicePath = m_mapFolder.devicePath;
  request.from = m_report.from.point;
  request.to = m_report.to.point;
  request.speed = m_report.speed;
  request.protocol = m_o.protocol;
  request.seed = m_o.seed;
  request.detourAfter = m_o.detourAfter;
  request.detourSeconds = m_o.detourSeconds;
  request.link = m_port;
  // The in-process simulator paces itself by the drive's clock, which Run always creates in that
  // mode.
  if (m_o.simulatorInProcess) m_gps = std::make_unique<GpsSimulatorThread>(m_clock);
  else m_gps = std::make_unique<GpsSimulatorProcess>(m_o.gpsSimulator);
  std::string error;
  if (!m_gps->Start(request, [this](const std::string& line) { m_log.Print("quengps", line); }, error))
    return Fail(error);
  m_log.Print("gps", std::string(m_o.simulatorInProcess ? "the simulator" : "quengps") + " writes " + m_o.protocol +
                         " into " + m_gps->terminalPath() + " (" + m_port.string() + ")");
  LONG result = 0;
  // The port is opened only after the simulator has started writing to the link; its result is
  // only logged.
  m_quen->OpenCOMPort(&result);
  m_log.Print("api", "OpenCOMPort: " + std::to_string(result));
  return true;
}

bool Drive::WaitForCar() {
  const LoopEnd end = RunLoop(
      [this] {
        // Not done until data has flowed for kCarSettleSeconds of simulated time; after that, done
        // once the car is within 300 m of the start.
        if (m_firstData < 0 || m_log.Now() - m_firstData < kCarSettleSeconds) return false;
        QUENAPIPOINT car{};
        m_quen->GetCurrentCarPosition(&car);
        // Without the position in the answer, the settled ticks have to do.
        return (car.Longitude == 0 && car.Latitude == 0) || DistanceMetres(car, m_report.from.point) < kNearStartMetres;
      },
      120.0);
  // A closed window returns false without recording an error, so the drive ends quietly.
  if (end == LoopEnd::Closed) return false;
  if (end == LoopEnd::TimedOut) return Fail("the car never reached its start: no fix from the simulator");
  QUENAPIPOINT car{};
  m_quen->GetCurrentCarPosition(&car);
  m_log.Print("gps", "the car is at " + Position(car));
  return true;
}

bool Drive::CalculateRoute() {
  // The destination goes in as the asked address, not the found point; the record frees its
  // strings when this step ends.
  AddressRecord to(m_report.to.asked);
  Bstr description("Demo: " + m_report.to.asked.Describe());
  LONG result = 0;
  m_quen->CalculateRouteToAddress(to.get(), description, &result);
  m_report.routeResult = result;
  m_log.Print("api", "CalculateRouteToAddress \"" + m_report.to.asked.Describe() + "\": " + std::to_string(result));
  if (result != kQuenDone) return Fail("no route to the destination (code " + std::to_string(result) + ")");
  const RouteFigures route = GetRouteFigures(m_quen);
  m_report.routeMetres = route.metres;
  m_report.routeSeconds = route.seconds;
  m_log.Print("route", RouteText(route));
  m_maneuvers = GetManeuvers(m_quen);
  m_report.routes.push_back({m_log.Now(), m_maneuvers});
  PrintManeuvers(m_maneuvers);
  WriteRouteMap(route);
  m_routed = true;
  // Route time, poll time and real time all start here, for the start shot, the polls and the
  // summary's durations.
  m_routedAt = m_lastPoll = m_log.Now();
  m_routedReal = std::chrono::steady_clock::now();
  return true;
}

void Drive::DriveRoute() {
  // A live drive has no deadline and its condition never holds, so only closing the window ends
  // it. Offscreen, it ends 3 s after the first arrival or at the time limit.
  const double limit = m_report.live ? -1.0 : m_o.timeLimit;
  const LoopEnd end = RunLoop(
      [this] { return !m_report.live && m_arrivals > 0 && m_log.Now() - m_arrivedAt >= kAfterArrival; }, limit);
  m_report.simulatedSeconds = m_log.Now() - m_routedAt;
  m_report.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_routedReal).count();
  if (end == LoopEnd::TimedOut) {
    // The screen as the drive gave up, to see where the car was left.
    m_shots->Take(m_log.Now(), "no arrival");
    QUENAPIPOINT car{};
    m_quen->GetCurrentCarPosition(&car);
    Fail(Format("no arrival within %.0f s of driving", m_o.timeLimit) + "; the car is at " + Position(car));
  }
}

void Drive::Finish() {
  // Remaining prompts are flushed first. The window is destroyed and the events unadvised before
  // the object is released, with messages pumped in between.
  HandlePrompts(true);
  if (m_quen) {
    m_report.totalSeconds = m_log.Now();
    LONG result = 0;
    m_quen->DestroyQuenloWindow(&result);
    quen::ui::PumpMessages();
    m_events->Unadvise();
    m_quen->Release();
    m_quen = nullptr;
    quen::ui::PumpMessages();
  }
  if (m_gps) m_report.simulatorStatus = m_gps->Stop();
  // A positive status fails the drive; zero or a negative status does not.
  if (m_report.simulatorStatus > 0) Fail("the simulator ended with status " + std::to_string(m_report.simulatorStatus));
  m_report.events = m_log.events();
  m_report.prompts = m_log.prompts();
  if (m_shots && !m_shots->shots().empty()) {
    const auto sheet = m_pictures / "contact-sheet.png";
    if (m_shots->Write(sheet)) m_report.contactSheet = sheet;
    else Fail("cannot write the pictures into " + m_pictures.string());
    for (const Shot& s : m_shots->shots())
      if (!s.file.empty()) m_report.screenshots.push_back(s.file);
  }
  Summarise();
}

Drive::LoopEnd Drive::RunLoop(std::function<bool()> done, double timeoutSeconds) {
  m_done = std::move(done);
  // A timeout of 0 or less means no deadline; e.g. 120 sets it 120 simulated seconds from now.
  m_deadline = timeoutSeconds > 0 ? m_log.Now() + timeoutSeconds : -1.0;
  m_quitPosted = false;
  m_end = LoopEnd::Done;
  g_drive = this;
  // A thread timer with a callback: every 100 ms, OnTimer runs inside the message loop until it
  // posts the quit.
  const UINT_PTR timer = SetTimer(nullptr, 0, kHostTimerMs, HostTimer);
  quen::ui::RunMessageLoop();
  KillTimer(nullptr, timer);
  g_drive = nullptr;
  // A quit that the drive did not post: the display's window was closed.
  if (!m_quitPosted) m_closed = true, m_end = LoopEnd::Closed;
  if (m_closed) m_log.Print("end", "the window was closed");
  return m_end;
}

void Drive::OnTimer() {
  // Prompts and shots are handled on every tick, even after the quit has been posted.
  HandlePrompts(false);
  const double now = m_log.Now();
  if (m_routed && !m_startShotTaken && now - m_routedAt >= kStartShotAfter) {
    m_startShotTaken = true;
    m_shots->Take(now, "start");
  }
  // After the arrival, once the window's ticks have drawn the map without the route.
  if (m_arrivalShotWanted && now - m_arrivedAt >= kArrivalShotAfter) {
    m_arrivalShotWanted = false;
    m_shots->Take(now, "arrival");
  }
  // Polls once per simulated second until the first arrival; route changes after that are not
  // counted.
  if (m_routed && m_arrivals == 0 && now - m_lastPoll >= kRoutePollSeconds) {
    m_lastPoll = now;
    PollRoute();
  }
  if (m_quitPosted) return;
  // A closed window takes precedence over the done condition, and the condition over the deadline;
  // the quit is posted at most once per loop.
  if (m_closed) {
    m_end = LoopEnd::Closed;
  } else if (m_done && m_done()) {
    m_end = LoopEnd::Done;
  } else if (m_deadline >= 0 && now > m_deadline) {
    m_end = LoopEnd::TimedOut;
  } else {
    return;
  }
  m_quitPosted = true;
  PostQuitMessage(0);
}

void Drive::HandlePrompts(bool all) {
  // The screen as each prompt begins; kept for the prompts said at a manoeuvre.
  const int started = m_log.PromptsStarted();
  // PromptsStarted is a running count, so a jump captures one screen for the newest prompt; others
  // that began since the last tick get none.
  if (started > m_capturedPrompt) {
    m_capturedPrompt = started;
    m_promptShots[started] = CaptureScreenImage();
  }
  // A finished prompt's screen becomes a shot unless the prompt says a distance; either way the
  // stored screen is dropped.
  for (Prompt& p : m_log.TakeFinishedPrompts(all)) {
    auto shot = m_promptShots.find(p.number);
    if (shot != m_promptShots.end() && !p.SaysDistance()) m_shots->Add(p.at, p.words, std::move(shot->second));
    if (shot != m_promptShots.end()) m_promptShots.erase(shot);
  }
}

void Drive::PollRoute() {
  Maneuvers now = GetManeuvers(m_quen);
  // A count of 0 or -1 is ignored, so a moment without a list is not a recalculation. Any
  // difference in count, ids, streets or distances counts as one.
  if (now.count <= 0 || now == m_maneuvers) return;
  ++m_report.recalculations;
  m_log.Print("route", "recalculated: " + RouteText(GetRouteFigures(m_quen)));
  PrintManeuvers(now);
  m_report.routes.push_back({m_log.Now(), now});
  m_maneuvers = std::move(now);
}

void Drive::PrintManeuvers(const Maneuvers& m) {
  for (const std::string& line : ManeuverLines(m)) m_log.Continue(line);
}

void Drive::WriteRouteMap(const RouteFigures& route) {
  // The route's ends, or the trip's where the module gives none.
  const bool ends = route.start.Longitude != 0 || route.finish.Longitude != 0;
  const auto file = m_pictures / "route-map.png";
  const RouteMap map = quen::demo::WriteRouteMap(m_quen, ends ? route.start : m_report.from.point,
                                                 ends ? route.finish : m_report.to.point, file);
  m_log.Print("api", "GetMapImage of the route: " + std::to_string(map.error) +
                         Format(", %.0f pixels square at %.1f m per pixel", map.pixels, map.scale));
  if (map.written) m_report.routeMap = file;
}

void Drive::Summarise() {
  const int errors = m_report.Count("OnQuenloError");
  m_out << "\n";
  if (m_arrivals > 0) {
    m_out << "Arrived after " << Format("%.0f s", m_report.simulatedSeconds) << " of driving in "
          << Format("%.1f s", m_report.realSeconds) << " (" << Format("%gx", m_report.speed) << " asked), "
          << m_report.prompts.size() << " prompts, " << m_report.recalculations << " recalculation"
          << (m_report.recalculations == 1 ? "" : "s") << ", " << errors << " error events.\n";
  }
  if (!m_report.screenshots.empty()) {
    m_out << m_report.screenshots.size() << " screenshots in " << m_pictures.string() << "\n";
  }
  if (!m_report.contactSheet.empty()) m_out << "contact sheet: " << m_report.contactSheet.string() << "\n";
  if (!m_report.routeMap.empty()) m_out << "route map:     " << m_report.routeMap.string() << "\n";
  // Offscreen, exactly one arrival and no error events are required; an earlier error is kept
  // rather than replaced by the arrival count.
  if (!m_report.live) {
    if (m_arrivals != 1 && m_report.error.empty())
      Fail("OnYouHaveArrived came " + std::to_string(m_arrivals) + " times");
    if (errors > 0) Fail(std::to_string(errors) + " error events");
  }
  m_out.flush();
}

}  // namespace

int DriveReport::Count(const std::string& event) const {
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [&](const LoggedEvent& e) { return e.name == event; }));
}

// The Drive lives only for this call; its report is returned by value.
DriveReport RunDrive(const DriveOptions& options, std::ostream& out) { return Drive(options, out).Run(); }

}  // namespace quen::demo
