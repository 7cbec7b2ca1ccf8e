// One object a host works with: created by ProgID, called by name, listened to
// on its default source (the first connection point, a dispatch interface), and
// released.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/event_sink.h"
#include "platform/com/com.h"

namespace quen::host {

class Session {
 public:
  Session(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}
  ~Session() { Release(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Creates the object (releasing any earlier one) and advises the event sink.
  bool Create(const std::string& progId);
  // Calls `method` with the arguments' text (see call_arg.h); prints the result
  // and the out arguments, or the failure.
  bool Call(const std::string& method, const std::vector<std::string>& args, WORD flags = DISPATCH_METHOD);
  // Unadvises the sink and releases the object.
  void Release();
  bool HasObject() const { return m_object != nullptr; }

 private:
  void Advise();

  std::ostream& m_out;
  std::ostream& m_err;
  IDispatch* m_object = nullptr;
  IConnectionPoint* m_point = nullptr;
  DWORD m_cookie = 0;
};

}  // namespace quen::host
