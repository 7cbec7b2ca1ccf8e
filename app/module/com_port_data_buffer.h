// ComPortDataBuffer: the raw bytes read from the GPS port since the host last
// received them. The GPS reader thread appends each block it reads; the main
// window, on the registered message "Quenlo_OnGetCOMPortDataMessage", takes what
// is held and hands it to OnGetDataFromCOMPort.
//
// The lock guards the count and the array between the two threads and is held
// only to copy bytes: the events are fired from a copy, with no lock held, so
// the reader never waits for a host's handler.
//
// A block that does not fit behind the held bytes starts the buffer again at
// element 0; the bytes given up are counted. One message is posted when the
// buffer starts to fill; a post that fails, or that the window has not handled
// within a second, is made again by the next block, so a lost message cannot
// leave the bytes waiting for good.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/com.h"
#include "platform/sync/sync.h"

class ComPortDataBuffer {
 public:
  static constexpr int kCapacity = 16384;  // elements, as CreateQuenloWindow sizes it
  static constexpr DWORD kRepostAfterMs = 1000;

  ComPortDataBuffer();
  virtual ~ComPortDataBuffer();
  ComPortDataBuffer(const ComPortDataBuffer&) = delete;
  ComPortDataBuffer& operator=(const ComPortDataBuffer&) = delete;

  // A new array of `capacity` elements (VT_VARIANT ones when `flag` has the
  // value 4, else VT_UI1); the held bytes are dropped.
  void CreateArray(int capacity, int flag);
  // The window that receives `message` when bytes are waiting (null: none).
  void AttachWindow(HWND window, UINT message);

  // Reader thread: appends a block; returns the bytes lost to a full buffer.
  DWORD Append(const BYTE* data, DWORD count);

  // User-interface thread, on the registered message: the bytes held, now the
  // caller's (count := 0); false when none are held.
  struct Delivery {
    std::vector<BYTE> bytes;
    LONG capacity = 0;
    bool variantElements = false;  // the array holds VT_UI1 VARIANTs
  };
  bool Take(Delivery& delivery);

  uint64_t DroppedBytes();

  // Fields, in order.
  bool m_present = false;  // the array exists
  int m_capacity = 0;
  CCriticalSection m_lock;
  int m_count = 0;  // valid bytes at the start of the array
  VARIANT m_data;   // VT_ARRAY|VT_UI1, or VT_ARRAY|VT_VARIANT with Flag 4
  int m_flag = 0;   // Flag when the array was created

 private:
  void DestroyArray();

  HWND m_window = nullptr;
  UINT m_message = 0;
  bool m_postPending = false;
  DWORD m_postTick = 0;
  uint64_t m_dropped = 0;
};

// The array of one OnGetDataFromCOMPort delivery to one dispatch sink: the
// buffer's kind and size, its first elements the bytes. Null when out of memory.
SAFEARRAY* MakePortDataArray(const ComPortDataBuffer::Delivery& delivery);
