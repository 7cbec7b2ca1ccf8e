// One manoeuvre of the list as three boxes: pictogram, distance (or the compass
// direction to start in) and street name.
#include "foundation/distance_units.h"
#include "foundation/drawing_helpers.h"
#include "foundation/std_messages.h"
#include "navigation/pictograms/maneuver_drawing.h"

namespace {

// Indexed by the number that entry 0 keeps in its distance slot, which there is a compass
// direction from 0 to 7 and not metres; each key is turned into text through GetStdMsgParms.
constexpr const WCHAR* kCompassKeys[8] = {u"IDS_COMMON_NORTH", u"IDS_COMMON_NW",    u"IDS_COMMON_WEST",
                                          u"IDS_COMMON_SW",    u"IDS_COMMON_SOUTH", u"IDS_COMMON_SE",
                                          u"IDS_COMMON_EAST",  u"IDS_COMMON_NE"};

// Guards every read of the list's parallel arrays: a negative index, or one at or past count, is
// outside.
bool InList(const ManeuverList& list, int index) { return index >= 0 && index < list.count; }

}  // namespace

CString ManeuverDistanceText(const ManeuverList& list, int index, bool metric, const double* distance) {
  CString text;
  // An index outside the list, or a list without distances, gives an empty string, so the distance
  // box stays blank.
  if (!InList(list, index) || !list.distances) return text;
  // Entry 0 is the start: its slot holds the direction to start in, and a value outside 0 to 7
  // yields no text.
  if (index == 0) {
    const int compass = list.distances[0];
    if (compass >= 0 && compass < 8) text = GetStdMsgParms(kCompassKeys[compass]);
    return text;
  }
  if (distance) {
    const double d = *distance;
    // Live distances take the larger unit above 999.5 m, so a value that %.0f would print as "1000
    // m" shows as "1.0 km" instead; e.g. 999.7 gives "1.0 km" and 999.4 gives "999 m".
    if (d > 999.5)
      text.Format(u"%.1f %s", metric ? d / 1000 : d / 1000 / kKilometresPerMile, metric ? u"km" : u"mi");
    else
      text.Format(u"%.0f %s", metric ? d : d * kYardsPerMetre, metric ? u"m" : u"y");
    return text;
  }
  const double n = list.distances[index];
  // Stored distances switch at a plain 1000, so 999.6 prints as "1000 m".
  if (n < 1000)
    text.Format(u"%.0f %s", metric ? n : n * kYardsPerMetre, metric ? u"m" : u"y");
  else
    text.Format(u"%.1f %s", metric ? n / 1000 : n / 1000 / kKilometresPerMile, metric ? u"km" : u"mi");
  return text;
}

void DrawManeuverItem(CDC* dc, const ManeuverList& list, int index, int /*mode*/, COLORREF fill, COLORREF pictogram,
                      COLORREF text, COLORREF frame, const RECT& pictogramBox, const RECT& distanceBox,
                      const RECT& streetBox, bool metric, const double* distance) {
  if (!dc) return;
  CPen pictogramPen(PS_SOLID, 1, pictogram);
  CPen framePen(PS_SOLID, 1, frame);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->SetTextColor(text);
  CPen* oldPen = dc->SelectObject(&pictogramPen);
  // The three boxes are cleared first so the pictogram and texts draw over the fill colour; the
  // outlines come last, over everything.
  for (const RECT* r : {&pictogramBox, &streetBox, &distanceBox})
    dc->FillSolidRect(r->left, r->top, r->right - r->left, r->bottom - r->top, fill);

  if (InList(list, index) && list.types) {
    // With a live distance, the last entry (or any index at or past count - 1) draws the arrival
    // target instead of its stored type.
    const bool arrived = index >= list.count - 1 && distance;
    const double angle = list.angles ? list.angles[index] : 0.0;
    DrawManeuverPictogram(arrived ? kManeuverArrived : list.types[index], angle, dc, pictogramBox, pictogram, fill,
                          &list, index);
    const CString distanceText = ManeuverDistanceText(list, index, metric, distance);
    DrawCenteredText(dc, distanceBox, distanceText, true, kManeuverBigFontKind);
    if (list.names) {
      // Inset one pixel on each side so the street name does not touch the frame.
      const RECT street{streetBox.left + 1, streetBox.top, streetBox.right - 1, streetBox.bottom};
      DrawCenteredText(dc, street, list.names[index], true, kManeuverBigFontKind);
    }
  }

  dc->SelectObject(&framePen);
  for (const RECT* r : {&pictogramBox, &distanceBox, &streetBox}) DrawRectOutline(dc, *r);
  // Restoring the pen, text colour and background mode leaves the caller's DC as it was handed in.
  dc->SelectObject(oldPen);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
}
