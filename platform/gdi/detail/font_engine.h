// Fonts on FreeType: a LOGFONTW resolves to a DejaVu face (Debian's
// fonts-dejavu-core) at a pixel size, with its metrics and a glyph cache.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi.h"

namespace quen::gdi::detail {

// The families that EnumFontFamiliesW reports.
struct FontFamily {
  const char16_t* name;
  BYTE pitchAndFamily;
};
const std::vector<FontFamily>& InstalledFamilies();

// The bytes of a face file, mapped read-only.
struct FaceFileBytes {
  FaceFileBytes(const uint8_t* mapped, size_t length) : data(mapped), size(length) {}
  ~FaceFileBytes();
  FaceFileBytes(const FaceFileBytes&) = delete;
  FaceFileBytes& operator=(const FaceFileBytes&) = delete;
  const uint8_t* data;
  size_t size;
};

class FontInstance {
 public:
  struct Glyph {
    int advance = 0;  // pixels
    int left = 0;     // bitmap origin relative to the pen position
    int top = 0;      // rows above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width x height, 0..255
  };

  // A shared instance for the font (same face and size give the same instance).
  // Null when no face file can be loaded. At a scale above 1 the glyphs come
  // from a face of that many times the size, and the metrics and advances are
  // the scale-1 font's times the scale: text takes the same room in logical
  // units at every scale, only drawn more finely. Each glyph stands centred
  // where the scale-1 glyph's pixels stand, so that a word keeps its spacing.
  static std::shared_ptr<FontInstance> ForLogFont(const LOGFONTW& font, int scale = 1);

  ~FontInstance();
  const TEXTMETRICW& Metrics() const { return m_metrics; }
  int UnderlineOffset() const { return m_underlineOffset; }  // below the baseline
  int StrikeOffset() const { return m_strikeOffset; }        // above the baseline
  int LineThickness() const { return m_lineThickness; }
  // Advance of a character in pixels (control characters advance 0).
  int Advance(char32_t c);
  // The glyph of a character; references stay valid for the instance's life.
  const Glyph& GlyphOf(char32_t c);

 private:
  FontInstance() = default;
  Glyph& LoadLocked(char32_t c);

  std::mutex m_lock;
  void* m_face = nullptr;  // FT_Face
  std::shared_ptr<const FaceFileBytes> m_file;
  int m_scale = 1;
  std::shared_ptr<FontInstance> m_base;  // above scale 1: the scale-1 font, for the advances
  bool m_antialiased = true;
  TEXTMETRICW m_metrics{};
  int m_underlineOffset = 1;
  int m_strikeOffset = 3;
  int m_lineThickness = 1;
  std::unordered_map<char32_t, Glyph> m_glyphs;
};

}  // namespace quen::gdi::detail
