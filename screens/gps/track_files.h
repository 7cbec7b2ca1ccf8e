// The GPS track files of a map folder ("GPSr0001.DAT" onwards, 152-byte fix
// records): the listing, the name of the next recording and the offset of a
// percentage of a track.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/cstring.h"

struct TrackFile {
  CString name;
  uint64_t size = 0;
  // Empty or not a whole number of records: listed as such, deleted only on request.
  bool damaged = false;
};

// The path of `name` in `folder`.
CString InFolder(const CString& folder, const CString& name);

// The tracks ("G*.DAT") of `folder`, sorted by name ignoring case; `skip` (a
// track being recorded) is left out.
std::vector<TrackFile> ListTrackFiles(const CString& folder, const CString& skip);

// The name after `lastName` ("GPSr0041.DAT" -> "GPSr0042.DAT", "GPSr9999.DAT" ->
// "GPSr0000.DAT"; any other name, or none, -> "GPSr0001.DAT").
CString NextTrackName(const CString& lastName);

// The first name from NextTrackName(lastName) on that `folder` does not hold
// yet, so that a recording never replaces a track; empty when all are taken.
CString FreeTrackName(const CString& folder, const CString& lastName);

// The byte offset of the record at `percent` (0..100) of a track of `size` bytes.
uint64_t TrackSeekOffset(uint64_t size, int percent);
// The percentage of the track at byte `offset` (0 for an empty track).
int TrackPercent(uint64_t offset, uint64_t size);
