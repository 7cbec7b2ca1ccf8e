// Packed bit arrays of the tab and point-of-interest files, and the two small
// conversions of 8-bit text (map names, NMEA fields) that the map engine, the
// list controls and the GPS parser use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

// A run of unsigned integers of `Width` bits each, written back to back as one
// little-endian bit stream: element i occupies stream bits i*Width ..
// i*Width+Width-1, least significant bit first; stream bit k is bit (k mod 8) of
// byte (k div 8).
struct PackedTable {
  const BYTE* Data;  // first byte of the bit array
  DWORD Count;       // number of elements
  DWORD Width;       // bits per element, 0..24
};

// The stored form of a descriptor (tab file directory, point-of-interest category
// index): the array's byte offset from the start of the file, its count and width.
#pragma pack(push, 1)
struct PackedTableRecord {
  uint32_t Offset;
  uint32_t Count;
  uint32_t Width;
};
#pragma pack(pop)
static_assert(sizeof(PackedTableRecord) == 12);

constexpr DWORD kPackedMaxWidth = 24;

// Bytes that hold `count` elements of `width` bits (64-bit, no overflow).
constexpr uint64_t PackedTableBytes(uint64_t count, uint64_t width) { return (count * width + 7) / 8; }

// Element `index` of the array of `width`-bit elements at `data`. Reads only the
// bytes that hold bits of the element, so the last element of an array that ends
// at the end of a mapped file stays inside the file. A width above 24 gives 0.
// The caller keeps `index` below the table's Count.
DWORD GetPackedValue(DWORD index, DWORD width, const BYTE* data);

// Stores `value` (below 2^width, not masked) as element `index`; the other
// elements keep their bits.
void SetPackedValue(DWORD index, DWORD width, DWORD value, BYTE* data);

// `text` widened from the 8-bit code page; a null `text` empties `result`.
// Texts longer than 511 characters are cut to their first 511.
void AnsiToString(const char* text, CString& result);
// The same for a text that may not be terminated within `available` bytes
// (a name at the end of a mapped file): reading stops there.
void AnsiToString(const char* text, size_t available, CString& result);

// The number that `text` begins with (leading blanks, sign, digits, '.',
// exponent); 0.0 when it does not begin with one. Only its first 31 characters
// are looked at. Keeps no state: safe on any thread.
double AnsiToDouble(const char* text);
