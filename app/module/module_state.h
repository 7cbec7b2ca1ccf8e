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
// An operation that reads the map's files counts as one message from outside
// (quen::ui::OutsideCall) with all it sends its window, from its look at the
// files to the end of its scope; the others count as nothing and cost nothing.
//
// The services installed for the lower layers (quen::GetAppServices) answer for
// the current object: the error report's OnQuenloError and the route lock go to
// that object and its window, never to another Quen object of the process.
// Without a current object, a single live object answers; with several and
// none current, there is no main window to report to.
#pragma once

#include <optional>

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

  // The operation of the innermost scope is about to read the map's files.
  static void CountAsOneMessage();

 private:
  CQuen* m_object;
  CQuen* m_previous;
  ModuleStateScope* m_outer;
  bool m_hold;
  std::optional<quen::ui::OutsideCall> m_call;
};

// The object whose code runs on this thread, else the only live object, else null.
CQuen* CurrentQuen();

// Live objects, for CurrentQuen.
void AddLiveObject(CQuen* object);
void RemoveLiveObject(CQuen* object);

// The module's objects and server locks (DllCanUnloadNow).
quen::com::ModuleCount& Module();

}  // namespace quen::app
