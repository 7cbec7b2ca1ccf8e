#include "platform/com/stub.h"

#include <utility>

namespace quen::com {
namespace {

// The stubs of the calling thread's apartment; a stub whose proxy has gone is
// dropped from the list at the next export.
thread_local std::vector<std::weak_ptr<Stub>> t_stubs;

}  // namespace

std::shared_ptr<Stub> Stub::Export(IUnknown* object) {
  std::erase_if(t_stubs, [](const std::weak_ptr<Stub>& s) { return s.expired(); });
  auto stub = std::make_shared<Stub>(object);
  t_stubs.push_back(stub);
  return stub;
}

void Stub::Disconnect() {
  if (!m_connected) return;
  m_connected = false;
  std::vector<IUnknown*> held;
  held.swap(m_held);
  // The interfaces first, the object's own reference last.
  for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)->Release();
}

void DisconnectApartment() {
  // An object freed here may itself hand out or drop proxies: until none is left.
  while (!t_stubs.empty()) {
    std::vector<std::weak_ptr<Stub>> stubs;
    stubs.swap(t_stubs);
    for (const std::weak_ptr<Stub>& s : stubs)
      if (std::shared_ptr<Stub> stub = s.lock()) stub->Disconnect();
  }
}

}  // namespace quen::com
