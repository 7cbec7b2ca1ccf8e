// SDL2, loaded when a program first chooses the SDL display or SDL sound
// rather than with every program: its video and audio backends bring some
// fifty shared libraries (X11, Wayland, PulseAudio...) into each process.
// SDL's headers give the types and constants; the functions come from here.
#pragma once

#include <SDL.h>

#include <string>

namespace quen::sdl {

#define QUEN_SDL_FUNCTIONS(X) \
  X(GetError)                 \
  X(GetTicks)                 \
  X(SetHint)                  \
  X(InitSubSystem)            \
  X(QuitSubSystem)            \
  X(WasInit)                  \
  X(Quit)                     \
  X(CreateWindow)             \
  X(DestroyWindow)            \
  X(CreateRenderer)           \
  X(DestroyRenderer)          \
  X(RenderSetLogicalSize)     \
  X(RenderClear)              \
  X(RenderCopy)               \
  X(RenderPresent)            \
  X(CreateTexture)            \
  X(DestroyTexture)           \
  X(UpdateTexture)            \
  X(CreateSystemCursor)       \
  X(FreeCursor)               \
  X(SetCursor)                \
  X(StartTextInput)           \
  X(StopTextInput)            \
  X(PollEvent)                \
  X(OpenAudioDevice)          \
  X(CloseAudioDevice)         \
  X(PauseAudioDevice)         \
  X(QueueAudio)               \
  X(ClearQueuedAudio)         \
  X(GetQueuedAudioSize)

// The functions of the library, named without their "SDL_".
struct Library {
#define QUEN_SDL_MEMBER(name) decltype(&SDL_##name) name = nullptr;
  QUEN_SDL_FUNCTIONS(QUEN_SDL_MEMBER)
#undef QUEN_SDL_MEMBER
};

// Loads the library on the first call (from any thread) and keeps it for the
// process's life; call it before each start of a subsystem. Null, with the
// reason in `error`, when it cannot be loaded or lacks a function. SDL
// installs no signal handlers: SIGINT and SIGTERM
// keep what the host set (by default they end the process), rather than
// becoming a quit event that only a running message loop would read.
const Library* Load(std::string* error = nullptr);
// The library that Load gave: only after a successful Load.
const Library& Sdl();

}  // namespace quen::sdl
