// The route summary's destination and totals texts.
#include "screens/route/route_summary_texts.h"

#include <cmath>
#include <cstdint>

#include "foundation/destination_record.h"
#include "foundation/std_messages.h"
#include "navigation/context/navigation_context.h"
#include "navigation/road_graph.h"
#include "platform/base/time.h"

namespace {

// Used to get 1440 minutes a day when splitting a travel time.
constexpr int64_t kSecondsPerDay = 86400;

CString Text(const WCHAR* key) { return CString(GetStdMsgParms(key)); }

}  // namespace

RouteTotals SumRouteLines(const NavigationContext& context) {
  RouteTotals totals;
  const RouteItem* items = context.m_pRouteItems;
  const RoadGraph* graph = context.m_pRoadGraph;
  const int32_t count = context.m_routeSummary.count;
  // Without items, a graph or lines, both totals stay 0.
  if (!items || !graph || count < 1) return totals;
  double time = 0.0;  // in the graph's own units until the end
  // Items are stored destination first: the last one is the start line.
  for (int32_t i = count - 1; i >= 0; --i) {
    const int line = items[i].line;
    // A line outside the graph is skipped whole, along with any start or destination share.
    if (line < 0 || line >= graph->m_lineCount) continue;
    const double length = graph->LineLength(line), lineTime = graph->LineTime(line);
    totals.length += length;
    time += lineTime;
    const bool along = items[i].direction >= 1;
    if (i == count - 1) {
      // Behind the start: the share from the line's first point to the start.
      const int p = context.m_routeSummary.startPercent;
      // For a 200-unit line with startPercent 30, 140 is taken off when the item runs along it
      // (direction 1 or more) and 60 when it runs against it.
      const double w = along ? 100 - p : p;
      totals.length -= length * w / 100.0;
      time -= lineTime * w / 100.0;
    }
    // With a count of 1, item 0 is also the start item, so a single line loses both shares.
    if (i == 0) {
      // Beyond the destination.
      const int q = context.m_routeSummary.destinationPercent;
      const double w = along ? q : 100 - q;
      totals.length -= length * w / 100.0;
      time -= lineTime * w / 100.0;
    }
  }
  // Dividing once at the end keeps each line's fraction of a tenth.
  totals.time = graph->TimesInTenths() ? time / 10.0 : time;
  return totals;
}

CString RouteDestinationText(const DestinationRecord& destination) {
  CString text;
  // Parts are joined in this fixed order, and empty ones are left out without a separator.
  for (const CString* part : {&destination.Name, &destination.House, &destination.Street, &destination.City,
                              &destination.Zip, &destination.State, &destination.Country}) {
    if (part->IsEmpty()) continue;
    if (!text.IsEmpty()) text += u", ";
    text += *part;
  }
  if (text.IsEmpty()) {
    const double longitude = destination.Location.longitude, latitude = destination.Location.latitude;
    // Only values above 0 are east or north, so a longitude of exactly 0 shows as W and a latitude
    // of 0 as S; -0.12345 gives "Lon. 0.12345 W".
    text = FormatString(u"Lon. %.5f", std::fabs(longitude)) + (longitude > 0.0 ? u" E, " : u" W, ") +
           FormatString(u"Lat. %.5f", std::fabs(latitude)) + (latitude > 0.0 ? u" N" : u" S");
  }
  return Text(u"IDS_SHOWROUTE_CAP2") + u":\n" + text;
}

// Six units are 10 seconds: 360 units give 600 seconds.
double RouteTimeSeconds(double time) { return time * 10.0 / 6.0; }

CString FormatTravelTime(double seconds) {
  // Rounded once, to the minute: half a minute and more counts as a whole one.
  const double s = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
  const int64_t minutes = static_cast<int64_t>(std::floor(s / 60.0 + 0.5));
  // 90030 s is 1500.5 minutes, which rounds to 1501; that is 1 day, 1 hour and 1 minute, giving
  // "1d:01h:01m".
  const int64_t days = minutes / (kSecondsPerDay / 60), hours = minutes / 60 % 24, rest = minutes % 60;
  if (days > 0) return FormatString(u"%lldd:%02lldh:%02lldm", static_cast<long long>(days),
                                    static_cast<long long>(hours), static_cast<long long>(rest));
  return FormatString(u"%02lldh:%02lldm", static_cast<long long>(hours), static_cast<long long>(rest));
}

namespace {

// The clock time `seconds` from now, 24-hour "HH:mm".
CString ArrivalTime(double seconds) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  // Negative or non-finite times add nothing, and the rest is rounded to the whole second.
  const double s = std::isfinite(seconds) && seconds > 0.0 ? std::round(seconds) : 0.0;
  SYSTEMTIME arrival{};
  // The clock is read in UTC, advanced in Unix seconds and turned back into local time.
  quen::UnixTimeToLocalSystemTime(quen::SystemTimeToUnixTime(now) + static_cast<int64_t>(s), &arrival);
  WCHAR buffer[100] = {};
  GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &arrival, u"HH':'mm", buffer, 100);
  return CString(buffer);
}

}  // namespace

CString RouteTotalsText(const RouteTotals& totals, int units, bool withArrival) {
  CString text;
  const CString distance = Text(u"IDS_SHOWROUTE_CAP3");
  // The length is divided by 1000 as kilometres; a units value other than 0 or 1 adds no distance
  // line, and the text starts with the time.
  if (units == 0) text = FormatString(u"%s: %.1f km\n", distance.GetString(), totals.length / 1000.0);
  if (units == 1)
    text = FormatString(u"%s: %.1f mi\n", distance.GetString(), totals.length / 1000.0 / kKilometresPerMile);
  const double seconds = RouteTimeSeconds(totals.time);
  text += Text(u"IDS_SHOWROUTE_CAP4") + u": " + FormatTravelTime(seconds) + u"\n";
  // The arrival line ends without a newline.
  if (withArrival) text += Text(u"IDS_SHOWROUTE_CAP5") + u": " + ArrivalTime(seconds);
  return text;
}
