// Listing and naming of GPS track files.
#include "screens/gps/track_files.h"

#include <algorithm>

#include "foundation/folder_search.h"
#include "foundation/name_order.h"
#include "navigation/gps_fix_record.h"
#include "platform/fs/files.h"

namespace {

// One fix record's size: a sound track is a whole number of these, and seek offsets are rounded
// down to a multiple of it.
constexpr uint64_t kRecord = sizeof(GPSFixRecord);
// The four digits of a name give 10000 numbers; NextTrackName wraps modulo this count and
// FreeTrackName tries at most this many names.
constexpr int kTrackNumbers = 10000;

}  // namespace

CString InFolder(const CString& folder, const CString& name) {
  CString path = folder;
  path += u"\\";
  path += name;
  return path;
}

std::vector<TrackFile> ListTrackFiles(const CString& folder, const CString& skip) {
  std::vector<TrackFile> tracks;
  WIN32_FIND_DATAW data{};
  // The pattern holds the folder path, so a missing folder or no matching file gives
  // INVALID_HANDLE_VALUE and an empty list.
  HANDLE find = FindFirstFileW(InFolder(folder, CString(u"G*.DAT")), &data);
  if (find == INVALID_HANDLE_VALUE) return tracks;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    TrackFile t;
    t.name = data.cFileName;
    // The comparison ignores case, so the track being recorded stays out of the list whatever case
    // the search returns its name in.
    if (!skip.IsEmpty() && t.name.CompareNoCase(skip) == 0) continue;
    t.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // A file of 2.5 records counts as damaged, and so does an empty file.
    t.damaged = t.size == 0 || t.size % kRecord != 0;
    tracks.push_back(t);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(tracks.begin(), tracks.end(),
            [](const TrackFile& a, const TrackFile& b) { return CompareNames(a.name.str(), b.name.str()) < 0; });
  return tracks;
}

CString NextTrackName(const CString& lastName) {
  CString next(u"GPSr0001.DAT");
  if (lastName.GetLength() != 12 || lastName.Left(4) != CString(u"GPSr")) return next;
  int k = 0;
  // Digits are read up to the first non-digit, so "GPSr12ab.DAT" gives k = 12 and the next name is
  // "GPSr0013.DAT".
  for (int i = 4; i < 8 && lastName[i] >= u'0' && lastName[i] <= u'9'; ++i) k = k * 10 + (lastName[i] - u'0');
  next.Format(u"GPSr%04d.DAT", (k + 1) % kTrackNumbers);
  return next;
}

CString FreeTrackName(const CString& folder, const CString& lastName) {
  CString name = NextTrackName(lastName);
  // The bound stops the search after every number has been tried once, so a full folder returns an
  // empty name rather than looping forever.
  for (int i = 0; i < kTrackNumbers; ++i) {
    if (!PathExists(InFolder(folder, name))) return name;
    name = NextTrackName(name);
  }
  return CString();
}

uint64_t TrackSeekOffset(uint64_t size, int percent) {
  percent = std::clamp(percent, 0, 100);
  // Dividing by the record size first keeps the result on a record boundary: with 10 whole records
  // and 55 percent, 10 * 55 / 100 = 5, so the offset is 5 records.
  return size / kRecord * static_cast<uint64_t>(percent) / 100 * kRecord;
}

int TrackPercent(uint64_t offset, uint64_t size) {
  // The offset is capped at the size, so the result stays within 0..100 even past the end.
  return size == 0 ? 0 : static_cast<int>(std::min<uint64_t>(offset, size) * 100 / size);
}
