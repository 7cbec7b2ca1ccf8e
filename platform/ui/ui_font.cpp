/*
 * Creates one shared GUI font on the first call and returns that same handle on every later call:
 * Tahoma, normal weight, with a character height of 11 logical units.
 */
#include "platform/ui/detail/ui_font.h"

#include <algorithm>
#include <iterator>

namespace quen::ui::detail {

HFONT DefaultGuiFont() {
  static HFONT font = [] {
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    const char16_t face[] = u"Tahoma";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
  }();
  return font;
}

}  // namespace quen::ui::detail
