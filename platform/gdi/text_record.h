// A test hook on DrawText: every text drawn (not only measured) is reported with
// the box it was given, the rectangle its lines take, the pixels its glyphs
// cover, where drawing could land and what lay under the glyphs, so that a test
// can find text cut off, drawn over another or over a picture. Off unless a
// recorder is set; the drawing itself is the same either way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace quen::gdi {

// A glyph with pixels, as drawn and as the font at scale 1 places it (times the
// scale), on one line from the same origin: at scale 1 the two are the same.
struct DrawnLetter {
  char32_t character;
  LONG left, right;                // the columns its pixels cover
  LONG unscaledLeft, unscaledRight;
  bool wordStart;  // first of its line or after a blank
};

struct DrawnText {
  const void* surface;  // the bitmap drawn on: texts of one picture share it
  std::u16string text;
  RECT box;   // the rectangle DrawText was given, in the surface's pixels
  RECT ink;   // what its lines cover (line height by line width), likewise
  UINT format;
  SIZE surfaceSize;  // a text reaching beyond the surface is cut there
  RECT glyphs;       // what its glyphs' pixels cover (marks above capitals included); empty without any
  RECT visible;      // where drawing landed: the device context's clip, and the box unless unclipped
  // Pixels under the glyphs (within `visible`) that differed from the commonest
  // colour there before the text was drawn: 0 on a plain background or when the
  // text filled its own (an opaque background).
  int underneathNoise;
  int underneathArea;
  int scale;        // device pixels to a unit
  LONG lineHeight;  // the font's, in the surface's pixels
  std::vector<DrawnLetter> letters;
};

// Called on the drawing thread for each text drawn; an empty function stops
// it. Returns the recorder it replaces, for a reader nested in another's.
std::function<void(const DrawnText&)> SetTextRecorder(std::function<void(const DrawnText&)> recorder);

namespace detail {
bool TextRecorderSet();
void RecordDrawnText(const DrawnText& drawn);
}  // namespace detail

}  // namespace quen::gdi
