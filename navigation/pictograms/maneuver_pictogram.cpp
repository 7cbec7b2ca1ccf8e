// The pictograms of the manoeuvre types: arrows for straight on, left, right
// and U-turn, roundabouts (a plain symbol or the junction's own picture), keep
// left and right at a fork, a road bending by its angle, a stop sign for the
// destination ahead and a target for arrival.
#include <algorithm>
#include <cmath>

#include "foundation/interface/interface_fonts.h"
#include "navigation/pictograms/maneuver_drawing.h"

namespace {

// Angles whose magnitude is below this (radians) are drawn as straight, so a slight bend gives an
// upright road.
constexpr double kStraightAngle = 0.2;
// Largest turn magnitude that is drawn; bigger angles are clamped to it in DrawManeuverPictogram.
constexpr double kLargestAngle = 2.618;
constexpr double kHeadAngle = 0.43633;  // half the opening of an arrowhead
constexpr double kFork = 0.785;         // 45 degrees
constexpr double kForkHead = 2.355;     // kFork + 1.57

// Clamps a computed coordinate before converting it, so a very large value cannot overflow the int
// conversion.
int T(double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); }

// The pens and brushes of one pictogram, selected and restored around it.
class PictogramTools {
 public:
  // The thick pen widens with the box as w / 16 + 1, e.g. 4 pixels for a 48-pixel box; width 0
  // makes the thin pen one pixel wide. Selecting thin and fill here records the DC's previous
  // objects for the destructor.
  PictogramTools(CDC* dc, int w, COLORREF colour, COLORREF background)
      : m_dc(dc),
        thick(PS_SOLID, w / 16 + 1, colour),
        thin(PS_SOLID, 0, colour),
        wide(PS_SOLID, 6, colour),
        fill(colour),
        back(background) {
    m_oldPen = dc->SelectObject(&thin);
    m_oldBrush = dc->SelectObject(&fill);
  }
  // Puts back the pen and brush that were selected before construction; this runs before the
  // members' pens and brushes are destroyed, so none of them is still selected then.
  ~PictogramTools() {
    m_dc->SelectObject(m_oldPen);
    m_dc->SelectObject(m_oldBrush);
  }
  void Use(CPen& pen) { m_dc->SelectObject(&pen); }
  // Polygons are outlined with the thin pen and filled with whichever brush is selected, which is
  // fill everywhere outside Ring.
  void Polygon(std::initializer_list<POINT> points) {
    Use(thin);
    m_dc->Polygon(points.begin(), static_cast<int>(points.size()));
  }
  void Polyline(CPen& pen, std::initializer_list<POINT> points) {
    Use(pen);
    m_dc->Polyline(points.begin(), static_cast<int>(points.size()));
  }
  // An ellipse with the thick pen, filled with the background.
  void Ring(int left, int top, int right, int bottom) {
    // Ring switches to the background brush so the inside is hollow, then reselects fill so later
    // polygons stay solid.
    Use(thick);
    m_dc->SelectObject(&back);
    m_dc->Ellipse(left, top, right, bottom);
    m_dc->SelectObject(&fill);
  }

  CDC* m_dc;
  CPen thick, thin, wide;
  CBrush fill, back;

 private:
  CPen* m_oldPen;
  CBrush* m_oldBrush;
};

// Derived sizes use integer halves, e.g. a box from 10 to 57 gives w 47 and cx 33.
struct Box {
  int L, T, R, B, w, h, cx, cy;
  explicit Box(const RECT& r)
      : L(r.left), T(r.top), R(r.right), B(r.bottom), w(R - L), h(B - T), cx(L + w / 2), cy(T + h / 2) {}
};

