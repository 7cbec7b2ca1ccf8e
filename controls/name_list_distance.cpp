// The name list's distance column: how far each listed point of interest lies
// from the reference position, in the screen's unit.
#include <cmath>

#include "controls/name_list_box.h"
#include "map/poi/ekr_poi.h"

namespace {
// Distances are shown up to this many units; beyond, the text stays at it.
constexpr double kLongestDistance = 1e9;
}  // namespace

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
