// What the foundation, the map engine and the navigation core need of the main
// window and of the automation object that created it. Those live in the app
// layer, above everything here, so the app layer installs an implementation of
// this interface when the automation object is constructed and removes it when
// the object goes away. Until then every service answers "no main window".
#pragma once

#include "platform/base/types.h"

namespace quen {

class AppServices {
 public:
  virtual ~AppServices() = default;

  // True while the main window object is between its dialog initialisation and
  // the destruction of its window.
  virtual bool HasMainWindow() = 0;

  // OnQuenloError(value) through the automation object's event proxies, each to
  // every sink of its connection point in turn, failing sinks skipped: the
  // dispatch sinks of _IQuenEvents (dispid 3, one I4) and the sinks of the custom
  // interface _IQuenEvents2. User-interface thread only.
  virtual void FireQuenEventsOnQuenloError(LONG value) = 0;
  virtual void FireQuenEvents2OnQuenloError(LONG value) = 0;

  // The main window's route lock (not recursive): held while the route and its
  // manoeuvre list are replaced or cleared, and by every reader of the list.
  virtual void EnterRouteLock() = 0;
  virtual void LeaveRouteLock() = 0;

  // Hands raw bytes read from the GPS port to the automation object's COM-port
  // data buffer. Called on the GPS reader thread: appends under the buffer's lock
  // (starting again at element 0 when the bytes would not fit) and, when the
  // buffer was empty, posts "Quenlo_OnGetCOMPortDataMessage" to the main window.
  // Returns the number of bytes lost to a full buffer (held bytes given up, or
  // new ones that did not fit), so that the receiver can count them.
  virtual DWORD AppendComPortData(const BYTE* data, DWORD count) = 0;
};

// Installs (or, with null, removes) the app layer's services. The pointer is read
// from the GPS reader thread as well, so installation is atomic.
void InstallAppServices(AppServices* services);
AppServices* GetAppServices();

// The services as the lower layers use them: each is a no-op (or false) while
// nothing is installed.
bool AppHasMainWindow();
// Fires to the dispatch sinks first, then to the custom sinks.
void AppFireOnQuenloError(LONG value);
// Returns the bytes the buffer had to drop (0 without services).
DWORD AppAppendComPortData(const BYTE* data, DWORD count);

// Holds the main window's route lock for a scope; does nothing without services.
class RouteLockGuard {
 public:
  RouteLockGuard();
  ~RouteLockGuard();
  RouteLockGuard(const RouteLockGuard&) = delete;
  RouteLockGuard& operator=(const RouteLockGuard&) = delete;

 private:
  AppServices* m_services;
};

}  // namespace quen
