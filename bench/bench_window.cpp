// The navigation window's figures: the start-up from the start of a process to
// the first painted frame of the map, through the module loaded as a host
// loads it, on the sample devices (Monaco, Liechtenstein), one full repaint of the window at 240 x 320 and 480 x 640, a 480 x 640 map
// image as a host asks for it (GetMapImage: the view's canvas rendered for the
// image, the pixels converted and encoded) with the window's next tick, which
// draws what the image left owed to the window, and the
// start of a program of ours (the host printing its usage), which is mostly the
// loading of its shared libraries.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/module/quen.h"
#include "bench/bench_sample_device.h"
#include "bench/cpu_share.h"
#include "bench/run_then_release.h"
#include "app/window/navdlg.h"
#include "foundation/fonts_list.h"
#include "map/map_view.h"
#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"

extern char** environ;

namespace {

const char* const kMaps[] = {"Monaco", "Liechtenstein"};

using quen::bench::SampleDevice;

// An automation object of this process with its window.
class Window {
 public:
  Window() {
    CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&m_quen));
    LONG result = 0;
    m_quen->CreateQuenloWindow(0, &result);
  }
  ~Window() {
    m_quen->Release();
    quen::ui::PumpMessages();
  }
  NavDlg& Dialog() { return *static_cast<CQuen*>(m_quen)->api().m_pMainWnd; }
  // The object's IQuen2, which the caller releases.
  IQuen2* Quen2() {
    IQuen2* quen2 = nullptr;
    m_quen->QueryInterface(IID_IQuen2, reinterpret_cast<void**>(&quen2));
    return quen2;
  }
  // Timer 670 until the map is drawn whole and painted.
  int TickUntilDrawn() {
    NavDlg& w = Dialog();
    int ticks = 0;
    for (; ticks < 50 && w.m_pMapView && w.m_pMapView->m_renderState != 1; ++ticks)
      w.SendMessage(WM_TIMER, kNavigationTimer);
    return ticks;
  }

 private:
  IQuen* m_quen = nullptr;
};

int64_t MonotonicNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// The module registered on the sample device, as a registration tool does.
bool RegisterModule() {
  static const bool registered = [] {
    void* module = dlopen(QUEN_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) return false;
    auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
    const bool ok = reg && SUCCEEDED(reg());
    dlclose(module);
    return ok;
  }();
  return registered;
}

