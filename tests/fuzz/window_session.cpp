/*
 * Builds one device for every fuzz run and puts its files back before each run, answers message
 * boxes from the input, and closes modal screens from inside their own loops. FuzzDevice lays the
 * device out once in a pristine folder. Enter copies into the live folder only the files that
 * differ in size or time, then points the file and registry roots there; Leave frees what the run
 * kept and points them back. WindowSession wraps its calls in ClosingScreens, where a hidden
 * Closer window posts looks and runs a timer that send the object back to its main window while a
 * dialog runs modally.
 */
#include "tests/fuzz/window_session.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "foundation/ini_settings.h"
#include "platform/base/cstring.h"
#include "platform/fs/files.h"
#include "platform/gdi/caches.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/real_map_folders.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/quen_event_log.h"
#include "tools/fixture/installation.h"

namespace quen::fuzz {

namespace fsys = std::filesystem;

// Joins with a backslash, so MapFolder(u"Village") is the install folder followed by \Village. The
// result is a device path, which ResolveDevicePath or Path turn into a Linux one.
std::u16string MapFolder(const std::u16string& name) {
  return std::u16string(fixture::kDefaultInstallFolder) + u"\\" + name;
}

// Made on the first call and never deleted, so every target in the program shares one laid-out
// device and one clock, and the layout work runs once.
FuzzDevice& FuzzDevice::Get() {
  static FuzzDevice* device = new FuzzDevice;
  return *device;
}

namespace {

// Places on streets of the real maps (longitude, latitude), the first a main square.
const std::vector<fixture::GeoPoint>& RealPlaces(const std::u16string& map) {
  // Function-local statics, built on first use and shared by later calls; an unknown map gets a
  // reference to the empty list rather than a temporary.
  static const std::vector<fixture::GeoPoint> monaco = {
      {7.4281, 43.7394}, {7.4230, 43.7352}, {7.4200, 43.7311}, {7.4155, 43.7285}, {7.4365, 43.7460}, {7.4197, 43.7392}};
  static const std::vector<fixture::GeoPoint> liechtenstein = {
      {9.5215, 47.1410}, {9.5086, 47.1651}, {9.5283, 47.1063}, {9.4990, 47.0664}, {9.5226, 47.2107}, {9.5250, 47.2386}};
  static const std::vector<fixture::GeoPoint> none;
  return map == u"Monaco" ? monaco : map == u"Liechtenstein" ? liechtenstein : none;
}

}  // namespace

// Lays the device out into m_pristine while it is the device root, with the registry reloaded so
// registry writes land there too. It then switches the root to DeviceFolder(). The live folder is
// filled only by Restore, on the first Enter.
FuzzDevice::FuzzDevice() : m_clock(std::make_unique<FuzzClock>()) {
  m_pristine = DeviceFolder() / "window-laid-out";
  m_live = DeviceFolder() / "window";
  // Without an error_code these calls throw on failure, unlike the overloads Restore uses.
  fsys::create_directories(m_pristine);
  quen::fs::SetDeviceRoot(m_pristine);
  quen::registry::Reload();
  const fixture::WindowDeviceOptions options = fixture::AddressTownWindowDevice(QUEN_SOURCE_DIR);
  m_town = fixture::LayOutWindowDevice(options);
  fixture::LayOutMapFolder(options, u"Village");
  // Town first, then Village, then each real map RealMapFolders yields, which is the order Maps()
  // promises.
  m_maps = {u"Town", u"Village"};
  // The real maps' files, built once for the program, beside the town.
  for (const RealMapFolder& real : RealMapFolders()) {
    // .value() needs the device path to resolve here before anything is copied.
    const fsys::path folder = quen::fs::ResolveDevicePath(MapFolder(real.name)).value();
    fsys::create_directories(folder);
    for (const auto& file : fsys::directory_iterator(real.files)) fsys::copy_file(file.path(), folder / file.path().filename());
    m_maps.push_back(real.name);
  }
  // The receiver's port is pointed at a name under the live folder that the layout never makes.
  quen::test::MapPort(u"COM1:", (m_live / "no-such-port").string());
  quen::fs::SetDeviceRoot(DeviceFolder());
  quen::registry::Reload();
}

std::vector<fixture::GeoPoint> FuzzDevice::Places(const std::u16string& map) const {
  // A map the device lacks gives an empty list, which Settings takes as keeping the town's centre.
  if (std::find(m_maps.begin(), m_maps.end(), map) == m_maps.end()) return {};
  if (map != u"Town" && map != u"Village") return RealPlaces(map);
  std::vector<fixture::GeoPoint> places;
  // The town's place b comes first as the centre, then every other lettered place in the order the
  // places map holds them. Village gets the town's places too. at('b') needs the town to have a b.
  places.push_back(fixture::DotsToDegrees(m_town.ascii.description, m_town.ascii.places.at('b').x,
                                          m_town.ascii.places.at('b').y));
  for (const auto& [name, at] : m_town.ascii.places)
    if (name != 'b') places.push_back(fixture::DotsToDegrees(m_town.ascii.description, at.x, at.y));
  return places;
}

// Puts back every file that a run changed, made or removed; files that are as
// they were (same size and time) are left alone, so a run costs what it touched.
void FuzzDevice::Restore() {
  // Every filesystem call below takes ec, so a failing entry does not throw; each loop stops at
  // its first iterator error instead.
  std::error_code ec;
  // Made on the first call, so the first pass has a folder to walk.
  fsys::create_directories(m_live, ec);
  for (auto it = fsys::recursive_directory_iterator(m_live, ec); it != fsys::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    const fsys::path original = m_pristine / fsys::relative(it->path(), m_live, ec);
    // An entry the pristine copy lacks, or one that is a file on one side and a folder on the
    // other, is removed whole. disable_recursion_pending keeps the iterator out of the folder just
    // removed.
    if (!fsys::exists(original, ec) || fsys::is_directory(original, ec) != it->is_directory(ec)) {
      fsys::remove_all(it->path(), ec);
      it.disable_recursion_pending();
    }
  }
  for (auto it = fsys::recursive_directory_iterator(m_pristine, ec); it != fsys::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    const fsys::path copy = m_live / fsys::relative(it->path(), m_pristine, ec);
    // The iterator visits a folder before its contents, so each folder exists before its files are
    // copied into it.
    if (it->is_directory(ec)) {
      fsys::create_directories(copy, ec);
      continue;
    }
    const auto time = fsys::last_write_time(it->path(), ec);
    // The same size and the same write time count as unchanged, so a file the run only read costs
    // no copy.
    if (fsys::exists(copy, ec) && fsys::file_size(copy, ec) == it->file_size(ec) &&
        fsys::last_write_time(copy, ec) == time)
      continue;
    // Adds owner read and write first, so a file the run made read-only can still be overwritten.
    fsys::permissions(copy, fsys::perms::owner_read | fsys::perms::owner_write, fsys::perm_options::add, ec);
    fsys::copy_file(it->path(), copy, fsys::copy_options::overwrite_existing, ec);
    // The pristine time is set on the copy, so the next Restore's comparison finds the file
    // unchanged.
    fsys::last_write_time(copy, time, ec);
  }
}

IniData FuzzDevice::Settings(const std::u16string& map) const {
  if (map == u"Town") return m_town.settings;
  IniData settings = m_town.settings;
  // MapName is zeroed whole first, so no character of the town's name outlasts a shorter name. At
  // most 255 characters are copied: u"Liechtenstein" fills 13 and leaves the rest zero.
  std::fill(std::begin(settings.MapName), std::end(settings.MapName), u'\0');
  std::copy_n(map.begin(), std::min<size_t>(map.size(), 255), settings.MapName);
  const std::vector<fixture::GeoPoint> places = Places(map);
  // The comma operator sets both coordinates under the one if. With no places, the town's centre
  // stays.
  if (!places.empty()) settings.CenterLongitude = places[0].longitude, settings.CenterLatitude = places[0].latitude;
  return settings;
}

void FuzzDevice::Enter(const std::u16string& startMap) {
  // Restore runs before the root moves to the live folder. The settings file is written after the
  // move, so it lands in the live copy, and only for maps other than Town, whose laid-out file
  // already names it.
  Restore();
  quen::fs::SetDeviceRoot(m_live);
  quen::registry::Reload();
  if (startMap != u"Town") fixture::WriteSettingsFile(Settings(startMap));
  // Settings state is dropped after the file is written, so the next read sees the new file. The
  // clock restarts before it is installed.
  quen::ResetSettingsState();
  m_clock->Restart();
  quen::SetClock(m_clock.get());
}

void FuzzDevice::Leave() {
  // Pending messages are handled while the run's clock and the live root are still current.
  quen::ui::PumpMessages();
  // Threads still at work (the sound thread) finish their turn on the run's clock.
  m_clock->Advance(0);
  // What the run made is freed within the run: libFuzzer runs an input again,
  // leak-checked, whenever its run left more allocated than it freed. So the
  // fonts kept for the next drawing go too, and each run starts without them.
  quen::gdi::ReleaseWrappersOfDeletedHandles();
  quen::gdi::ReleaseKeptFonts();
  quen::ui::ForgetClassesOfDeletedBrushes();
  quen::ui::ClearRecordedMessageBoxes();
  quen::ResetSettingsState();
  // Undoes Enter: the clock is removed, then the root and registry point back at DeviceFolder().
  quen::SetClock(nullptr);
  quen::fs::SetDeviceRoot(DeviceFolder());
  quen::registry::Reload();
}

void FuzzDevice::Put(const std::u16string& devicePath, const uint8_t* data, size_t size) {
  const fsys::path path = Path(devicePath);
  std::error_code ec;
  fsys::create_directories(path.parent_path(), ec);
  // "wb" truncates an existing file. A file that cannot be opened aborts the process, so the
  // failure shows as a crash and not as a run on the old file.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  // An empty input leaves a zero-length file.
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

fsys::path FuzzDevice::Path(const std::u16string& devicePath) const {
  std::string relative = CString(devicePath).ToUtf8();
  for (char& c : relative)
    if (c == '\\') c = '/';
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  return m_live / relative;
}

std::vector<uint8_t> FuzzDevice::Read(const std::u16string& devicePath) const {
  std::ifstream in(Path(devicePath), std::ios::binary);
  // A missing file leaves the stream failed, so the iterator range is empty and the result has no
  // bytes.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

MessageBoxAnswers::MessageBoxAnswers(InputReader& input, bool drawn) {
  auto answer = [this, &input](const quen::ui::MessageBoxRecord& box) {
    // Rows are indexed by the box's MB_TYPEMASK value, MB_OK through MB_RETRYCANCEL. Rows with
    // fewer than three buttons repeat one, so every choice maps to a button: MB_YESNO with choice
    // 2 answers IDYES.
    static constexpr int kButtons[][3] = {
        {IDOK, IDOK, IDOK},       {IDOK, IDCANCEL, IDOK},     {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},  {IDYES, IDNO, IDYES},       {IDRETRY, IDCANCEL, IDRETRY},
    };
    const UINT type = box.type & MB_TYPEMASK;
    // The lambda reads m_userAnswers through this at each box, so a LetUserAnswer call after
    // construction changes how many choices the input picks among.
    const size_t choice = input.Choose(m_userAnswers ? 4 : 3);
    if (choice == 3) return 0;  // left up: the next steps answer it, or not
    // Any type past the table's six rows is answered IDOK.
    return type < 6 ? kButtons[type][choice] : IDOK;
  };
  // Drawn boxes use the policy hook and the others the presenter hook; each takes the same lambda.
  if (drawn) {
    quen::ui::SetMessageBoxPolicy(answer);
  } else {
    quen::ui::SetMessageBoxPresenter(answer);
  }
}

MessageBoxAnswers::~MessageBoxAnswers() {
  // Both hooks are cleared, whichever one was set, so no later box calls a lambda whose input and
  // this are gone.
  quen::ui::SetMessageBoxPresenter(nullptr);
  quen::ui::SetMessageBoxPolicy(nullptr);
}

// A hidden window that, while a call runs, looks from every loop that handles
// its message for a dialog running modally and has the host close it.
class WindowSession::Closer : public CWnd {
 public:
  // Holds a reference to the session's quen pointer, not a copy. It is null when the closer is
  // built and again once the session releases the object, and the look checks for that.
  explicit Closer(IQuen*& quen) : m_quen(quen) {
    // A 1 by 1 popup without WS_VISIBLE: only the messages it receives matter.
    CreateEx(0, nullptr, u"closer", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
  }
  ~Closer() override { DestroyWindow(); }

  void Arm() {
    // Arm and Disarm nest. The 200 ms timer starts at the first Arm and stops when the count
    // returns to zero. Each Arm resets the budget to 4000 looks and posts one look at once.
    if (m_armed++ == 0) SetTimer(kTimer, 200);
    m_budget = 4000;
    PostMessage(kLook);
  }
  void Disarm() {
    if (--m_armed == 0) KillTimer(kTimer);
  }

 private:
  static constexpr UINT kLook = WM_APP + 97;
  static constexpr UINT_PTR kTimer = 97;

  // From the loop that handles it: the posted look follows a screen up at once
  // (one that opens another behind it); the timer finds one that opened after
  // the last look, once its loop waits (the test clock moves then).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const bool look = message == kLook || (message == WM_TIMER && wParam == kTimer);
    if (!look) return CWnd::WindowProc(message, wParam, lParam);
    // A look does nothing once disarmed, out of budget or with no modal dialog. Returning without
    // reposting ends the posted chain, and from then on only the timer looks.
    if (m_armed <= 0 || m_budget <= 0 || !WindowSession::ScreenRunning()) return 0;
    // Each close is followed by another posted look, so a screen that opens behind the closed one
    // is closed too. The budget caps the chain at 4000 looks per Arm.
    --m_budget;
    if (m_quen) m_quen->ReturnToMainQuenloWindow();
    PostMessage(kLook);
    return 0;
  }

  IQuen*& m_quen;
  int m_armed = 0;
  int m_budget = 0;
};

// Owns the event log that AdviseEventLog fills; PortBytesHeard reads it.
struct WindowSession::Sink {
  quen::test::QuenEventLog log;
};

// m_closer is made before the object exists, holding the reference to quen. A failed
// CreateQuenObject or QueryInterface aborts, because later calls need both interfaces.
WindowSession::WindowSession(LONG flag) : m_closer(std::make_unique<Closer>(quen)), m_sink(std::make_unique<Sink>()) {
  if (CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&quen)) != S_OK || !quen) std::abort();
  if (quen->QueryInterface(IID_IQuen2, reinterpret_cast<void**>(&quen2)) != S_OK) std::abort();
  quen::test::AdviseEventLog(quen, m_sink->log);
  // Creation runs under ClosingScreens, so a screen that start-up opens modally, such as the
  // choose-map screen of a failed start, is closed and the call returns. Its result lands in
  // created.
  ClosingScreens([&] { quen->CreateQuenloWindow(flag, &created); });
}

WindowSession::~WindowSession() {
  // Settle runs while the object still exists to close screens. The pointers are nulled before the
  // last pump, so a look handled then skips ReturnToMainQuenloWindow.
  Settle();
  if (quen2) quen2->Release();
  if (quen) quen->Release();
  quen = nullptr;
  quen2 = nullptr;
  quen::ui::PumpMessages();
}

// Reaches the main window by casting the interface to the module's CQuen, which needs quen to come
// from CreateQuenObject.
NavDlg* WindowSession::Window() const { return static_cast<CQuen*>(quen)->api().m_pMainWnd; }

void WindowSession::ClosingScreens(const std::function<void()>& call) {
  // Arm before and Disarm after, so in nested calls the timer runs until the outermost call
  // returns.
  m_closer->Arm();
  call();
  m_closer->Disarm();
}

bool WindowSession::ScreenRunning() {
  for (CWnd* w : quen::ui::AllWindows()) {
    auto* dialog = dynamic_cast<CDialog*>(w);
    // A dialog counts only while it has a window handle and ContinueModal says its modal loop goes
    // on.
    if (dialog && dialog->m_hWnd && dialog->ContinueModal()) return true;
  }
  return false;
}

bool WindowSession::CloseRunningScreen() {
  if (!ScreenRunning()) return false;
  // Asks the object once and returns true even if the screen is still up afterwards; the closing
  // itself happens in the screen's own loop.
  quen->ReturnToMainQuenloWindow();
  return true;
}

size_t WindowSession::PortBytesHeard() const { return m_sink->log.bytes.size(); }

void WindowSession::Settle() {
  // Pumping with the closer armed handles what is queued and closes any modal screen that those
  // messages open.
  ClosingScreens([] { quen::ui::PumpMessages(); });
}

}  // namespace quen::fuzz
