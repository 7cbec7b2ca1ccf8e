#include "foundation/packed_table.h"

#include <cstring>

#include "platform/base/textconv.h"

namespace {

constexpr DWORD kMask[kPackedMaxWidth + 1] = {
    0x0,    0x1,    0x3,    0x7,    0xF,     0x1F,    0x3F,    0x7F,    0xFF,     0x1FF,    0x3FF,    0x7FF,   0xFFF,
    0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF, 0x1FFFF, 0x3FFFF, 0x7FFFF, 0xFFFFF, 0x1FFFFF, 0x3FFFFF, 0x7FFFFF, 0xFFFFFF};

// Conversion buffers: 511 characters and the terminating zero; 31 for numbers.
constexpr size_t kStringBufferChars = 512;
constexpr size_t kNumberBufferChars = 32;

}  // namespace

DWORD GetPackedValue(DWORD index, DWORD width, const BYTE* data) {
  if (width == 0 || width > kPackedMaxWidth) return 0;
  const DWORD bit = index * width;  // unsigned 32-bit, as stored tables expect
  const BYTE* p = data + (bit >> 3);
  const DWORD shift = bit & 7;
  const DWORD bytes = (shift + width + 7) >> 3;
  DWORD v = p[0];
  if (bytes > 1) v |= static_cast<DWORD>(p[1]) << 8;
  if (bytes > 2) v |= static_cast<DWORD>(p[2]) << 16;
  if (bytes > 3) v |= static_cast<DWORD>(p[3]) << 24;
  return (v >> shift) & kMask[width];
}

void SetPackedValue(DWORD index, DWORD width, DWORD value, BYTE* data) {
  if (width == 0 || width > kPackedMaxWidth) return;
  const DWORD bit = index * width;
  BYTE* p = data + (bit >> 3);
  const DWORD shift = bit & 7;
  const DWORD bytes = (shift + width + 7) >> 3;
  DWORD v = 0;
  for (DWORD i = 0; i < bytes; ++i) v |= static_cast<DWORD>(p[i]) << (8 * i);
  v &= ~(kMask[width] << shift);
  v |= value << shift;
  for (DWORD i = 0; i < bytes; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

void AnsiToString(const char* text, size_t available, CString& result) {
  if (!text) {
    result.Empty();
    return;
  }
  size_t n = 0;
  const size_t limit = available < kStringBufferChars - 1 ? available : kStringBufferChars - 1;
  while (n < limit && text[n] != '\0') ++n;
  WCHAR buffer[kStringBufferChars];
  int written = n ? MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, static_cast<int>(n), buffer,
                                        static_cast<int>(kStringBufferChars - 1))
                  : 0;
  buffer[written > 0 ? written : 0] = u'\0';
  result = buffer;
}

void AnsiToString(const char* text, CString& result) { AnsiToString(text, kStringBufferChars - 1, result); }

double AnsiToDouble(const char* text) {
  if (!text) return 0.0;
  size_t n = 0;
  while (n < kNumberBufferChars - 1 && text[n] != '\0') ++n;
  WCHAR buffer[kNumberBufferChars];
  int written = n ? MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, static_cast<int>(n), buffer,
                                        static_cast<int>(kNumberBufferChars - 1))
                  : 0;
  buffer[written > 0 ? written : 0] = u'\0';
  return wcstod16(buffer, nullptr);
}
