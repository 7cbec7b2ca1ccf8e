/*
 * Builds the locate screen's text about a road link from the map's address data.
 * ReadLinkAddressTexts gathers the link's ranges, cities, zip codes and street names, plus the
 * house numbers at a point on each side. TurnLinkAddressTexts can then exchange sides for travel
 * against the link. ComposeLocateDescription formats whatever is present, one line each, from
 * standard message texts. ComposePositionText gives the coordinate text that callers use when no
 * address comes out.
 */
#include "screens/map/locate_description.h"

#include <cmath>
#include <utility>

#include "foundation/std_messages.h"
#include "map/link_address.h"

namespace {

constexpr WCHAR kLineEnd[] = u"\r\n";

// Each label comes from the standard message table by key, so the wording follows the loaded
// language.
CString Text(const WCHAR* key) { return CString(GetStdMsgParms(key)); }

// "Left side: numbers [house1] to [house2]" with the range put in.
CString RangeLine(const WCHAR* key, const CString& from, const CString& to) {
  // Both placeholders are replaced in the message text; a message without them is returned
  // unchanged.
  CString line = Text(key);
  line.Replace(u"[house1]", from);
  line.Replace(u"[house2]", to);
  return line;
}

// One line for two areas: both when they differ, else the one there is.
void AppendAreas(CString& out, const CString& left, const CString& right, const WCHAR* leftKey,
                 const WCHAR* rightKey, const WCHAR* oneKey) {
  // Two different values give labelled left and right lines; equal values, or only one present,
  // give a single line; two empty values add nothing.
  if (!left.IsEmpty() && !right.IsEmpty() && left != right) {
    out += Text(leftKey) + u" " + left + kLineEnd;
    out += Text(rightKey) + u" " + right + kLineEnd;
  } else if (!left.IsEmpty() || !right.IsEmpty()) {
    out += Text(oneKey) + u" " + (left.IsEmpty() ? right : left) + kLineEnd;
  }
}

}  // namespace

LinkAddressTexts ReadLinkAddressTexts(CEKrMap* map, int32_t link, int32_t percent) {
  LinkAddressTexts t;
  GetAddressRangesForLink(map, link, t.city1, t.city2, t.zip1, t.zip2, t.street, t.street2, t.street3, t.leftFrom,
                          t.leftTo, t.rightFrom, t.rightTo);
  CString city, zip, street, street2, street3;
  // The side argument 1 fills rightHouse and -1 fills leftHouse. The city, zip and street outputs
  // land in locals and are dropped, since the ranges call already filled them.
  GetAddressForLink(map, link, 1, percent, city, zip, street, street2, street3, t.rightHouse);
  GetAddressForLink(map, link, -1, percent, city, zip, street, street2, street3, t.leftHouse);
  return t;
}

void TurnLinkAddressTexts(LinkAddressTexts& t) {
  std::swap(t.city1, t.city2);
  std::swap(t.zip1, t.zip2);
  // From the other direction each range also reads backwards: left 1..9 and right 2..10 become
  // left 10..2 and right 9..1. Streets are shared and stay as they are.
  std::swap(t.leftFrom, t.rightTo);
  std::swap(t.leftTo, t.rightFrom);
  std::swap(t.leftHouse, t.rightHouse);
}

CString ComposeLocateDescription(const LinkAddressTexts& t, bool arrival) {
  CString out;
  // A side gets its line only when its range has a start; the arrival form shows the labelled
  // number at the point instead of the range.
  if (!t.leftFrom.IsEmpty())
    out += (arrival ? Text(u"IDS_LOCATE_MSG7") + u" " + t.leftHouse
                    : RangeLine(u"IDS_LOCATE_MSG1", t.leftFrom, t.leftTo)) +
           kLineEnd;
  if (!t.rightFrom.IsEmpty())
    out += (arrival ? Text(u"IDS_LOCATE_MSG8") + u" " + t.rightHouse
                    : RangeLine(u"IDS_LOCATE_MSG2", t.rightFrom, t.rightTo)) +
           kLineEnd;
  CString names = t.street;
  // The other names are joined with the IDS_MAPCURSORDLG_CAP3 text: "A", "" and "C" give "A <text>
  // C", and an empty first name starts the list at the next one.
  for (const CString* more : {&t.street2, &t.street3}) {
    if (more->IsEmpty()) continue;
    if (!names.IsEmpty()) names += CString(u" ") + Text(u"IDS_MAPCURSORDLG_CAP3") + u" ";
    names += *more;
  }
  if (!names.IsEmpty()) out += Text(u"IDS_COMMONMSG15") + u" " + names + kLineEnd;
  AppendAreas(out, t.city1, t.city2, u"IDS_LOCATE_MSG3", u"IDS_LOCATE_MSG4", u"IDS_COMMONMSG16");
  AppendAreas(out, t.zip1, t.zip2, u"IDS_LOCATE_MSG5", u"IDS_LOCATE_MSG6", u"IDS_COMMONMSG12");
  return out;
}

CString ComposePositionText(double longitude, double latitude) {
  CString lon, lat;
  // Magnitudes only; the hemisphere letter carries the sign, to five decimal places.
  lon.Format(u"Lon. %.5f", std::fabs(longitude));
  lat.Format(u"Lat. %.5f", std::fabs(latitude));
  // The longitude's hemisphere string carries the line break, so longitude and latitude sit on
  // separate lines.
  return Text(u"IDS_UTILS_CAP8") + kLineEnd + lon + (longitude > 0 ? u" E, \r\n" : u" W, \r\n") + lat +
         (latitude > 0 ? u" N" : u" S");
}
