// The colours of an image as a palette and one index per pixel, for images of
// at most 256 colours (a map image drawn with a handful of pens and brushes).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/imaging/imaging.h"

namespace quen::imaging::detail {

struct IndexedImage {
  std::vector<uint8_t> colours;  // red, green, blue per entry, in order of first use
  std::vector<uint8_t> indexes;  // one per pixel, rows from the top
};

// False, as soon as a 257th colour turns up, when the image has more colours.
bool IndexColours(const Image& image, IndexedImage* out);

}  // namespace quen::imaging::detail