// From the start of a host process (first_frame_host.cpp) to the first frame
// of the map painted in the window, through the module as a host loads it,
// with the real message loop and its timers; the process's end is not timed.
void BM_StartupToFirstFrame(benchmark::State& state) {
  SampleDevice().Choose(kMaps[state.range(0)]);
  if (!RegisterModule()) {
    state.SkipWithError("the module cannot be registered");
    return;
  }
  const std::string root = SampleDevice().Root().string();
  char host[] = QUEN_FIRST_FRAME_HOST;
  std::vector<char> rootArg(root.begin(), root.end());
  rootArg.push_back('\0');
  char* argv[] = {host, rootArg.data(), nullptr};
  double cpu = 0;  // the host's own processor time, ms
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int64_t start = MonotonicNanoseconds();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, host, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char text[64] = {};
    ssize_t n = 0;
    while (spawned && n < static_cast<ssize_t>(sizeof text) - 1) {
      const ssize_t r = read(out[0], text + n, sizeof text - 1 - static_cast<size_t>(n));
      if (r <= 0) break;
      n += r;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (spawned) wait4(pid, &status, 0, &usage);
    cpu += usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
           usage.ru_stime.tv_usec / 1e3;
    const long long painted = std::atoll(text);
    if (!spawned || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || painted <= start) {
      state.SkipWithError("the window did not paint its map");
      break;
    }
    state.SetIterationTime(static_cast<double>(painted - start) / 1e9);
  }
  // The whole life of the host, its end included.
  state.counters["host_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.SetLabel(kMaps[state.range(0)]);
}
BENCHMARK(BM_StartupToFirstFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// Everything the window shows drawn again: status row, map, bar and buttons,
// composed onto the screen.
void BM_FullRepaint(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = width * 4 / 3;
  quen::ui::SetScreenSize(width, height);
  SampleDevice().Choose("Monaco");
  {
    Window window;
    window.TickUntilDrawn();
    NavDlg& w = window.Dialog();
    for (auto _ : state) {
      w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      benchmark::DoNotOptimize(quen::ui::ComposeScreen());
    }
  }
  quen::ui::SetScreenSize(240, 320);
  state.SetLabel(std::to_string(width) + " x " + std::to_string(height));
}
BENCHMARK(BM_FullRepaint)->Arg(240)->Arg(480)->Unit(benchmark::kMillisecond);

// A 480 x 640 image of Monaco's centre at 2, 16 and 128 m a pixel (the window's
// screen is 480 x 640, so its canvas holds the image), through IQuen2 as a host
// calls it, and the window's next tick: what a host waits for. Both parts are
// given beside the figure. Arguments: image type, scale.
void BM_GetMapImage(benchmark::State& state) {
  const auto type = static_cast<IMAGE_TYPE>(state.range(0));
  const double scale = static_cast<double>(state.range(1));
  quen::ui::SetScreenSize(480, 640);
  SampleDevice().Choose("Monaco");
  {
    Window window;
    window.TickUntilDrawn();
    IQuen2* quen2 = window.Quen2();
    // The map's own centre, where the town is.
    double west, south, east, north, degPerDot, cosRefLat, longitude, latitude;
    window.Dialog().m_pMapView->GetMapLimits(west, south, east, north, degPerDot, cosRefLat, longitude, latitude);
    QUENAPIIMAGEREQUEST request{};
    request.Position = {longitude, latitude};
    request.ImageWidth = 480;
    request.ImageHeight = 640;
    request.ImageType = type;
    int64_t bytes = 0;
    NavDlg& w = window.Dialog();
    using Clock = std::chrono::steady_clock;
    Clock::duration imageTime{}, tickTime{};
    const quen::bench::CpuShare share;
    for (auto _ : state) {
      request.Scale = scale;
      QUENAPIIMAGEDATA image{};
      LONG code = 1;
      const Clock::time_point t0 = Clock::now();
      quen2->GetMapImage(&request, &image, &code);
      const Clock::time_point t1 = Clock::now();
      // The window's next tick: what the image left owed to the window's map.
      w.SendMessage(WM_TIMER, kNavigationTimer);
      tickTime += Clock::now() - t1;
      imageTime += t1 - t0;
      if (code != kQuenDone) state.SkipWithError("no image");
      bytes = image.ImageSize;
      SafeArrayDestroy(image.Image);
    }
    state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    state.counters["image_ms"] = benchmark::Counter(ms(imageTime), benchmark::Counter::kAvgIterations);
    state.counters["tick_ms"] = benchmark::Counter(ms(tickTime), benchmark::Counter::kAvgIterations);
    state.counters["cpu_share"] = share.Share();
    quen2->Release();
  }
  quen::ui::SetScreenSize(240, 320);
  state.SetLabel(std::string(type == IMAGE_PNG ? "PNG" : type == IMAGE_JPEG ? "JPEG" : "BMP") + ", " +
                 std::to_string(state.range(1)) + " m/px");
}
BENCHMARK(BM_GetMapImage)
    ->ArgsProduct({{IMAGE_PNG, IMAGE_JPEG, IMAGE_BMP}, {2, 16, 128}})
    ->Unit(benchmark::kMillisecond);

// The list of installed fonts built anew, as after every window's shutdown.
void BM_FontList(benchmark::State& state) {
  HDC screen = GetDC(nullptr);
  for (auto _ : state) {
    FreeLogfontList();
    LOGFONTW font;
    BYTE trueType = 0;
    benchmark::DoNotOptimize(ReturnLogfont(screen, u"Tahoma", &font, &trueType));
  }
  ReleaseDC(nullptr, screen);
  FreeLogfontList();
}
BENCHMARK(BM_FontList)->Unit(benchmark::kMillisecond);

// A program of ours that only prints its usage: the loading of its libraries.
void BM_ProgramStart(benchmark::State& state) {
  char program[] = QUEN_HOST_PROGRAM;
  char* argv[] = {program, nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &quiet, nullptr, argv, environ) != 0) state.SkipWithError("cannot start");
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&quiet);
}
BENCHMARK(BM_ProgramStart)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
  return quen::bench::RunThenRelease(argc, argv, quen::bench::ReleaseSampleDevice);
}
