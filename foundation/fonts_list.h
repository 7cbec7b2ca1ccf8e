// The list of installed fonts, enumerated once and kept sorted by face name.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

// One enumerated font: its LOGFONTW and whether it is a TrueType font.
struct LogfontEntry {
  LOGFONTW font;
  BYTE trueType;  // nonzero when the enumerated type includes TRUETYPE_FONTTYPE
};

// At most this many fonts are kept (the first ones enumerated).
constexpr int kMaxLogfonts = 100;

// Builds the cache on first use (from the device context's font families),
// then copies the font of `face` (without regard to case) to `font` and
// `trueType`; a face that is not installed gives the first font in
// alphabetical order, so callers that need the exact face compare the name.
// Returns the number of fonts in the cache; with none, `font` stays as it was.
int ReturnLogfont(HDC dc, const WCHAR* face, LOGFONTW* font, BYTE* trueType);
// The cache index of the face (the name cut to 31 characters, case ignored),
// or -1 when it is missing or the cache is empty.
int FindLogfont(const WCHAR* face);
// Frees the cache; the next ReturnLogfont builds it again.
void FreeLogfontList();
