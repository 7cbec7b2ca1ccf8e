// The module's state: which automation object the code running on a thread
// belongs to, the module's count of objects and locks, and the services it
// installs for the lower layers.
//
// Every entry point of the module opens a ModuleStateScope for its object: the
// IQuen and IQuen2 methods, FinalConstruct and FinalRelease, and the main
// window's WindowProc. While the scope is open the object is the thread's
// current one, and (unless `hold` is false) the object holds itself, so that a
// host releasing its last reference from a handler that such code reached does
// not pull the object away from under it.
//
// Each entry from outside the module's code counts as one message of the
// thread (quen::ui::OutsideCall): an operation and what it sends its window.
//
// The services installed for the lower layers (quen::GetAppServices) answer for
// the current object: the error report's OnQuenloError and the route lock go to
// that object and its window, never to another Quen object of the process.
// Without a current object, a single live object answers; with several and
// none current, there is no main window to report to.
#pragma once

#include "platform/com/server.h"
#include "platform/ui/message_loop.h"

class CQuen;

namespace quen::app {

class ModuleStateScope {
 public:
  explicit ModuleStateScope(CQuen* object, bool hold = true);
  ~ModuleStateScope();
  ModuleStateScope(const ModuleStateScope&) = delete;
  ModuleStateScope& operator=(const ModuleStateScope&) = delete;

 private:
  quen::ui::OutsideCall m_call;
  CQuen* m_object;
  CQuen* m_previous;
  bool m_hold;
};

// The object whose code runs on this thread, else the only live object, else null.
CQuen* CurrentQuen();

// Live objects, for CurrentQuen.
void AddLiveObject(CQuen* object);
void RemoveLiveObject(CQuen* object);

// The module's objects and server locks (DllCanUnloadNow).
quen::com::ModuleCount& Module();

}  // namespace quen::app
