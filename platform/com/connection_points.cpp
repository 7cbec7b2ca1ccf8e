/*
 * Implements the connection points and their container, plus one snapshot enumerator template that
 * both use. A point keeps each sink's outgoing interface in a slot with its cookie. Unadvise nulls
 * a slot, and null slots are erased only when no ForEachSink is running, because firing walks the
 * slots by index. Enumerators copy the current sinks or points into a vector and hold the owner
 * and each item, and Next hands out further references. Each interface method first checks the
 * apartment.
 */
#include "platform/com/connection_points.h"

#include <algorithm>
#include <new>
#include <type_traits>

namespace quen::com {

namespace {

// Holding and letting go of the items an enumerator hands out.
void Hold(CONNECTDATA& d) {
  if (d.pUnk) d.pUnk->AddRef();
}
void Drop(CONNECTDATA& d) {
  if (d.pUnk) d.pUnk->Release();
}
// A point's AddRef and Release go to its owner, so holding a point holds the whole object.
void Hold(IConnectionPoint* p) { p->AddRef(); }
void Drop(IConnectionPoint* p) { p->Release(); }

// An enumerator over a snapshot taken when it was made. It holds the owner, so
// the points it lists outlive it.
template <class Itf, class Item>
class SnapshotEnum final : public Itf {
 public:
  static constexpr const IID& kIid = std::is_same_v<Item, CONNECTDATA> ? IID_IEnumConnections
                                                                       : IID_IEnumConnectionPoints;

  SnapshotEnum(IUnknown* owner, std::vector<Item> items, size_t position)
      : m_owner(owner), m_items(std::move(items)), m_position(position) {
    // The owner reference keeps everything listed alive while the enumerator exists, and each item
    // is held once more, so a clone holds its own copies.
    m_owner->AddRef();
    for (Item& item : m_items) Hold(item);
  }
  ~SnapshotEnum() {
    for (Item& item : m_items) Drop(item);
    m_owner->Release();
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    QUEN_APARTMENT_CHECK(m_apartmentThread);
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == kIid) {
      *object = static_cast<Itf*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }

