// Connection points: how an object hands its events to the sinks that hosts
// advise. Points and their container are members of the object they serve;
// their AddRef and Release count on that object ("owner"). The container lists
// its points in a fixed order; each point keeps its sinks in advise order.
// Apartment objects: a call from another thread than the object's answers
// RPC_E_WRONG_THREAD and touches nothing.
#pragma once

#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/interfaces.h"

namespace quen::com {

class ConnectionPointContainer;

class ConnectionPoint final : public IConnectionPoint {
 public:
  // `owner` is the object's controlling unknown, `iid` the outgoing interface.
  ConnectionPoint(IUnknown* owner, ConnectionPointContainer* container, REFIID iid);
  // Releases every sink still advised.
  ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  // Asks the sink for the outgoing interface (CONNECT_E_CANNOTCONNECT when it
  // has none) and keeps that pointer; cookies start at 1 and are never reused.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  // CONNECT_E_NOCONNECTION for a cookie that is not advised.
  HRESULT Unadvise(DWORD cookie) override;
  // A snapshot of the connections in advise order.
  HRESULT EnumConnections(IEnumConnections** connections) override;

  // Calls `call(sink)` for every sink in advise order, each held by an AddRef
  // for its call. A sink unadvised meanwhile is skipped; one advised meanwhile
  // waits for the next event. Results are the caller's to ignore. A sink may
  // release the host's last reference to the object, so the object holds a
  // reference to itself while it fires.
  template <class Sink, class Call>
  void ForEachSink(Call&& call) {
    ++m_firing;
    size_t count = m_slots.size();
    for (size_t i = 0; i < count; ++i) {
      IUnknown* sink = m_slots[i].sink;
      if (!sink) continue;
      sink->AddRef();
      call(static_cast<Sink*>(sink));
      sink->Release();
    }
    if (--m_firing == 0) Compact();
  }

  // Delivers a dispatch event: IDispatch::Invoke(id, IID_NULL, LOCALE_USER_DEFAULT,
  // DISPATCH_METHOD, params, no result, no exception, no argument index) on each
  // sink. `params` holds the arguments last first.
  void FireDispatch(DISPID id, DISPPARAMS* params);

  size_t SinkCount() const;
  REFIID iid() const { return m_iid; }

 private:
  struct Slot {
    DWORD cookie;
    IUnknown* sink;  // the outgoing interface of the sink; null once unadvised
  };
  void Compact();

  IUnknown* m_owner;
  ConnectionPointContainer* m_container;
  IID m_iid;
  std::vector<Slot> m_slots;
  DWORD m_nextCookie = 1;
  int m_firing = 0;
  ApartmentThread m_apartmentThread;
};

class ConnectionPointContainer final : public IConnectionPointContainer {
 public:
  explicit ConnectionPointContainer(IUnknown* owner) : m_owner(owner) {}
  ConnectionPointContainer(const ConnectionPointContainer&) = delete;
  ConnectionPointContainer& operator=(const ConnectionPointContainer&) = delete;

  // Points are enumerated in the order they were added.
  void Add(ConnectionPoint* point) { m_points.push_back(point); }

  // QueryInterface goes to the owner, so that the container is one more
  // interface of the object.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    QUEN_APARTMENT_CHECK(m_apartmentThread);
    return m_owner->QueryInterface(riid, object);
  }
  ULONG AddRef() override { return m_owner->AddRef(); }
  ULONG Release() override { return m_owner->Release(); }

  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
  // CONNECT_E_NOCONNECTION for an interface without a point.
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

 private:
  IUnknown* m_owner;
  std::vector<ConnectionPoint*> m_points;
  ApartmentThread m_apartmentThread;
};

}  // namespace quen::com
