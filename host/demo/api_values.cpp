#include "host/demo/api_values.h"

#include "platform/base/textconv.h"

namespace quen::demo {

Bstr::Bstr(const std::string& utf8) : m_text(quen::com::AllocBstr(quen::Utf8ToUtf16(utf8))) {}

std::string Text(BSTR text) { return text ? quen::Utf16ToUtf8(quen::com::BstrView(text)) : std::string(); }

std::string TakeText(BSTR& text) {
  std::string utf8 = Text(text);
  SysFreeString(text);
  text = nullptr;
  return utf8;
}

std::string AddressText::Describe() const {
  std::string s = street;
  if (!house.empty()) s += " " + house;
  std::string place = zip.empty() ? city : zip + " " + city;
  if (!place.empty()) s += (s.empty() ? "" : ", ") + place;
  return s;
}

AddressRecord::AddressRecord(const AddressText& text) {
  m_record.City = quen::com::AllocBstr(quen::Utf8ToUtf16(text.city));
  m_record.Street = quen::com::AllocBstr(quen::Utf8ToUtf16(text.street));
  m_record.House = quen::com::AllocBstr(quen::Utf8ToUtf16(text.house));
  m_record.Zip = quen::com::AllocBstr(quen::Utf8ToUtf16(text.zip));
}

AddressText AddressRecord::Text() const {
  return {demo::Text(m_record.City), demo::Text(m_record.Street), demo::Text(m_record.House), demo::Text(m_record.Zip)};
}

void AddressRecord::Clear() {
  for (BSTR* field : {&m_record.Zip, &m_record.City, &m_record.Street, &m_record.House}) {
    SysFreeString(*field);
    *field = nullptr;
  }
}

namespace {

template <typename Element, typename Convert>
auto TakeArray(SAFEARRAY*& array, Convert convert) {
  std::vector<decltype(convert(std::declval<Element>()))> out;
  if (!array) return out;
  LONG lower = 0, upper = -1;
  void* data = nullptr;
  if (SafeArrayGetLBound(array, 1, &lower) == S_OK && SafeArrayGetUBound(array, 1, &upper) == S_OK &&
      SafeArrayAccessData(array, &data) == S_OK) {
    const Element* elements = static_cast<const Element*>(data);
    for (LONG i = 0; i <= upper - lower; ++i) out.push_back(convert(elements[i]));
    SafeArrayUnaccessData(array);
  }
  SafeArrayDestroy(array);
  array = nullptr;
  return out;
}

}  // namespace

std::vector<LONG> TakeLongs(SAFEARRAY*& array) {
  return TakeArray<LONG>(array, [](LONG v) { return v; });
}

std::vector<std::string> TakeTexts(SAFEARRAY*& array) {
  return TakeArray<BSTR>(array, [](BSTR v) { return Text(v); });
}

std::vector<BYTE> TakeBytes(SAFEARRAY*& array) {
  return TakeArray<BYTE>(array, [](BYTE v) { return v; });
}

RouteFigures GetRouteFigures(IQuen2* quen) {
  QUENAPIROUTEINFO info{};
  quen->GetRouteInfo(&info);
  for (BSTR* text : {&info.Name, &info.Comment, &info.DestinationAddress.Zip, &info.DestinationAddress.City,
                     &info.DestinationAddress.Street, &info.DestinationAddress.House})
    TakeText(*text);
  return RouteFigures{info.DistanceInMeters, info.TimeInSec, {info.StartLongitude, info.StartLatitude},
                      {info.FinishLongitude, info.FinishLatitude}};
}

Maneuvers GetManeuvers(IQuen2* quen) {
  QUENAPIMANEUVERINFO info{};
  Maneuvers m;
  quen->GetManeuverInfo(&info);
  m.count = info.Count;
  m.ids = TakeLongs(info.ManeuverID);
  m.streets = TakeTexts(info.StreetName);
  m.distances = TakeLongs(info.Distance);
  return m;
}

std::string ManeuverWords(LONG id) {
  switch (id) {
    case 1: return "straight on";
    case 2: return "turn left";
    case 3: return "turn right";
    case 4: return "make a U-turn";
    case 5: return "keep left";
    case 6: return "keep right";
    case 7: return "turn";
    case 8: return "destination ahead";
    case 9: return "destination on the roundabout";
    default:
      if (id > 9) return "at the roundabout, exit " + std::to_string(id - 9);
      return "go";
  }
}

}  // namespace quen::demo
