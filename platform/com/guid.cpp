/*
 * Converts a GUID to and from its 38-character braced text form, with upper-case hex on output and
 * either case on input. StringFromGUID2 and IIDFromString wrap this for callers that use raw
 * character buffers.
 */
#include "platform/com/guid.h"

#include "platform/base/textconv.h"

namespace quen::com {

namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

void AppendHex(std::u16string& out, uint64_t value, int digits) {
  // Writes the most significant digit first, so value 0x1A with 2 digits appends "1A".
  for (int i = digits - 1; i >= 0; --i) out += kHex[(value >> (4 * i)) & 0xF];
}

// Reads `digits` hex digits at `pos`; false on anything else.
bool ReadHex(std::u16string_view text, size_t pos, int digits, uint64_t& value) {
  value = 0;
  // Does no bounds check; ParseGuid's exact-size check keeps every read inside the text.
  for (int i = 0; i < digits; ++i) {
    int v = HexDigit(text[pos + i]);
    if (v < 0) return false;
    value = (value << 4) | static_cast<uint64_t>(v);
  }
  return true;
}

}  // namespace

std::u16string GuidToString(REFGUID guid) {
  std::u16string s;
  s.reserve(38);
  s += u'{';
  AppendHex(s, guid.Data1, 8);
  s += u'-';
  AppendHex(s, guid.Data2, 4);
  s += u'-';
  AppendHex(s, guid.Data3, 4);
  s += u'-';
  AppendHex(s, guid.Data4[0], 2);
  AppendHex(s, guid.Data4[1], 2);
  s += u'-';
  // Data4 bytes 2 to 7 make the final 12-digit group, with no separators.
  for (int i = 2; i < 8; ++i) AppendHex(s, guid.Data4[i], 2);
  s += u'}';
  return s;
}

bool ParseGuid(std::u16string_view text, GUID& guid) {
  if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
      text[19] != u'-' || text[24] != u'-') {
    return false;
  }
  uint64_t v = 0;
  GUID g{};
  if (!ReadHex(text, 1, 8, v)) return false;
  g.Data1 = static_cast<uint32_t>(v);
  if (!ReadHex(text, 10, 4, v)) return false;
  g.Data2 = static_cast<uint16_t>(v);
  if (!ReadHex(text, 15, 4, v)) return false;
  g.Data3 = static_cast<uint16_t>(v);
  // Data4's first two bytes sit at 20 and 22; the dash at 24 is skipped, so the remaining six
  // start at 25.
  static const size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, kBytePos[i], 2, v)) return false;
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  // The caller's guid is written only after every group has parsed.
  guid = g;
  return true;
}

}  // namespace quen::com

int StringFromGUID2(REFGUID guid, LPOLESTR text, int max) {
  // 39 is the 38 characters plus the terminating zero.
  if (!text || max < 39) return 0;
  std::u16string s = quen::com::GuidToString(guid);
  std::memcpy(text, s.c_str(), (s.size() + 1) * sizeof(OLECHAR));
  return static_cast<int>(s.size() + 1);
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid) {
  if (!text || !iid) return E_INVALIDARG;
  std::u16string_view view(text);
  if (view.size() > 38) return E_INVALIDARG;
  return quen::com::ParseGuid(view, *iid) ? S_OK : E_INVALIDARG;
}
