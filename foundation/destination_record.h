// A destination: how it was chosen, its address texts and where it lies on the
// road network. Also the form of address-book entries and previous destinations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/route_records.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

// File form of one record (history, address book, saved route), no header: the
// texts Source, Name, Comment, House, Street, City, State, Zip and Country, each
// as UTF-16LE characters and a 16-bit zero, then the located point in 56 bytes:
// found flag (1 byte, nonzero; 0 only in the address book), 7 alignment bytes, longitude, latitude, line
// longitude, line latitude (f64 each), line number, direction, percent (s32
// each), 4 alignment bytes. Alignment bytes are written as zeros and ignored.
// Status is not stored.
constexpr size_t kLocatedPointFileSize = 56;
// Texts longer than this are cut when written; a longer text read from a file
// marks the file as damaged there.
constexpr int kMaxDestinationTextLength = 32767;

// The 56-byte file image of a located point (the layout above), appended to
// `out`; alignment bytes written as zeros.
void AppendLocatedPointImage(std::vector<uint8_t>& out, const LocatedPoint& point);
// Reads the image at `bytes` (56 bytes must be there); alignment bytes ignored.
LocatedPoint ReadLocatedPointImage(const uint8_t* bytes);

class DestinationRecord {
 public:
  // Ten empty texts, then Reset.
  DestinationRecord();

  // Empties Source to Country; Status and the located point stay.
  void ClearTexts();
  // ClearTexts; Status := "No destination...Unknown reason..."; located point
  // not found, all coordinates 0.0, line -1, direction 2 (either), percent 0.
  void Reset();

  // Writes the file form; a record that is not found writes nothing and
  // returns true. False on a short write.
  bool WriteToFile(HANDLE file) const;
  // Reads one file form; on a short read or a damaged record the record is
  // Reset and false returned.
  bool ReadFromFile(HANDLE file);

  // The file form appended to `out`: nothing for a record that is not found,
  // unless `keepNotFound` (the address book keeps what the user stored).
  void AppendFileForm(std::vector<uint8_t>& out, bool keepNotFound = false) const;
  // Reads one file form from bytes[offset..size); on success advances `offset`.
  // On a short or damaged record the record is Reset and false returned; a
  // record that is not found is damaged unless `acceptNotFound`.
  bool ReadFileForm(const uint8_t* bytes, size_t size, size_t& offset, bool acceptNotFound = false);

  // The multi-line description shown by the information screen.
  void FormatDetails(CString& text) const;

  CString Source;   // how the destination was chosen ("Poi...", "API:" + description, ...)
  CString Name;
  CString Comment;
  CString House;
  CString Street;
  CString City;
  CString State;
  CString Zip;
  CString Country;
  CString Status;  // why the destination could not be placed
  LocatedPoint Location;
};

// Writes the characters and a 16-bit zero; false on a short write.
bool WriteStringToFile(const CString& text, HANDLE file);
// Reads characters up to a zero character; a short read (or a text longer than
// kMaxDestinationTextLength) empties the text and returns false.
bool ReadStringFromFile(CString& text, HANDLE file);
