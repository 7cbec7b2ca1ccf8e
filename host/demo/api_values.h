// The host's side of the module's records: strings it hands in, and the
// strings and arrays it is handed, which are the host's to free.
#pragma once

#include <string>
#include <vector>

#include "app/interfaces/quendll.h"

namespace quen::demo {

// A BSTR the host owns for one call.
class Bstr {
 public:
  explicit Bstr(const std::string& utf8);
  ~Bstr() { SysFreeString(m_text); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return m_text; }

 private:
  BSTR m_text;
};

std::string Text(BSTR text);  // UTF-8; empty for null
// Takes a BSTR handed out by the module: its text, and the BSTR freed.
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

// The elements of a SAFEARRAY handed out by the module, which is then destroyed.
std::vector<LONG> TakeLongs(SAFEARRAY*& array);
std::vector<std::string> TakeTexts(SAFEARRAY*& array);
std::vector<BYTE> TakeBytes(SAFEARRAY*& array);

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
