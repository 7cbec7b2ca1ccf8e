// The process-wide table of open map/tab file pairs, shared by reference count
// between the map objects that use them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CDC;
class CBitmap;

// A style bitmap of the map file made drawable, kept per open pair.
struct MapBitmap {
  int32_t key;           // offset of the carrying style from the scales block
  int32_t bitmapOffset;  // 96 in an ObjectStyle, 128 in a LabelStyle
  uint8_t transparent;
  CDC* pDC;
  CBitmap* pPreviousBitmap;
  CBitmap* pBitmap;
  int32_t width;
  int32_t height;
};

// The open files of one pair.
struct MapGlobals {
  DWORD mapSize = 0;
  DWORD tabSize = 0;
  int32_t references = 1;
  const BYTE* mapView = nullptr;
  HANDLE mapFile = INVALID_HANDLE_VALUE;
  HANDLE mapMapping = nullptr;
  const BYTE* tabView = nullptr;
  HANDLE tabFile = INVALID_HANDLE_VALUE;
  HANDLE tabMapping = nullptr;
  size_t pointsBufferSize = 0;  // bytes: (largest point count) * 8 + 8
  int32_t bitmapCount = 0;
  MapBitmap* bitmaps = nullptr;
};

// One slot; free when both paths are empty.
struct MapListEntry {
  CString mapPath;
  CString tabPath;
  MapGlobals* pGlobals = nullptr;
  uint8_t bitmapsBuilt = 0;
};

constexpr int kMapListSlots = 32;

// Slot `index` (0..31) of the map list, or null for another index. The table
// is created, all slots free, by the first call.
MapListEntry* GetMapListEntry(int index);
