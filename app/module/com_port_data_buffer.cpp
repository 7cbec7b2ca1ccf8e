/*
 * Collects serial-port bytes into a preallocated SAFEARRAY that is shared, under m_lock, between
 * the caller of Append and the window that drains it with Take. CreateArray sizes the array and
 * picks byte or VARIANT elements, and AttachWindow sets where Append posts its wake-up. Take
 * empties the stored bytes into a Delivery, and MakePortDataArray turns that into a new array.
 */
#include "app/module/com_port_data_buffer.h"

#include <cstring>

#include "navigation/port_data_placement.h"
#include "platform/ui/message_loop.h"

namespace {

constexpr int kVariantFlag = 4;

SAFEARRAY* NewArray(LONG capacity, bool variantElements) {
  return SafeArrayCreateVector(variantElements ? VT_VARIANT : VT_UI1, 0, static_cast<ULONG>(capacity));
}

}  // namespace

ComPortDataBuffer::ComPortDataBuffer() { VariantInit(&m_data); }

ComPortDataBuffer::~ComPortDataBuffer() { DestroyArray(); }

void ComPortDataBuffer::DestroyArray() {
  if (m_data.parray) SafeArrayDestroy(m_data.parray);
  VariantInit(&m_data);
  m_present = false;
}

void ComPortDataBuffer::CreateArray(int capacity, int flag) {
  m_lock.Lock();
  DestroyArray();
  m_flag = flag;
  const bool variants = (flag & kVariantFlag) != 0;
  // A capacity of zero or less, or a failed allocation, leaves no array and m_present false, so
  // every later Append counts all its bytes as dropped. vt is still set, so Take reports the
  // element kind.
  m_data.parray = capacity > 0 ? NewArray(capacity, variants) : nullptr;
  m_data.vt = VT_ARRAY | (variants ? VT_VARIANT : VT_UI1);
  m_count = 0;
  m_capacity = m_data.parray ? capacity : 0;
  m_present = m_data.parray != nullptr;
  m_postPending = false;
  m_lock.Unlock();
}

void ComPortDataBuffer::AttachWindow(HWND window, UINT message) {
  m_lock.Lock();
  m_window = window;
  m_message = message;
  m_postPending = false;
  m_lock.Unlock();
}

DWORD ComPortDataBuffer::Append(const BYTE* data, DWORD count) {
  if (!data || count == 0) return 0;
  m_lock.Lock();
  if (!m_present) {
    m_dropped += count;
    m_lock.Unlock();
    return count;
  }
  // PlacePortData decides the layout: the first skip bytes of data are not stored, the rest land
  // at index start, and newCount and dropped give the resulting fill and the bytes lost.
  const quen::PortDataPlacement p =
      quen::PlacePortData(static_cast<DWORD>(m_count), static_cast<DWORD>(m_capacity), count);
  const BYTE* from = data + p.skip;
  const DWORD stored = count - p.skip;
  if (m_data.vt == (VT_ARRAY | VT_VARIANT)) {
    VARIANT* elements = static_cast<VARIANT*>(m_data.parray->pvData) + p.start;
    for (DWORD i = 0; i < stored; ++i) {
      elements[i].vt = VT_UI1;
      elements[i].bVal = from[i];
    }
  } else {
    std::memcpy(static_cast<BYTE*>(m_data.parray->pvData) + p.start, from, stored);
  }
  m_count = static_cast<int>(p.newCount);
  m_dropped += p.dropped;
  const DWORD now = GetTickCount();
  // Once a message is pending, another goes out only after kRepostAfterMs. The elapsed time is
  // measured with unsigned DWORD subtraction, so it stays right when GetTickCount wraps.
  const bool post = m_window && m_count > 0 && (!m_postPending || now - m_postTick >= kRepostAfterMs);
  if (post) {
    m_postPending = true;
    m_postTick = now;
  }
  const HWND window = m_window;
  const UINT message = m_message;
  m_lock.Unlock();
  // The post happens after the lock is released, using the window and message copied while it was
  // held.
  if (post && !::PostMessageW(window, message, 0, 0)) {
    m_lock.Lock();
    m_postPending = false;  // the next block tries again
    m_lock.Unlock();
  }
  return p.dropped;
}

bool ComPortDataBuffer::Take(Delivery& delivery) {
  m_lock.Lock();
  // Clearing the pending flag lets the next Append post again once this batch is taken.
  m_postPending = false;
  const int count = m_present ? m_count : 0;
  delivery.capacity = m_capacity;
  delivery.variantElements = m_data.vt == (VT_ARRAY | VT_VARIANT);
  delivery.bytes.resize(static_cast<size_t>(count));
  if (delivery.variantElements) {
    const VARIANT* elements = static_cast<const VARIANT*>(m_data.parray ? m_data.parray->pvData : nullptr);
    for (int i = 0; i < count; ++i) delivery.bytes[static_cast<size_t>(i)] = elements[i].bVal;
  } else if (count > 0) {
    std::memcpy(delivery.bytes.data(), m_data.parray->pvData, static_cast<size_t>(count));
  }
  m_count = 0;
  m_lock.Unlock();
  return count > 0;
}

uint64_t ComPortDataBuffer::DroppedBytes() {
  m_lock.Lock();
  const uint64_t dropped = m_dropped;
  m_lock.Unlock();
  return dropped;
}

SAFEARRAY* MakePortDataArray(const ComPortDataBuffer::Delivery& delivery) {
  // The new array has the buffer's full capacity, with only the first bytes.size() elements
  // filled.
  SAFEARRAY* array = NewArray(delivery.capacity, delivery.variantElements);
  if (!array) return nullptr;
  const size_t n = delivery.bytes.size();
  if (delivery.variantElements) {
    VARIANT* elements = static_cast<VARIANT*>(array->pvData);
    for (size_t i = 0; i < n; ++i) {
      elements[i].vt = VT_UI1;
      elements[i].bVal = delivery.bytes[i];
    }
  } else if (n > 0) {
    std::memcpy(array->pvData, delivery.bytes.data(), n);
  }
  return array;
}
