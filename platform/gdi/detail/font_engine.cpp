#include "platform/gdi/detail/font_engine.h"

#include "platform/gdi/caches.h"

#include <fcntl.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <tuple>

namespace quen::gdi::detail {

FaceFileBytes::~FaceFileBytes() {
  if (data) ::munmap(const_cast<uint8_t*>(data), size);
}

namespace {

enum FaceFile { kSans, kSansBold, kMono, kMonoBold, kSerif, kSerifBold, kFaceFileCount };

// Font heights come from interface files; one beyond any screen is held to this
// many pixels, so metrics stay in range and no glyph bitmap grows without bound.
constexpr LONG kMaxFontHeight = 2048;
// Fonts kept alive after their last user let go of them.
constexpr size_t kRecentFonts = 8;

const char* const kFaceFileNames[kFaceFileCount] = {
    "DejaVuSans.ttf",  "DejaVuSans-Bold.ttf",  "DejaVuSansMono.ttf",
    "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf",
};

const char* const kFontDirs[] = {
    "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/dejavu/",
    "/usr/share/fonts/TTF/",
};

std::mutex& EngineLock() {
  static std::mutex m;
  return m;
}

// The fonts used last stay alive with their glyphs, so that a caller who makes
// its font anew for every drawing (the map labels, each render pass) does not
// rasterise every glyph again. Guarded by the engine's lock; a font let go of is
// released only after it (the destructor takes it). Kept past exit, as the library.
std::deque<std::shared_ptr<FontInstance>>& RecentFonts() {
  static auto& recent = *new std::deque<std::shared_ptr<FontInstance>>;
  return recent;
}

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// A face file mapped into memory for the process's life: FreeType reads only
// the tables it needs, so a face opens without the whole file being read.
std::shared_ptr<const FaceFileBytes> MapFaceFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info{};
  void* view = MAP_FAILED;
  if (::fstat(fd, &info) == 0 && info.st_size > 0)
    view = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (view == MAP_FAILED) return nullptr;
  return std::make_shared<const FaceFileBytes>(static_cast<const uint8_t*>(view), static_cast<size_t>(info.st_size));
}

std::shared_ptr<const FaceFileBytes> FaceFileData(FaceFile which) {
  static std::shared_ptr<const FaceFileBytes> loaded[kFaceFileCount];
  static bool tried[kFaceFileCount] = {};
  if (!tried[which]) {
    tried[which] = true;
    for (const char* dir : kFontDirs) {
      if ((loaded[which] = MapFaceFile(std::string(dir) + kFaceFileNames[which]))) break;
    }
  }
  return loaded[which];
}

std::u16string Lower(const WCHAR* face) {
  std::u16string s;
  for (int i = 0; i < LF_FACESIZE && face[i]; ++i) {
    char16_t c = face[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    s += c;
  }
  return s;
}

bool Contains(const std::u16string& s, const char16_t* part) { return s.find(part) != std::u16string::npos; }

// Which DejaVu family draws a face: monospaced and serif faces by their names,
// everything else (the interface's Tahoma among them) with DejaVu Sans.
FaceFile FamilyOf(const LOGFONTW& font) {
  const std::u16string face = Lower(font.lfFaceName);
  const BYTE family = font.lfPitchAndFamily & 0xF0;
  if (Contains(face, u"mono") || Contains(face, u"courier") || Contains(face, u"console") ||
      (face.empty() && ((font.lfPitchAndFamily & 0x3) == FIXED_PITCH || family == FF_MODERN))) {
    return kMono;
  }
  if ((Contains(face, u"serif") && !Contains(face, u"sans")) || Contains(face, u"times") ||
      Contains(face, u"roman") || (face.empty() && family == FF_ROMAN)) {
    return kSerif;
  }
  return kSans;
}

int RoundToInt(double v) { return static_cast<int>(std::lround(v)); }

int FloorHalf(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

FT_Int32 LoadFlags(bool antialiased) {
  return antialiased ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) : (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
}

// The highest row above the baseline that the capitals with marks of the
// 8-bit code page reach once grid-fitted, at the face's current size.
int TallestCapitalMark(FT_Face face, bool antialiased) {
  static const char32_t kMarked[] = U"ÀÁÂÃÄÅÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝŠŽŸ";
  int top = 0;
  for (const char32_t* c = kMarked; *c; ++c) {
    if (FT_Load_Char(face, *c, LoadFlags(antialiased)) != 0) continue;
    top = std::max(top, static_cast<int>((face->glyph->metrics.horiBearingY + 63) >> 6));
  }
  return top;
}

}  // namespace

const std::vector<FontFamily>& InstalledFamilies() {
  static const std::vector<FontFamily> families = {
      {u"Courier New", FIXED_PITCH | FF_MODERN},
      {u"DejaVu Sans", VARIABLE_PITCH | FF_SWISS},
      {u"DejaVu Sans Mono", FIXED_PITCH | FF_MODERN},
      {u"DejaVu Serif", VARIABLE_PITCH | FF_ROMAN},
      {u"Tahoma", VARIABLE_PITCH | FF_SWISS},
  };
  return families;
}

FontInstance::~FontInstance() {
  if (m_face) {
    std::lock_guard<std::mutex> lock(EngineLock());
    FT_Done_Face(static_cast<FT_Face>(m_face));
  }
}

std::shared_ptr<FontInstance> FontInstance::ForLogFont(const LOGFONTW& font, int scale) {
  scale = std::max(scale, 1);
  // The scale-1 font first (outside the lock): the scaled one takes its measures.
  std::shared_ptr<FontInstance> base = scale > 1 ? ForLogFont(font, 1) : nullptr;
  if (scale > 1 && !base) return nullptr;
  FaceFile file = FamilyOf(font);
  const bool bold = font.lfWeight >= FW_SEMIBOLD;
  if (bold) file = static_cast<FaceFile>(file + 1);
  const bool italic = font.lfItalic != 0;
  // Glyphs are solid pixels of the text colour, as the handheld draws them,
  // unless a font asks for smoothing.
  const bool antialiased = font.lfQuality == ANTIALIASED_QUALITY || font.lfQuality == CLEARTYPE_QUALITY;
  const LONG height =
      font.lfHeight == 0 ? -12 : std::clamp(font.lfHeight, -kMaxFontHeight, kMaxFontHeight);  // 0: the default size

  using Key = std::tuple<int, LONG, bool, bool, bool, BYTE, BYTE, int>;
  static std::map<Key, std::weak_ptr<FontInstance>> cache;
  const Key key{file, height, italic, antialiased, font.lfUnderline != 0, font.lfStrikeOut, font.lfCharSet, scale};

  auto& recent = RecentFonts();
  std::shared_ptr<FontInstance> evicted;
  std::lock_guard<std::mutex> lock(EngineLock());
  auto keep = [&evicted, &recent](const std::shared_ptr<FontInstance>& inst) {
    const auto at = std::find(recent.begin(), recent.end(), inst);
    if (at != recent.end()) recent.erase(at);
    recent.push_front(inst);
    if (recent.size() > kRecentFonts) {
      evicted = std::move(recent.back());
      recent.pop_back();
    }
    return inst;
  };
  auto it = cache.find(key);
  if (it != cache.end()) {
    if (auto existing = it->second.lock()) return keep(existing);
  }
  FT_Library lib = Library();
  auto data = FaceFileData(file);
  if (!lib || !data) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, data->data, static_cast<FT_Long>(data->size), 0, &face) != 0) return nullptr;