  HRESULT Next(ULONG count, Item* items, ULONG* fetched) override {
    QUEN_APARTMENT_CHECK(m_apartmentThread);
    // A single item may be asked for without a fetched count, but a larger request needs one to
    // report a short read.
    if (!items || (count != 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && m_position < m_items.size()) {
      items[n] = m_items[m_position++];
      Hold(items[n]);
      ++n;
    }
    if (fetched) *fetched = n;
    // Asking for 3 items with 2 left fills 2, sets *fetched to 2 and returns S_FALSE. Each item
    // handed out carries its own reference, which the caller releases.
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    QUEN_APARTMENT_CHECK(m_apartmentThread);
    size_t left = m_items.size() - m_position;
    if (count > left) {
      m_position = m_items.size();
      return S_FALSE;
    }
    m_position += count;
    return S_OK;
  }
  HRESULT Reset() override {
    QUEN_APARTMENT_CHECK(m_apartmentThread);
    m_position = 0;
    return S_OK;
  }
  HRESULT Clone(Itf** copy) override {
    QUEN_APARTMENT_CHECK(m_apartmentThread);
    if (!copy) return E_POINTER;
    *copy = Make(m_owner, m_items, m_position);
    return *copy ? S_OK : E_OUTOFMEMORY;
  }

  static Itf* Make(IUnknown* owner, std::vector<Item> items, size_t position) {
    SnapshotEnum* e = new (std::nothrow) SnapshotEnum(owner, std::move(items), position);
    if (!e) return nullptr;
    e->AddRef();
    return e;
  }

 private:
  IUnknown* m_owner;
  std::vector<Item> m_items;
  size_t m_position;
  ULONG m_refs = 0;
  ApartmentThread m_apartmentThread;
};

}  // namespace

ConnectionPoint::ConnectionPoint(IUnknown* owner, ConnectionPointContainer* container, REFIID iid)
    : m_owner(owner), m_container(container), m_iid(iid) {}

ConnectionPoint::~ConnectionPoint() {
  // The slots are moved out before any sink is released, so a sink whose Release calls back into
  // this point finds no slots.
  std::vector<Slot> slots;
  slots.swap(m_slots);
  for (Slot& s : slots) {
    if (s.sink) s.sink->Release();
  }
}

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** object) {
  QUEN_APARTMENT_CHECK(m_apartmentThread);
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef() { return m_owner->AddRef(); }

ULONG ConnectionPoint::Release() { return m_owner->Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid) {
  QUEN_APARTMENT_CHECK(m_apartmentThread);
  if (!iid) return E_POINTER;
  *iid = m_iid;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  QUEN_APARTMENT_CHECK(m_apartmentThread);
  if (!container) return E_POINTER;
  *container = m_container;
  m_container->AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  QUEN_APARTMENT_CHECK(m_apartmentThread);
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  // The counter wraps to 0 after the largest DWORD. From then on every Advise is refused rather
  // than reusing a cookie, and a refused call leaves *cookie at 0.
  if (m_nextCookie == 0) return CONNECT_E_ADVISELIMIT;
  IUnknown* outgoing = nullptr;
  if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&outgoing))) || !outgoing) {
    return CONNECT_E_CANNOTCONNECT;
  }
  try {
    // The slot keeps the reference QueryInterface returned, not the sink as passed. If the vector
    // cannot grow, that reference is given back.
    m_slots.push_back(Slot{m_nextCookie, outgoing});
  } catch (const std::bad_alloc&) {
    outgoing->Release();
    return E_OUTOFMEMORY;
  }
  *cookie = m_nextCookie++;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie) {
  QUEN_APARTMENT_CHECK(m_apartmentThread);
  for (Slot& s : m_slots) {
    if (s.cookie != cookie || !s.sink) continue;
    IUnknown* sink = s.sink;
    // While ForEachSink runs, the slot is only nulled, because erasing it would shift the indices
    // firing walks. The sink is released last, after the point's state is settled.
    s.sink = nullptr;
    if (m_firing == 0) Compact();
    sink->Release();
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections) {
  QUEN_APARTMENT_CHECK(m_apartmentThread);
  if (!connections) return E_POINTER;
  std::vector<CONNECTDATA> items;
  for (const Slot& s : m_slots) {
    // Only sinks still advised go into the snapshot, each with the cookie Unadvise takes.
    if (s.sink) items.push_back(CONNECTDATA{s.sink, s.cookie});
  }
  *connections = SnapshotEnum<IEnumConnections, CONNECTDATA>::Make(m_owner, std::move(items), 0);
  return *connections ? S_OK : E_OUTOFMEMORY;
}

void ConnectionPoint::FireDispatch(DISPID id, DISPPARAMS* params) {
  ForEachSink<IDispatch>([&](IDispatch* sink) {
    sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
  });
}

size_t ConnectionPoint::SinkCount() const {
  return static_cast<size_t>(std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.sink; }));
}

void ConnectionPoint::Compact() {
  // Removes the slots nulled by Unadvise. remove_if keeps the remaining sinks in advise order.
  m_slots.erase(std::remove_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.sink; }),
                m_slots.end());
}

HRESULT ConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** points) {
  QUEN_APARTMENT_CHECK(m_apartmentThread);
  if (!points) return E_POINTER;
  std::vector<IConnectionPoint*> items(m_points.begin(), m_points.end());
  *points = SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*>::Make(m_owner, std::move(items), 0);
  return *points ? S_OK : E_OUTOFMEMORY;
}

HRESULT ConnectionPointContainer::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  QUEN_APARTMENT_CHECK(m_apartmentThread);
  if (!point) return E_POINTER;
  *point = nullptr;
  // The search follows the order of Add, so the first point added for an interface is the one
  // found.
  for (ConnectionPoint* p : m_points) {
    if (p->iid() == riid) {
      *point = p;
      p->AddRef();
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

}  // namespace quen::com