// The road before the fork is an upright bar; the branch taken leaves at kFork from vertical with
// a triangular head, and `right` mirrors everything through `side` and `shift`.
void DrawKeep(PictogramTools& tools, const Box& b, int typeWord, bool right) {
  const int wideRoad = (typeWord & kManeuverFastBeforeFork) != 0;
  const int shift = right ? -4 : 4;
  // The bar is about w / 4 wide when kManeuverFastBeforeFork is set, else about w / 8; for w 48 it
  // spans cx - 5 to cx + 5 or cx - 3 to cx + 3, then moves 4 pixels away from the side taken.
  const int x0 = (wideRoad ? b.cx - b.w / 8 + 1 : b.cx - b.w / 16) + shift;
  const int x1 = (wideRoad ? b.cx + b.w / 8 - 1 : b.cx + b.w / 16) + shift;
  const int y0 = b.cy + b.h / 2 - b.h / 8, y1 = b.cy - b.h / 2 + b.h / 8;
  tools.Polygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
  const double side = right ? 1.0 : -1.0;
  const double sx = right ? b.cx - 4 : b.cx + 4, sy = b.cy + b.h / 4;
  // The branch runs h / 2 from its start; y grows downward, so subtracting the cosine climbs.
  const double ex = sx + (b.h / 2) * side * std::sin(kFork), ey = sy - (b.h / 2) * std::cos(kFork);
  // The 6-pixel pen marks a fast road after the fork.
  tools.Polyline((typeWord & kManeuverFastAfterFork) ? tools.wide : tools.thick, {{T(sx), T(sy)}, {T(ex), T(ey)}});
  // The tip lies a further h / 4 along the branch; the head's base corners sit at ±(bx, by) around
  // the branch end, at right angles to it since kForkHead is kFork plus 1.57.
  const double tipX = ex + (b.h / 4) * side * std::sin(kFork), tipY = ey - (b.h / 4) * std::cos(kFork);
  const double k = b.w / 8 + 1;
  const double bx = k * std::cos(kForkHead), by = right ? -k * std::sin(kForkHead) : k * std::sin(kForkHead);
  tools.Polygon({{T(tipX), T(tipY)}, {T(ex + bx), T(ey + by)}, {T(ex - bx), T(ey - by)}});
}

// A positive angle sends the road towards smaller x (left on screen), and the bend point moves h /
// 8 to the right to leave it room; a negative angle does the opposite.
void DrawBend(PictogramTools& tools, const Box& b, int typeWord, double a) {
  int sx = b.cx, sy = b.cy;
  // The bend point drops h / 8 for gentle angles and rises h / 8 for sharp ones, keeping the
  // turned part inside the box.
  if (std::fabs(a) <= 1.047) sy = b.cy + b.h / 8;
  if (std::fabs(a) > 2.094) sy = b.cy - b.h / 8;
  if (a > 0) sx = b.cx + b.h / 8;
  if (a < 0) sx = b.cx - b.h / 8;
  const double reach = b.h / 4 + b.h / 8;
  // Stem from h / 8 above the bottom up to the bend point, then `reach` along the angle; for h 48
  // the reach is 6 + 12 = 18.
  tools.Polyline(tools.thick, {{sx, b.B - b.h / 8}, {sx, sy}, {T(sx - reach * std::sin(a)), T(sy - reach * std::cos(a))}});
  if (typeWord == kManeuverComplexTurn) {
    // The other ways out, to both sides of the one taken.
    const double length = b.h / 4 + b.h / 8 + b.h / 16;
    // The other ways out start h / 4 below the bend point, turned by the same offset to either
    // side of a.
    const int ox = sx, oy = sy + b.h / 4;
    for (double d : {a + 0.5236, a - 0.5236})
      tools.Polyline(tools.thick, {{ox, oy}, {T(ox - length * std::sin(d)), T(oy - length * std::cos(d))}});
  }
  // The tip lies beyond the drawn road's end: t is 12 + 12 + 3 = 27 for h 48 against a reach of
  // 18, and the base corners sit k = 12 back from the tip.
  const double t = b.h / 4 + 2 * (b.h / 8) + b.h / 16;
  const double px = sx - t * std::sin(a), py = sy - t * std::cos(a);
  const double k = 2 * (b.h / 16) + b.h / 8;
  // The base corners lie behind the tip on both sides of the road's direction
  // (the head turns with the road, as the head of a straight road does).
  const double d1 = a + kHeadAngle, d2 = a - kHeadAngle;
  tools.Polygon({{T(px), T(py)},
                 {T(px + k * std::sin(d1)), T(py + k * std::cos(d1))},
                 {T(px + k * std::sin(d2)), T(py + k * std::cos(d2))}});
}