  std::shared_ptr<FontInstance> inst(new FontInstance());
  inst->m_face = face;
  inst->m_file = data;
  inst->m_antialiased = antialiased;
  inst->m_scale = scale;
  inst->m_base = base;

  const double upem = face->units_per_EM;
  double winAscent = face->ascender, winDescent = -face->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
  }
  // A negative height asks for the character (em) height, a positive one for the cell.
  double em;
  int ascent, descent;
  if (height < 0) {
    em = -static_cast<double>(height);
    ascent = RoundToInt(winAscent * em / upem);
    descent = RoundToInt(winDescent * em / upem);
  } else {
    const double cell = height;
    em = cell * upem / (winAscent + winDescent);
    ascent = RoundToInt(winAscent * cell / (winAscent + winDescent));
    descent = static_cast<int>(cell) - ascent;
  }
  em = std::max(em, 1.0);
  const double drawn = std::min(em * scale, static_cast<double>(kMaxFontHeight));  // glyphs stay bounded
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(drawn * 64)), 72, 72);
  if (italic) {
    FT_Matrix slant{0x10000, 0x3800, 0, 0x10000};  // synthetic oblique, about 12 degrees
    FT_Set_Transform(face, &slant, nullptr);
  }
  if (height < 0) {
    // The marks of the capitals belong inside the cell, as in the handheld's
    // face; grid-fitted, ours can reach a row above the rounded ascent, where
    // the row above draws over them or a box's edge cuts them off. A scaled
    // font keeps the scale-1 font's cell (its glyphs, finer, stay inside it).
    ascent = std::max(ascent, base ? base->Metrics().tmAscent : TallestCapitalMark(face, antialiased));
  }

  TEXTMETRICW& tm = inst->m_metrics;
  tm.tmHeight = ascent + descent;
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - RoundToInt(em));
  tm.tmExternalLeading = 0;
  double avg = 0;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) avg = os2->xAvgCharWidth;
  tm.tmAveCharWidth = std::max(1, RoundToInt(avg * em / upem));
  tm.tmMaxCharWidth = std::max(1, RoundToInt((face->bbox.xMax - face->bbox.xMin) * em / upem));
  tm.tmWeight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = italic ? 1 : 0;
  tm.tmUnderlined = font.lfUnderline ? 1 : 0;
  tm.tmStruckOut = font.lfStrikeOut ? 1 : 0;
  const bool fixed = file == kMono || file == kMonoBold;
  const BYTE family = fixed ? FF_MODERN : (file == kSerif || file == kSerifBold) ? FF_ROMAN : FF_SWISS;
  tm.tmPitchAndFamily = static_cast<BYTE>(family | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = font.lfCharSet;

  inst->m_lineThickness = std::max(1, RoundToInt(face->underline_thickness * em / upem));
  inst->m_underlineOffset = std::max(1, RoundToInt(-face->underline_position * em / upem));
  inst->m_strikeOffset = std::max(1, RoundToInt(ascent * 0.3));
  if (scale > 1) {
    // The scale-1 font's measures, in device pixels.
    for (LONG* v : {&tm.tmHeight, &tm.tmAscent, &tm.tmDescent, &tm.tmInternalLeading, &tm.tmAveCharWidth,
                    &tm.tmMaxCharWidth}) {
      *v *= scale;
    }
    inst->m_lineThickness *= scale;
    inst->m_underlineOffset *= scale;
    inst->m_strikeOffset *= scale;
  }

  cache[key] = inst;
  return keep(inst);
}

