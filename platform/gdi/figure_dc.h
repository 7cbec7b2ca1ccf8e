// A device context found once for a run of figures: a map draws its areas and
// roads by the thousand on one canvas, and each Polygon or Polyline call would
// look its handle up in the handle table again. The figures are drawn as those
// calls draw them, with whatever the DC has selected at the time.
#pragma once

#include <memory>

#include "platform/gdi/gdi.h"

namespace quen::gdi {

namespace detail {
struct DCObj;
}

class FigureDC {
 public:
  FigureDC() = default;
  // Holds the DC while this object lives; empty when the handle is no DC.
  explicit FigureDC(HDC dc);
  HDC Handle() const { return m_handle; }
  BOOL Polygon(const POINT* points, int count) const;
  BOOL Polyline(const POINT* points, int count) const;

 private:
  std::shared_ptr<detail::DCObj> m_dc;
  HDC m_handle = nullptr;
};

}  // namespace quen::gdi
