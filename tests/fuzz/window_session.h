// What the targets over the whole module share: a device laid out once and put
// back before every run, the automation object with its window as a host makes
// it, message boxes answered from the input, and screens that a call runs
// modally closed from inside their own loop, as a host does with
// ReturnToMainQuenloWindow (the session counts as the display's user: the
// screens that wait for one open).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/interfaces/quendll.h"
#include "platform/sync/sync.h"
#include "tests/fuzz/fuzz_clock.h"
#include "tests/fuzz/input_reader.h"
#include "tests/support/offscreen_user.h"
#include "tools/fixture/window_device.h"

class NavDlg;

namespace quen::fuzz {

// The device of a run: the address town ("Town", the settings' map), a second
// map folder of it ("Village") and the sample device's real maps ("Monaco",
// "Liechtenstein", where they could be built), the sample interface and voice
// files, and the receiver's port mapped to nowhere. Laid out once in a folder
// of its own; every run starts on the files as they were laid out.
class FuzzDevice {
 public:
  static FuzzDevice& Get();
  const std::filesystem::path& root() const { return m_live; }
  const fixture::WindowDevice& town() const { return m_town; }
  // The maps of the device, the town first.
  const std::vector<std::u16string>& Maps() const { return m_maps; }
  // Places on a map, in degrees: on streets of the map, the first near its
  // middle (the town's b, a main square of the real ones); empty for a map the
  // device does not have.
  std::vector<fixture::GeoPoint> Places(const std::u16string& map) const;
  // The settings a run starting on `map` has: the town's, naming the map, at
  // its first place.
  IniData Settings(const std::u16string& map) const;
  // Makes the device the current root, its files as laid out, the settings
  // those of `startMap`, the settings state forgotten and the run's clock
  // installed at its start; Leave undoes it.
  void Enter(const std::u16string& startMap = u"Town");
  void Leave();
  // Replaces a device file ("\\Velmora\\Quenlo\\Town\\WCE_A.MAP") for this run.
  void Put(const std::u16string& devicePath, const uint8_t* data, size_t size);
  // A device file's Linux path, and its bytes as the run left them (empty when
  // it is missing).
  std::filesystem::path Path(const std::u16string& devicePath) const;
  std::vector<uint8_t> Read(const std::u16string& devicePath) const;
  FuzzClock& clock() { return *m_clock; }

 private:
  FuzzDevice();
  void Restore();

  std::filesystem::path m_pristine, m_live;
  fixture::WindowDevice m_town;
  std::vector<std::u16string> m_maps;
  std::unique_ptr<FuzzClock> m_clock;
};

// Answers the message boxes of a run from the input (one of the box's buttons),
// without printing them. Drawn, the boxes come up as on the display and are
// answered there; while the user is let answer (LetUserAnswer), the input may
// also leave a box up for the taps and keys that follow.
class MessageBoxAnswers {
 public:
  explicit MessageBoxAnswers(InputReader& input, bool drawn = false);
  ~MessageBoxAnswers();
  void LetUserAnswer(bool let) { m_userAnswers = let; }

 private:
  bool m_userAnswers = false;
};

// The object made by its class factory, its event sinks advised and its
// window created with `flag`; released (its window with it) at the end.
class WindowSession {
 public:
  explicit WindowSession(LONG flag = 0);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  IQuen* quen = nullptr;
  IQuen2* quen2 = nullptr;
  LONG created = 1;  // CreateQuenloWindow's result
  NavDlg* Window() const;
  // Runs `call`; a screen it opens modally is closed from inside its loop
  // through ReturnToMainQuenloWindow, as a host's timer would.
  void ClosingScreens(const std::function<void()>& call);
  // Closes what is open and handles what is waiting.
  void Settle();
  // Whether a dialog runs modally (a screen, the choose-map screen of a failed
  // start-up), and the host's word to close it; false when none runs.
  static bool ScreenRunning();
  bool CloseRunningScreen();
  // Bytes of the GPS port the host has heard of (OnGetDataFromCOMPort).
  size_t PortBytesHeard() const;

 private:
  class Closer;
  // The session answers the screens that wait for a person (its closer, the
  // input's taps): they open as on a display someone taps.
  quen::test::OffscreenUser m_user;
  std::unique_ptr<Closer> m_closer;
  struct Sink;
  std::unique_ptr<Sink> m_sink;
};

// The device's map folder of `name` ("Town", "Village") as a device path.
std::u16string MapFolder(const std::u16string& name);

}  // namespace quen::fuzz