int FontInstance::Advance(char32_t c) {
  if (c < 0x20) return 0;
  return GlyphOf(c).advance;
}

const FontInstance::Glyph& FontInstance::GlyphOf(char32_t c) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_glyphs.find(c);
    if (it != m_glyphs.end()) return it->second;
  }
  // A scaled font's advance is the scale-1 font's, asked before the locks that
  // the scale-1 font takes as well.
  const Glyph* base = m_base && c >= 0x20 ? &m_base->GlyphOf(c) : nullptr;
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_glyphs.find(c);
  if (it != m_glyphs.end()) return it->second;
  Glyph& g = LoadLocked(c);
  if (base) {
    g.advance = base->advance * m_scale;
    // The pen moves as at scale 1, where the face's own glyphs are spaced for
    // their size; the finer glyph stands centred where the scale-1 one stands
    // (placed by its own bearing, the gaps of a word would come and go).
    if (g.width > 0 && base->width > 0) {
      const int doubledCentre = m_scale * (2 * base->left + base->width);
      g.left = FloorHalf(doubledCentre - g.width);
    }
  }
  return g;
}

FontInstance::Glyph& FontInstance::LoadLocked(char32_t c) {
  Glyph& g = m_glyphs[c];
  if (c < 0x20) return g;
  std::lock_guard<std::mutex> lock(EngineLock());
  FT_Face face = static_cast<FT_Face>(m_face);
  const FT_Int32 flags = LoadFlags(m_antialiased);
  if (FT_Load_Char(face, c, flags) != 0 && FT_Load_Glyph(face, 0, flags) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, m_antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      uint8_t v;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
      } else {
        v = row[x];
      }
      g.coverage[static_cast<size_t>(y) * g.width + x] = v;
    }
  }
  return g;
}

}  // namespace quen::gdi::detail

void quen::gdi::ReleaseKeptFonts() {
  std::deque<std::shared_ptr<detail::FontInstance>> released;
  std::lock_guard<std::mutex> lock(detail::EngineLock());
  released.swap(detail::RecentFonts());
}
