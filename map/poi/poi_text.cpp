/*
 * Decodes point records from their bit stream into one shared buffer, splits them into fields,
 * widens fields to CString and reports records that fail. SplitPoiRecord must only run after
 * DecodePoiText has returned true for that buffer, and every decoding overwrites the text that the
 * fields of an earlier split point into.
 */
#include "map/poi/poi_text.h"

#include <cstring>

#include "foundation/packed_table.h"
#include "map/map_messages.h"

char* PoiTextBuffer() {
  // Fields split from it stay valid only until the next decoding.
  static char buffer[kPoiTextBufferSize];
  return buffer;
}

bool DecodePoiText(char* buffer, const PoiArray& tree, const PoiArray& tokens, const PoiArray& stream,
                   DWORD position) {
  // position is 1-based: 1 is the stream's first byte.
  if (position == 0 || position > stream.Count || tree.Count == 0) return false;
  auto node = [&tree](uint32_t k) {
    PoiTreeNodeRecord n;
    std::memcpy(&n, tree.Data + 6ull * k, sizeof n);
    return n;
  };
  if (node(0).token != 0) return false;  // a leaf root would read no bits
  const BYTE* byte = stream.Data + (position - 1);
  const BYTE* end = stream.Data + stream.Count;
  unsigned bit = 0;
  size_t written = 0;
  int open = 0;  // fields still to end; 0 before the count character
  // Every token costs at least one bit, so the stream's end bounds the loop.
  for (;;) {
    PoiTreeNodeRecord n = node(0);
    while (n.token == 0) {
      if (byte >= end) return false;
      const uint32_t next = (*byte & (1u << bit)) ? n.one : n.zero;
      // E.g. bit 7 of a byte moves on to bit 0 of the next byte.
      if (++bit == 8) bit = 0, ++byte;
      if (next >= tree.Count) return false;
      n = node(next);
    }
    // A leaf's token n names the zero-ended text starting at tokens byte n - 1.
    for (DWORD t = n.token - 1u;; ++t) {
      if (t >= tokens.Count) return false;
      const char c = static_cast<char>(tokens.Data[t]);
      if (c == '\0') break;
      if (written + 1 >= kPoiTextBufferSize) return false;  // room for the final zero
      buffer[written++] = c;
      if (open == 0) {
        const auto k = static_cast<unsigned char>(c);
        if (k < 1 || k > kPoiMaxFieldCount) return false;
        // k - 1 names, then phone, address and house: k + 2 separators end the record, e.g. k 2
        // needs 4.
        open = k + 2;
      } else if (c == kPoiSeparator && --open == 0) {
        buffer[written] = '\0';
        return true;
      }
    }
  }
}

void SplitPoiRecord(char* buffer, PoiRecord& record) {
  const int k = static_cast<unsigned char>(buffer[0]);
  record.nameCount = k - 1;
  // The first byte is the count character; fields start after it.
  char* p = buffer + 1;
  for (int f = 0; f < k + 2; ++f) {
    record.fields[f] = p;
    // Each separator becomes its field's terminator, so fields point straight into the buffer.
    p = std::strchr(p, kPoiSeparator);
    *p++ = '\0';
  }
}

CString PoiFieldText(const char* field) {
  CString text;
  AnsiToString(field, text);
  return text;
}

void ReportBrokenPoiRecord(const CEKrPoi& database) {
  // Without an open file the message names no path.
  const CString path = database.m_pFile ? database.m_pFile->path : CString();
  quen::MapMessage(CString(u"Poi file ") + path + u" - broken text record!", u"DecodePoiText Error:",
                   MB_OK | MB_ICONERROR);
}