void DrawStopSign(PictogramTools& tools, CDC* dc, const Box& b) {
  // An octagon inset one pixel with its corners cut at the quarter points; "Stop" is centred in it
  // with 6-pixel margins, and DT_NOCLIP lets wider text spill over.
  const int L1 = b.L + 1, R1 = b.R - 1, T1 = b.T + 1, B1 = b.B - 1;
  const int a = L1 + (R1 - L1) / 4, bb = a + (R1 - L1) / 2, c = T1 + (B1 - T1) / 4, d = c + (B1 - T1) / 2;
  tools.Polyline(tools.thick, {{a, T1}, {bb, T1}, {R1, c}, {R1, d}, {bb, B1}, {a, B1}, {L1, d}, {L1, c}, {a, T1}});
  CFont* font = GetManeuverSmallFont();
  // When no small font is returned the DC's current font is used, and nothing is restored.
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const SIZE size = dc->GetTextExtent(u"Stop", 4);
  // The top is chosen so the text height sits centred between T1 and B1.
  RECT r{L1 + 6, ((T1 + B1) - size.cy) / 2, R1 - 6, 0};
  r.bottom = r.top + size.cy;
  dc->DrawText(u"Stop", 4, &r, DT_CENTER | DT_NOCLIP | DT_SINGLELINE);
  if (oldFont) dc->SelectObject(oldFont);
}

void DrawJunction(PictogramTools& tools, CDC* dc, const RECT& box, const ManeuverList* list, int index) {
  // Without a picture for this entry the box keeps only its background, so the three roundabout
  // turn types show nothing.
  if (!list || index < 0 || index >= list->count || !list->pictures || !list->pictures[index]) return;
  JunctionDrawing drawing;
  // Fitting rewrites coordinates and sets the offset, so it works on a local copy rather than the
  // list's picture.
  CopyJunctionPicture(*list->pictures[index], drawing);
  FitJunctionPicture(drawing, RECT{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3});
  // The thick pen stays selected for the polylines, the segments and the entry line; the exit
  // arrow takes the fill brush.
  tools.Use(tools.thick);
  DrawJunctionPolylines(dc, drawing);
  DrawJunctionSegments(dc, drawing);
  const int ox = drawing.offsetX, oy = drawing.offsetY;
  // The entry's two stored points are moved by the offset that FitJunctionPicture set.
  const POINT entry[2] = {{drawing.entry[0] + ox, drawing.entry[1] + oy}, {drawing.entry[2] + ox, drawing.entry[3] + oy}};
  dc->Polyline(entry, 2);
  DrawExitArrow(dc, drawing);
}

}  // namespace

