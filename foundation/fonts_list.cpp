/*
 * Keeps one heap-allocated list of enumerated fonts, sorted by face name without regard to case.
 * ReturnLogfont builds it from a device context on demand. FindLogfont binary-searches it with a
 * comparison that orders faces the same way as the sort. FreeLogfontList drops it so the next
 * request rebuilds it.
 */
#include "foundation/fonts_list.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/sort_utils.h"
#include "platform/base/textconv.h"
#include "platform/ui/messagebox.h"

namespace {

std::vector<LogfontEntry>* g_fonts = nullptr;  // null or empty: not built

int CompareFaces(const void* element, const void* key) {
  return lstrcmpiW(static_cast<const LogfontEntry*>(element)->font.lfFaceName,
                   static_cast<const LogfontEntry*>(key)->font.lfFaceName);
}

int CollectFont(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM param) {
  auto* fonts = reinterpret_cast<std::vector<LogfontEntry>*>(param);
  LogfontEntry entry{};
  entry.font = *font;
  entry.font.lfFaceName[LF_FACESIZE - 1] = 0;
  entry.trueType = (fontType & TRUETYPE_FONTTYPE) ? 1 : 0;
  fonts->push_back(entry);
  // Returning 0 ends the enumeration once kMaxLogfonts entries are held, so the reserved capacity
  // is never exceeded.
  return fonts->size() < static_cast<size_t>(kMaxLogfonts) ? 1 : 0;
}

void BuildFontList(HDC dc) {
  auto* fonts = new (std::nothrow) std::vector<LogfontEntry>;
  bool ok = fonts != nullptr;
  if (ok) {
    try {
      fonts->reserve(kMaxLogfonts);
      EnumFontFamiliesW(dc, nullptr, CollectFont, reinterpret_cast<LPARAM>(fonts));
      fonts->shrink_to_fit();
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  // On failure g_fonts stays null, so ReturnLogfont returns 0 and the next call tries to build
  // again.
  if (!ok) {
    delete fonts;
    MessageBoxW(nullptr, u"Memory low!", u"ReturnLogfont Error:", MB_OK);
    return;
  }
  std::sort(fonts->begin(), fonts->end(), [](const LogfontEntry& a, const LogfontEntry& b) {
    return lstrcmpiW(a.font.lfFaceName, b.font.lfFaceName) < 0;
  });
  g_fonts = fonts;
}

}  // namespace

int FindLogfont(const WCHAR* face) {
  if (!g_fonts || g_fonts->empty() || !face) return -1;
  LogfontEntry key{};
  lstrcpynW(key.font.lfFaceName, face, LF_FACESIZE);
  return BinarySearchAnyOrder(&key, g_fonts->data(), g_fonts->size(), sizeof(LogfontEntry), CompareFaces);
}

int ReturnLogfont(HDC dc, const WCHAR* face, LOGFONTW* font, BYTE* trueType) {
  if (!g_fonts || g_fonts->empty()) {
    // An empty vector is deleted before rebuilding.
    FreeLogfontList();
    BuildFontList(dc);
  }
  if (!g_fonts || g_fonts->empty()) return 0;
  const int count = static_cast<int>(g_fonts->size());
  // A missing face gives -1, which is clamped to index 0: with five fonts, max(-1,0)=0 and
  // min(0,4)=0, the first face alphabetically.
  const int index = std::min(std::max(FindLogfont(face), 0), count - 1);
  if (font) *font = (*g_fonts)[index].font;
  if (trueType) *trueType = (*g_fonts)[index].trueType;
  return count;
}

void FreeLogfontList() {
  delete g_fonts;
  g_fonts = nullptr;
}
