// The name list's distance column: how far each listed point of interest lies
// from the reference position, in the screen's unit.
#include <algorithm>
#include <cmath>

#include "controls/name_list_box.h"
#include "map/poi/ekr_poi.h"

namespace {
// Distances are shown up to this many units; beyond, the text stays at it.
constexpr double kLongestDistance = 1e9;
// Pixels between the distance and the name.
constexpr int32_t kDistanceGap = 4;
}  // namespace

int32_t CNameListBox::DistanceColumnWidth(CDC& dc) const {
  int32_t widest = 0;
  // The widest distances with their unit, and without one (100 units and more).
  const CString samples[] = {CString(u"<9") + m_strDistanceUnit, CString(u"99") + m_strDistanceUnit, u"999"};
  for (const CString& sample : samples) {
    RECT r{0, 0, 0, 0};
    dc.DrawText(sample, &r, DT_CALCRECT | DT_SINGLELINE);
    widest = std::max<int32_t>(widest, r.right - r.left);
  }
  // The text starts a pixel into the column.
  return std::max(m_nColumnWidth * 3 / 2, 1 + widest + kDistanceGap);
}

CString CNameListBox::DistanceText(int32_t result) const {
  CString text;
  int32_t x = 0, y = 0;
  if (!m_pPoiDatabase || !m_pPoiDatabase->GetResultPosition(result, x, y)) return text;
  const double dx = (static_cast<double>(m_nRefX) - x) * m_dDistanceFactor;
  const double dy = (static_cast<double>(m_nRefY) - y) * m_dDistanceFactor;
  double d = std::sqrt(dx * dx + dy * dy);
  if (!(d < kLongestDistance)) d = kLongestDistance;  // also a factor that is not a number
  const auto rounded = static_cast<int>(std::trunc(d + 0.5));
  if (d < 9.0) {
    text.Format(u"<%d", static_cast<int>(std::trunc(d)) + 1);
  } else {
    text.Format(u"%d", rounded);
  }
  if (rounded < 100) text += m_strDistanceUnit;
  return text;
}
