// The SDL2 display: a real window that shows the screen, with the mouse as the
// stylus, keys as the hardware keys and typed text as characters.

#include <mutex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/base/textconv.h"
#include "platform/gdi/surface.h"
#include "platform/sync/sync.h"
#include "platform/ui/cursor.h"
#include "platform/ui/detail/display_backend.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/display.h"
#include "platform/ui/input.h"
#include "platform/sdl/sdl_library.h"
#include "platform/ui/message_loop.h"

namespace {

// Loaded by UseSdlDisplay before anything here runs.
using quen::sdl::Sdl;

constexpr unsigned kPollMs = 10;      // how often a waiting loop looks at SDL's events
constexpr Uint32 kPresentMs = 30;     // at most this often the screen is shown anew

struct SdlDisplay {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* wait = nullptr;
  int width = 0;
  int height = 0;
  Uint32 lastPresent = 0;
  std::thread::id thread;
};

SdlDisplay* g_sdl = nullptr;
thread_local bool t_showsSdl = false;  // this thread drives the SDL window

// SDL's video keeps some of what it sets up (its D-Bus connection, the X
// drivers it loads) until the process ends; the leak checker is told so.
class LibraryAllocations {
 public:
#if defined(__SANITIZE_ADDRESS__)
  LibraryAllocations() { __lsan_disable(); }
  ~LibraryAllocations() { __lsan_enable(); }
#endif
};

UINT VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  switch (key) {
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    default:
      return 0;
  }
}

void Present(bool force) {
  SdlDisplay& d = *g_sdl;
  const Uint32 now = Sdl().GetTicks();
  if (!force && now - d.lastPresent < kPresentMs) return;
  d.lastPresent = now;
  quen::gdi::PixelAccess screen;
  if (!quen::gdi::GetPixelAccess(quen::ui::ComposeScreen(), &screen) || screen.bitsPerPixel != 32) return;
  if (screen.width != d.width || screen.height != d.height) return;
  Sdl().UpdateTexture(d.texture, nullptr, screen.top, static_cast<int>(screen.pitch));
  Sdl().RenderClear(d.renderer);
  Sdl().RenderCopy(d.renderer, d.texture, nullptr, nullptr);
  Sdl().RenderPresent(d.renderer);
}

POINT PointAt(int x, int y) { return quen::ui::ScreenPointAtPixel(POINT{x, y}); }

void Poll() {
  if (!g_sdl || std::this_thread::get_id() != g_sdl->thread) return;
  SDL_Event e;
  bool expose = false;
  while (Sdl().PollEvent(&e)) {
    switch (e.type) {
      // The mouse points at device pixels; the stylus at the screen points they show.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) quen::ui::PressAt(PointAt(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (quen::ui::IsStylusDown()) quen::ui::MoveTo(PointAt(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) quen::ui::ReleaseAt(PointAt(e.button.x, e.button.y));
        break;
      case SDL_KEYDOWN:
        if (UINT vk = VirtualKeyOf(e.key.keysym.sym)) quen::ui::KeyDown(vk);
        break;
      case SDL_KEYUP:
        if (UINT vk = VirtualKeyOf(e.key.keysym.sym)) quen::ui::KeyUp(vk);
        break;
      case SDL_TEXTINPUT:
        quen::ui::TypeText(quen::Utf8ToUtf16(e.text.text));
        break;
      case SDL_WINDOWEVENT:
        expose = true;
        break;
      case SDL_QUIT:
        PostQuitMessage(0);
        break;
      default:
        break;
    }
  }
  Present(expose);
}

// The user-interface thread is about to block (a flashed message held on the
// screen, a receiver test): what it drew shows now, not after the wait. Short
// sleeps in a loop keep to the usual rate.
void PresentBeforeSleep(DWORD milliseconds) {
  if (t_showsSdl && g_sdl) Present(milliseconds >= kPresentMs);
}

void ShowCursor(HCURSOR cursor) {
  if (!g_sdl || std::this_thread::get_id() != g_sdl->thread) return;
  Sdl().SetCursor(cursor == LoadCursorW(nullptr, IDC_WAIT) ? g_sdl->wait : g_sdl->arrow);
}

void Close() {
  if (!g_sdl) return;
  quen::ui::detail::SetLoopHooks({});
  quen::ui::SetCursorChangedHandler(nullptr);
  quen::SetSleepHook(nullptr);
  t_showsSdl = false;
  Sdl().StopTextInput();
  if (g_sdl->arrow) Sdl().FreeCursor(g_sdl->arrow);
  if (g_sdl->wait) Sdl().FreeCursor(g_sdl->wait);
  if (g_sdl->texture) Sdl().DestroyTexture(g_sdl->texture);
  if (g_sdl->renderer) Sdl().DestroyRenderer(g_sdl->renderer);
  if (g_sdl->window) Sdl().DestroyWindow(g_sdl->window);
  {
    [[maybe_unused]] LibraryAllocations library;
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    if (Sdl().WasInit(SDL_INIT_EVERYTHING) == 0) Sdl().Quit();
  }
  delete g_sdl;
  g_sdl = nullptr;
  quen::ui::detail::SetDisplayKind(quen::ui::DisplayKind::Offscreen);
}

}  // namespace

namespace quen::ui {

bool UseSdlDisplay(std::string* error) {
  if (g_sdl) return true;
  if (!quen::sdl::Load(error)) return false;
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + Sdl().GetError();
    Close();
    return false;
  };
  [[maybe_unused]] LibraryAllocations library;
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("SDL video: ") + Sdl().GetError();
    return false;
  }
  g_sdl = new SdlDisplay;
  g_sdl->thread = std::this_thread::get_id();
  const SIZE size = quen::gdi::ScreenSize();
  g_sdl->width = size.cx;
  g_sdl->height = size.cy;
  g_sdl->window = Sdl().CreateWindow("Quenlo", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.cx, size.cy,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!g_sdl->window) return fail("SDL window");
  g_sdl->renderer = Sdl().CreateRenderer(g_sdl->window, -1, 0);
  if (!g_sdl->renderer) g_sdl->renderer = Sdl().CreateRenderer(g_sdl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!g_sdl->renderer) return fail("SDL renderer");
  Sdl().RenderSetLogicalSize(g_sdl->renderer, size.cx, size.cy);
  g_sdl->texture =
      Sdl().CreateTexture(g_sdl->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, size.cx, size.cy);
  if (!g_sdl->texture) return fail("SDL texture");
  g_sdl->arrow = Sdl().CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  g_sdl->wait = Sdl().CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  Sdl().StartTextInput();
  quen::ui::detail::SetDisplayKind(DisplayKind::Sdl);
  quen::ui::detail::SetLoopHooks({Poll, kPollMs});
  SetCursorChangedHandler(ShowCursor);
  t_showsSdl = true;
  quen::SetSleepHook(PresentBeforeSleep);
  Present(true);
  return true;
}

void UseOffscreenDisplay() { Close(); }

}  // namespace quen::ui

namespace quen::ui::detail {

bool PresentSdlNow() {
  if (!t_showsSdl || !g_sdl) return false;
  Present(true);
  return true;
}

}  // namespace quen::ui::detail
