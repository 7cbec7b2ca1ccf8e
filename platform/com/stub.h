// What an apartment keeps for one proxy of its objects (or one marshalled
// stream): the object's references the proxy stands on. They are taken and
// let go on the apartment's own thread only, and the apartment lets go of all
// of them at its last CoUninitialize: an object whose proxies outlive its
// thread is freed on its thread, with its apartment, and its proxies answer
// RPC_E_DISCONNECTED from then on.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/interfaces.h"

namespace quen::com {

class Stub {
 public:
  explicit Stub(IUnknown* object) : m_object(object), m_held{object} {}

  // The object's pointer as it was exported (fixed: any thread may read it).
  IUnknown* object() const { return m_object; }

  // The members below on the apartment's thread only.

  // A stub of the calling thread's apartment holding `object` (its reference
  // handed over).
  static std::shared_ptr<Stub> Export(IUnknown* object);

  bool connected() const { return m_connected; }
  // One more reference of the object to keep (handed over).
  void Hold(IUnknown* reference) { m_held.push_back(reference); }
  // Lets go of the references; the stub stays disconnected.
  void Disconnect();

 private:
  IUnknown* const m_object;
  std::vector<IUnknown*> m_held;
  bool m_connected = true;
};

// At the apartment's last CoUninitialize: every stub of the calling thread's
// apartment disconnected.
void DisconnectApartment();

}  // namespace quen::com
