// The texts of points of interest: records stored as a bit stream whose
// decoding tree has whole 8-bit strings (tokens) at its leaves, and the fields
// of a decoded record.
#pragma once

#include <cstdint>

#include "map/poi/ekr_poi.h"
#include "map/poi/poi_format.h"

// The process-wide decoding buffer (kPoiTextBufferSize bytes); every decoding
// overwrites it.
char* PoiTextBuffer();

// Decodes the record that starts at byte `position` - 1 of the stream into
// `buffer` (kPoiTextBufferSize bytes): bits from the least significant of each
// byte, one tree node per bit from the root; at a leaf the token's characters
// are written, the first character of the record being its field count k
// (1..127) and every later 0x01 ending a field; after the k + 2nd field a zero
// byte is written and decoding stops. False, with nothing trusted in the
// buffer, for a position outside the stream, a stream that ends first, a node
// or token outside its table, a leaf root, a field count outside 1..127 or a
// record longer than the buffer.
bool DecodePoiText(char* buffer, const PoiArray& tree, const PoiArray& tokens, const PoiArray& stream,
                   DWORD position);

// The fields of a decoded record, each a zero-terminated 8-bit text inside the
// buffer (the separators are replaced by zeros).
struct PoiRecord {
  int nameCount = 0;  // k - 1
  const char* fields[kPoiMaxFieldCount + 2] = {};
  const char* Name(int i) const { return fields[i]; }
  const char* Phone() const { return fields[nameCount]; }
  const char* Address() const { return fields[nameCount + 1]; }
  const char* House() const { return fields[nameCount + 2]; }
};

// Splits a record that DecodePoiText wrote.
void SplitPoiRecord(char* buffer, PoiRecord& record);

// The widened text of a field.
CString PoiFieldText(const char* field);

// A record that a search or a text cannot decode: one message box
// ("DecodePoiText Error:") naming the file.
void ReportBrokenPoiRecord(const CEKrPoi& database);
