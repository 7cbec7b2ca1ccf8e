#include "foundation/destination_record.h"

#include <cmath>
#include <cstring>

#include "foundation/std_messages.h"
#include "platform/fs/files.h"

namespace {

constexpr const WCHAR* kNoDestination = u"No destination...Unknown reason...";

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutF64(std::vector<uint8_t>& out, double d) {
  uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

double GetF64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

void AppendText(std::vector<uint8_t>& out, const CString& text) {
  const int n = std::min(text.GetLength(), kMaxDestinationTextLength);
  for (int i = 0; i < n; ++i) {
    // A zero inside a text would end it early on reading: it is not stored.
    if (text[i] != 0) PutU16(out, text[i]);
  }
  PutU16(out, 0);
}

bool ReadText(const uint8_t* bytes, size_t size, size_t& offset, CString& text) {
  std::u16string s;
  while (offset + 2 <= size) {
    const char16_t c = static_cast<char16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    offset += 2;
    if (c == 0) {
      text = CString(std::move(s));
      return true;
    }
    if (static_cast<int>(s.size()) >= kMaxDestinationTextLength) return false;
    s.push_back(c);
  }
  return false;
}

// The located point must be one the system can have written.
bool PlausiblePoint(const LocatedPoint& p, bool acceptNotFound) {
  auto lonOk = [](double v) { return std::isfinite(v) && v >= -180.0 && v <= 180.0; };
  auto latOk = [](double v) { return std::isfinite(v) && v >= -90.0 && v <= 90.0; };
  const int32_t d = p.position.direction;
  return (p.found != 0 || acceptNotFound) && lonOk(p.longitude) && latOk(p.latitude) && lonOk(p.lineLongitude) &&
         latOk(p.lineLatitude) && p.position.line >= -1 && (d == 1 || d == -1 || d == 2 || d == 0) &&
         p.position.percent >= 0 && p.position.percent <= 100;
}

CString* TextMembers(DestinationRecord& r, int i) {
  CString* members[] = {&r.Source, &r.Name, &r.Comment, &r.House, &r.Street,
                        &r.City,   &r.State, &r.Zip,    &r.Country};
  return members[i];
}

const CString* TextMembers(const DestinationRecord& r, int i) {
  return TextMembers(const_cast<DestinationRecord&>(r), i);
}

constexpr int kTextCount = 9;

}  // namespace

void AppendLocatedPointImage(std::vector<uint8_t>& out, const LocatedPoint& point) {
  out.push_back(point.found);
  out.insert(out.end(), 7, 0);
  PutF64(out, point.longitude);
  PutF64(out, point.latitude);
  PutF64(out, point.lineLongitude);
  PutF64(out, point.lineLatitude);
  PutU32(out, static_cast<uint32_t>(point.position.line));
  PutU32(out, static_cast<uint32_t>(point.position.direction));
  PutU32(out, static_cast<uint32_t>(point.position.percent));
  PutU32(out, 0);
}

LocatedPoint ReadLocatedPointImage(const uint8_t* p) {
  LocatedPoint l;
  l.found = p[0];
  l.longitude = GetF64(p + 8);
  l.latitude = GetF64(p + 16);
  l.lineLongitude = GetF64(p + 24);
  l.lineLatitude = GetF64(p + 32);
  l.position.line = static_cast<int32_t>(GetU32(p + 40));
  l.position.direction = static_cast<int32_t>(GetU32(p + 44));
  l.position.percent = static_cast<int32_t>(GetU32(p + 48));
  return l;
}

DestinationRecord::DestinationRecord() { Reset(); }

void DestinationRecord::ClearTexts() {
  for (int i = 0; i < kTextCount; ++i) TextMembers(*this, i)->Empty();
}

void DestinationRecord::Reset() {
  ClearTexts();
  Status = kNoDestination;
  Location = LocatedPoint{};
  Location.found = 0;
  Location.longitude = Location.latitude = 0.0;
  Location.lineLongitude = Location.lineLatitude = 0.0;
  Location.position.line = -1;
  Location.position.direction = 2;
  Location.position.percent = 0;
}

void DestinationRecord::AppendFileForm(std::vector<uint8_t>& out, bool keepNotFound) const {
  if (!Location.found && !keepNotFound) return;
  for (int i = 0; i < kTextCount; ++i) AppendText(out, *TextMembers(*this, i));
  AppendLocatedPointImage(out, Location);
}

bool DestinationRecord::ReadFileForm(const uint8_t* bytes, size_t size, size_t& offset, bool acceptNotFound) {
  size_t at = offset;
  DestinationRecord read;
  bool ok = true;
  for (int i = 0; i < kTextCount && ok; ++i) ok = ReadText(bytes, size, at, *TextMembers(read, i));
  if (ok && size - at >= kLocatedPointFileSize) {
    read.Location = ReadLocatedPointImage(bytes + at);
    at += kLocatedPointFileSize;
    ok = PlausiblePoint(read.Location, acceptNotFound);
  } else {
    ok = false;
  }
  if (!ok) {
    Reset();
    return false;
  }
  *this = read;
  offset = at;
  return true;
}

bool DestinationRecord::WriteToFile(HANDLE file) const {
  std::vector<uint8_t> bytes;
  AppendFileForm(bytes);
  if (bytes.empty()) return true;
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool DestinationRecord::ReadFromFile(HANDLE file) {
  // Texts are read up to their terminators, then the fixed part.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < kTextCount; ++i) {
    size_t length = 0;
    for (;;) {
      uint8_t c[2];
      DWORD read = 0;
      if (!ReadFile(file, c, 2, &read, nullptr) || read != 2 || length > static_cast<size_t>(kMaxDestinationTextLength)) {
        Reset();
        return false;
      }
      bytes.push_back(c[0]);
      bytes.push_back(c[1]);
      if (c[0] == 0 && c[1] == 0) break;
      ++length;
    }
  }
  const size_t fixedAt = bytes.size();
  bytes.resize(fixedAt + kLocatedPointFileSize);
  DWORD read = 0;
  if (!ReadFile(file, bytes.data() + fixedAt, kLocatedPointFileSize, &read, nullptr) || read != kLocatedPointFileSize) {
    Reset();
    return false;
  }
  size_t offset = 0;
  return ReadFileForm(bytes.data(), bytes.size(), offset);
}

void DestinationRecord::FormatDetails(CString& text) const {
  const CString crlf(u"\r\n");
  text.Empty();
  if (!Location.found) text += Status + crlf;
  auto line = [&](const CString& value, const WCHAR* key) {
    if (value.IsEmpty()) return;
    if (key) {
      text += CString(GetStdMsgParms(key)) + u": " + value + crlf;
    } else {
      text += value + crlf;
    }
  };
  line(Name, u"IDS_COMMONMSG18");
  line(Comment, nullptr);
  line(House, u"IDS_COMMONMSG14");
  line(Street, u"IDS_COMMONMSG15");
  line(City, u"IDS_COMMONMSG16");
  line(Zip, u"IDS_COMMONMSG12");
  line(State, u"IDS_UTILS_CAP10");
  line(Country, u"IDS_UTILS_CAP7");
  text += crlf;
  text += CString(GetStdMsgParms(u"IDS_UTILS_CAP8")) + u":\r\n";
  text += FormatString(u"Lon. %.5f", std::fabs(Location.longitude));
  text += Location.longitude > 0 ? u" E, " : u" W, ";
  text += crlf;
  text += FormatString(u"Lat. %.5f", std::fabs(Location.latitude));
  text += Location.latitude > 0 ? u" N\r\n" : u" S\r\n";
  text += u"\r\n\r\n";
}

bool WriteStringToFile(const CString& text, HANDLE file) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < text.GetLength(); ++i) PutU16(bytes, text[i]);
  PutU16(bytes, 0);
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

bool ReadStringFromFile(CString& text, HANDLE file) {
  text.Empty();
  std::u16string s;
  for (;;) {
    uint8_t c[2];
    DWORD read = 0;
    if (!ReadFile(file, c, 2, &read, nullptr) || read != 2 || s.size() > static_cast<size_t>(kMaxDestinationTextLength)) {
      return false;
    }
    const char16_t ch = static_cast<char16_t>(c[0] | (c[1] << 8));
    if (ch == 0) break;
    s.push_back(ch);
  }
  text = CString(std::move(s));
  return true;
}
