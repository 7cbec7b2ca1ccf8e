// A test hook on DrawText: every text drawn (not only measured) is reported with
// the box it was given and the rectangle its lines take, so that a test can
// find text cut off at its box or drawn over another. Off unless a recorder is
// set; the drawing itself is the same either way.
#pragma once

#include <functional>
#include <string>

#include "platform/base/types.h"

namespace quen::gdi {

struct DrawnText {
  const void* surface;  // the bitmap drawn on: texts of one picture share it
  std::u16string text;
  RECT box;   // the rectangle DrawText was given, in the surface's pixels
  RECT ink;   // what its lines cover (line height by line width), likewise
  UINT format;
  SIZE surfaceSize;  // a text reaching beyond the surface is cut there
};

// Called on the drawing thread for each text drawn; an empty function stops it.
void SetTextRecorder(std::function<void(const DrawnText&)> recorder);

namespace detail {
bool TextRecorderSet();
void RecordDrawnText(const DrawnText& drawn);
}  // namespace detail

}  // namespace quen::gdi
