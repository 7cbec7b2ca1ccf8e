#include "host/demo/trip_table.h"

#include <fstream>

namespace quen::demo {

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::filesystem::path DefaultTripTable() { return std::filesystem::path(QUEN_DATA_DIR) / "trips.txt"; }

bool ParseAddress(const std::string& text, AddressText& address) {
  std::vector<std::string> parts = Split(text, '/');
  for (std::string& p : parts) p = Trimmed(p);
  if (parts.size() < 2 || parts.size() > 4 || parts[1].empty()) return false;
  address = AddressText{parts[0], parts[1], parts.size() > 2 ? parts[2] : "", parts.size() > 3 ? parts[3] : ""};
  return true;
}

bool ReadTripTable(const std::filesystem::path& file, std::vector<KnownMapTrip>& trips, std::string& error) {
  trips.clear();
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the trip table " + file.string();
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::vector<std::string> fields = Split(line, '|');
    KnownMapTrip known;
    if (fields.size() != 3 || (known.map = Trimmed(fields[0])).empty() ||
        !ParseAddress(fields[1], known.trip.from) || !ParseAddress(fields[2], known.trip.to)) {
      error = file.string() + ":" + std::to_string(number) + ": not \"MAP | CITY/STREET | CITY/STREET\"";
      return false;
    }
    trips.push_back(std::move(known));
  }
  return true;
}

std::optional<Trip> TripForMap(const std::vector<KnownMapTrip>& trips, const std::string& mapName) {
  for (const KnownMapTrip& known : trips) {
    if (known.map == mapName) return known.trip;
  }
  return std::nullopt;
}

}  // namespace quen::demo
