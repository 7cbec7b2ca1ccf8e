// The saved route "\Path.DAT" of a map folder: the window's route carried from
// one session to the next. Little-endian, in this order: the map view's centre
// (two f64), the route's totals (five s32: length, time, item count N, percent
// on the start line, percent on the destination line), N pairs of s32 line and
// direction (1 along, -1 against), destination first, the 56-byte images of the
// pending start and the route start, then the pending destination and the
// route destination in their file form.
//
// The file is replaced whole or not at all. A file is taken only when it is
// exactly what this layout describes and its route exists on the map and the
// road graph of the folder; anything else is refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/destination_record.h"
#include "foundation/route_records.h"
#include "platform/base/cstring.h"

class CEKrMap;
class RoadGraph;

// The file's name in the map folder.
inline constexpr WCHAR kSavedRouteFileName[] = u"\\Path.DAT";

struct SavedRouteLine {
  int32_t line = -1;
  int32_t direction = 0;  // 1 along the line, -1 against it
};

struct SavedRoute {
  double centreLongitude = 0.0;
  double centreLatitude = 0.0;
  RouteSummary summary{};             // its count is the number of lines
  std::vector<SavedRouteLine> lines;  // destination first
  LocatedPoint pendingStart;
  LocatedPoint routeStart;
  DestinationRecord pendingDestination;
  DestinationRecord routeDestination;
};

// The file's bytes. A destination record that is not found has no file form:
// a pending destination without a place is written as the route destination,
// which a route always has (false when neither is found, and nothing to write).
bool EncodeSavedRoute(const SavedRoute& route, std::vector<uint8_t>& bytes);
// Reads the bytes of a whole file; false (and `route` unspecified) for a file
// that is cut short, longer than its content, counts more lines than it holds,
// or carries a value the system never writes.
bool DecodeSavedRoute(const uint8_t* bytes, size_t size, SavedRoute& route);
// Whether the route belongs to this map and road graph: the centre inside the
// map, every line a road of the map and a line of the graph, travelled in a
// direction it has an end peak for, each line joined to the next at that peak,
// and every placed point on a line of the graph.
bool SavedRouteFitsMap(const SavedRoute& route, CEKrMap& map, const RoadGraph& graph);

// Replaces the file at the device path whole; false when it could not.
bool WriteSavedRoute(const CString& path, const SavedRoute& route);

enum class SavedRouteFile { kMissing, kRefused, kRead };
// Reads and decodes the file at the device path (it is left in place).
SavedRouteFile ReadSavedRoute(const CString& path, SavedRoute& route);