void DrawManeuverPictogram(int typeWord, double angle, CDC* dc, const RECT& box, COLORREF colour,
                           COLORREF background, const ManeuverList* list, int index) {
  // A missing DC or an empty or inverted box draws nothing, and no tools are selected.
  if (!dc) return;
  const Box b(box);
  if (b.w <= 0 || b.h <= 0) return;
  // A non-finite angle counts as straight, small ones snap to 0, and the rest are clamped, e.g.
  // 0.15 gives 0 and 3.0 gives 2.618.
  double a = std::isfinite(angle) ? angle : 0.0;
  if (std::fabs(a) < kStraightAngle) a = 0;
  a = std::clamp(a, -kLargestAngle, kLargestAngle);

  // Built only after the early returns; its destructor restores the DC when the function ends.
  PictogramTools tools(dc, b.w, colour, background);
  const int cx = b.cx, cy = b.cy, w = b.w, h = b.h;
  // Only the masked bits choose the pictogram; DrawKeep reads the fork flags from the full word.
  switch (typeWord & kManeuverTypeMask) {
    case kManeuverStraight:
      // A shaft w / 8 wide from h / 16 above the bottom up to a quarter above centre, then a head
      // w / 4 wide whose tip is h / 16 below the top (T + 3 for h 48).
      tools.Polygon({{cx - w / 16, cy + h / 2 - h / 16},
                     {cx - w / 16, cy - h / 4},
                     {cx - w / 8, cy - h / 4},
                     {cx, cy - 2 * (h / 4) + h / 16},
                     {cx + w / 8, cy - h / 4},
                     {cx + w / 16, cy - h / 4},
                     {cx + w / 16, cy + h / 2 - h / 16}});
      break;
    case kManeuverTurnLeft:
      // The shaft rises to the centre, then a bar runs left to a head whose tip is w / 16 inside
      // the left edge; the right turn mirrors it.
      tools.Polygon({{cx - w / 16, cy + h / 2 - h / 16},
                     {cx - w / 16, cy + h / 16},
                     {cx - w / 4, cy + h / 16},
                     {cx - w / 4, cy + 2 * (h / 16)},
                     {cx - 2 * (w / 4) + w / 16, cy},
                     {cx - w / 4, cy - 2 * (h / 16)},
                     {cx - w / 4, cy - h / 16},
                     {cx + w / 16, cy - h / 16},
                     {cx + w / 16, cy + h / 2 - h / 16}});
      break;
    case kManeuverTurnRight:
      tools.Polygon({{cx - w / 16, cy + h / 2 - h / 16},
                     {cx - w / 16, cy - h / 16},
                     {cx + w / 4, cy - h / 16},
                     {cx + w / 4, cy - 2 * (h / 16)},
                     {cx + 2 * (w / 4) - w / 16, cy},
                     {cx + w / 4, cy + 2 * (h / 16)},
                     {cx + w / 4, cy + h / 16},
                     {cx + w / 16, cy + h / 16},
                     {cx + w / 16, cy + h / 2 - h / 16}});
      break;
    case kManeuverUTurn:
      // A thick line up the right side, over a peak, and down the left, ending above a filled head
      // that points down.
      tools.Polyline(tools.thick, {{cx + w / 8, b.B - h / 8},
                                   {cx + w / 8, cy - h / 4},
                                   {cx, cy - h / 4 - h / 8},
                                   {cx - w / 8, cy - h / 4},
                                   {cx - w / 8, b.B - h / 4 - 2 * (h / 8)}});
      tools.Polygon({{cx - w / 8, b.B - h / 4 - h / 16},
                     {cx - 2 * (w / 8), b.B - h / 4 - 2 * (h / 8)},
                     {cx, b.B - h / 4 - 2 * (h / 8)}});
      break;
    case kManeuverRoundabout: {
      const int x1 = b.L + w / 4, x2 = b.R - w / 4, y2 = b.B - h / 4 - h / 8;
      tools.Ring(x1, b.T + h / 4 - h / 8, x2, y2);
      const int m = (x1 + x2) / 2, k = (x2 - x1) / 2;
      const int s = T((w / 4) * std::sin(kHeadAngle));
      // The right line rises from near the bottom into the ring; the left one leaves it downwards
      // and ends in a head whose tip is on the box's bottom.
      tools.Polyline(tools.thick, {{m + k, b.B - h / 8}, {m + k, y2 - 3}});
      tools.Polyline(tools.thick, {{m - k, b.B - h / 4}, {m - k, y2 - 3}});
      tools.Polygon({{m - k, b.B}, {m - k - s, b.B - h / 4}, {m - k + s, b.B - h / 4}});
      break;
    }
    case kManeuverRoundaboutLeft:
    case kManeuverRoundaboutRight:
    case kManeuverRoundaboutStraight:
      DrawJunction(tools, dc, box, list, index);
      break;
    case kManeuverKeepLeft:
      DrawKeep(tools, b, typeWord, false);
      break;
    case kManeuverKeepRight:
      DrawKeep(tools, b, typeWord, true);
      break;
    case kManeuverComplexTurn:
      DrawBend(tools, b, typeWord, a);
      break;
    case kManeuverDestinationOnRoundabout: {
      // The same ring raised by h / 16, entered from below by a single arrow whose tip is at the
      // ring's lower edge y2.
      const int x1 = b.L + w / 4, x2 = b.R - w / 4, y2 = b.B - h / 4 - h / 8 - h / 16;
      tools.Ring(x1, b.T + h / 4 - h / 8 - h / 16, x2, y2);
      const int mx = (x1 + x2) / 2;
      const int s = T((w / 4) * std::sin(kHeadAngle));
      tools.Polyline(tools.thick, {{mx, b.B - h / 16}, {mx, b.B - h / 16 - h / 8}});
      tools.Polygon({{mx, y2}, {mx - s, b.B - h / 16 - h / 8}, {mx + s, b.B - h / 16 - h / 8}});
      break;
    }
    case kManeuverDestinationAhead:
      DrawStopSign(tools, dc, b);
      break;
    case kManeuverArrived:
      // A target: an outer ring inset one pixel and an 8-pixel ring around the centre.
      tools.Ring(b.L + 1, b.T + 1, b.R - 1, b.B - 1);
      tools.Ring(cx - 4, cy - 4, cx + 4, cy + 4);
      break;
    default:
      break;  // types 6, 7, 15, 16 and unknown ones have no pictogram
  }
}
