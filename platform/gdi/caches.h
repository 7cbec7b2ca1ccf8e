// What the drawing layer keeps from one drawing to the next, let go of at once:
// a harness that runs many inputs in one process (tests/fuzz) starts each from
// the same state, with everything the last one made freed.
#pragma once

namespace quen::gdi {

// The wrappers CDC::FromHandle and CGdiObject::FromHandle made for handles
// deleted since, which the layer otherwise keeps until it holds many. A live
// handle keeps its wrapper.
void ReleaseWrappersOfDeletedHandles();

// The fonts last used, kept with their glyphs so that a font made anew for
// every drawing is not rasterised again. Fonts still selected stay.
void ReleaseKeptFonts();

}  // namespace quen::gdi
