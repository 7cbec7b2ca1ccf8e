// The host of bench_window's start-up figure: a small program that loads the
// module as any host does (by its ProgID from the registry of the device given),
// creates the window on the offscreen display and runs the real message loop
// until the map has been drawn into the window. It then writes the monotonic
// clock in nanoseconds to stdout and ends at once.
//   first_frame_host DEVICE_ROOT
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "map/map_view.h"
#include "platform/com/runtime.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_loop.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  quen::fs::SetDeviceRoot(argv[1]);
  quen::registry::Reload();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CLSID clsid;
  IQuen* quen = nullptr;
  if (FAILED(CLSIDFromProgID(u"QuenDLL.Quen", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQuen, reinterpret_cast<void**>(&quen))))
    return 3;
  LONG result = 1;
  quen->CreateQuenloWindow(0, &result);
  if (result != kQuenDone) return 4;
  // The module's own window object (its members read in place): a render
  // call that ended is followed by the copy of the map into the window in the
  // same message.
  const NavDlg* window = static_cast<CQuen*>(quen)->api().m_pMainWnd;
  auto painted = [window] { return window->m_pMapView && window->m_pMapView->m_renderState == 1; };
  MSG msg;
  while (!painted()) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) return 5;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stdout);
  _exit(0);
}
