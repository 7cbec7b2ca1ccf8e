// The host's side of the module's records: strings it hands in, and the
// strings and arrays it is handed, which are the host's to free (arrays:
// quen::com::TakeVector).
#pragma once

#include <string>
#include <vector>

#include "app/interfaces/quendll.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"

namespace quen::demo {

using quen::com::Bstr;

// Takes a BSTR handed out by the module: its text in UTF-8, and the BSTR freed.
std::string TakeText(BSTR& text);

// An address in the host's words.
struct AddressText {
  std::string city, street, house, zip;
  bool empty() const { return city.empty() && street.empty() && house.empty() && zip.empty(); }
  std::string Describe() const;  // "street house, zip city"
};

// An address record whose four strings the host owns (in or out).
class AddressRecord {
 public:
  AddressRecord() = default;
  explicit AddressRecord(const AddressText& text);
  ~AddressRecord() { Clear(); }
  AddressRecord(const AddressRecord&) = delete;
  AddressRecord& operator=(const AddressRecord&) = delete;
  QUENAPIADDRESS* get() { return &m_record; }
  AddressText Text() const;
  void Clear();

 private:
  QUENAPIADDRESS m_record{};
};

// The figures of the current route (its texts are left out).
struct RouteFigures {
  LONG metres = 0, seconds = 0;
  QUENAPIPOINT start{}, finish{};
};
RouteFigures GetRouteFigures(IQuen2* quen);

// The route's manoeuvres as the module lists them.
struct Maneuvers {
  LONG count = 0;  // -1: no list
  std::vector<LONG> ids;
  std::vector<std::string> streets;
  std::vector<LONG> distances;
  bool operator==(const Maneuvers&) const = default;
};
Maneuvers GetManeuvers(IQuen2* quen);
// The words of a manoeuvre code of GetManeuverInfo ("turn left").
std::string ManeuverWords(LONG id);

}  // namespace quen::demo
