#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace quen::sdl {

namespace {

struct Loaded {
  Library library;
  std::string error;
  bool ok = false;
};

Loaded LoadOnce() {
  Loaded loaded;
  void* handle = nullptr;
  for (const char* name : {"libSDL2-2.0.so.0", "libSDL2.so"}) {
    if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
  }
  if (!handle) {
    const char* why = dlerror();
    loaded.error = std::string("SDL2 cannot be loaded: ") + (why ? why : "libSDL2-2.0.so.0 not found");
    return loaded;
  }
#define QUEN_SDL_RESOLVE(name)                                                                            \
  loaded.library.name = reinterpret_cast<decltype(&SDL_##name)>(dlsym(handle, "SDL_" #name));             \
  if (!loaded.library.name) {                                                                             \
    loaded.error = "SDL2 lacks SDL_" #name;                                                               \
    return loaded;                                                                                        \
  }
  QUEN_SDL_FUNCTIONS(QUEN_SDL_RESOLVE)
#undef QUEN_SDL_RESOLVE
  loaded.ok = true;  // the library stays loaded for the process's life
  return loaded;
}

Loaded* g_loaded = nullptr;

}  // namespace

const Library* Load(std::string* error) {
  static std::once_flag once;
  std::call_once(once, [] { g_loaded = new Loaded(LoadOnce()); });
  if (!g_loaded->ok) {
    if (error) *error = g_loaded->error;
    return nullptr;
  }
  // Before each start of a subsystem (SDL_Quit forgets the hints): a process
  // asked to end by kill or timeout ends, whether or not its loop runs.
  static std::mutex hints;
  std::lock_guard<std::mutex> guard(hints);
  g_loaded->library.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return &g_loaded->library;
}

const Library& Sdl() { return g_loaded->library; }

}  // namespace quen::sdl
