/*
 * Converts between the host's UTF-8 strings and the module's BSTR-based address, route and
 * manoeuvre records. AddressRecord owns the four BSTRs it allocates and frees them in Clear and in
 * its destructor. GetRouteFigures and GetManeuvers call the module, take ownership of what it
 * filled in, and return plain values.
 */
#include "host/demo/api_values.h"

#include "platform/base/textconv.h"

namespace quen::demo {

std::string TakeText(BSTR& text) { return quen::Utf16ToUtf8(quen::com::TakeBstr(text)); }

std::string AddressText::Describe() const {
  std::string s = street;
  if (!house.empty()) s += " " + house;
  // Joins the parts that are present, e.g. street Main, house 5, zip 123 and city Town give "Main
  // 5, 123 Town"; a city alone gives just the city.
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
  using quen::com::BstrUtf8;
  return {BstrUtf8(m_record.City), BstrUtf8(m_record.Street), BstrUtf8(m_record.House), BstrUtf8(m_record.Zip)};
}

void AddressRecord::Clear() {
  // Each field is freed and set to null, so a second Clear or the destructor does not free it
  // again.
  for (BSTR* field : {&m_record.Zip, &m_record.City, &m_record.Street, &m_record.House}) {
    SysFreeString(*field);
    *field = nullptr;
  }
}

RouteFigures GetRouteFigures(IQuen2* quen) {
  QUENAPIROUTEINFO info{};
  quen->GetRouteInfo(&info);
  // The route's texts are taken only to free them; their content is dropped.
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
  m.ids = quen::com::TakeVector<LONG>(info.ManeuverID);
  m.streets = quen::com::TakeVector<std::string>(info.StreetName);
  m.distances = quen::com::TakeVector<LONG>(info.Distance);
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
      // Codes above 9 count roundabout exits: 10 is exit 1 and 12 is exit 3. Zero and negative
      // codes give "go".
      if (id > 9) return "at the roundabout, exit " + std::to_string(id - 9);
      return "go";
  }
}

}  // namespace quen::demo
