#include "foundation/name_order.h"

#include <algorithm>

#include "platform/base/textconv.h"

namespace {

// The base letters of Latin-1's upper half from 0xC0 (after upper-casing).
constexpr const char* kLatin1[32] = {"A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E",
                                     "E", "I", "I", "I", "I", "D", "N",  "O", "O", "O", "O",
                                     "O", "",  "O", "U", "U", "U", "U",  "Y", "TH", "SS"};

// The base letters of Latin Extended-A (0x100-0x17F), by runs.
struct Run {
  char16_t last;
  const char* base;
};
constexpr Run kExtendedA[] = {{0x105, "A"}, {0x10D, "C"}, {0x111, "D"}, {0x11B, "E"}, {0x123, "G"}, {0x127, "H"},
                              {0x131, "I"}, {0x133, "IJ"}, {0x135, "J"}, {0x138, "K"}, {0x142, "L"}, {0x14B, "N"},
                              {0x151, "O"}, {0x153, "OE"}, {0x159, "R"}, {0x161, "S"}, {0x167, "T"}, {0x173, "U"},
                              {0x175, "W"}, {0x178, "Y"}, {0x17E, "Z"}, {0x17F, "S"}};

void AppendFolded(char16_t c, std::u16string& out) {
  auto append = [&out](const char* base) {
    for (; *base; ++base) out += static_cast<char16_t>(*base);
  };
  if (c == 0xDF) return append("SS");  // ß has no single upper-case letter
  // The typographic apostrophes and the middle dot (l’Aldosa, Col·legi) are
  // typed as the apostrophe.
  if (c == 0x2019 || c == 0x2018 || c == 0xB7) return append("'");
  c = quen::ToUpperW(c);
  if (c >= 0xC0 && c <= 0xDF && c != 0xD7) return append(kLatin1[c - 0xC0]);
  if (c >= 0x100 && c <= 0x17F) {
    for (const Run& r : kExtendedA)
      if (c <= r.last) return append(r.base);
  }
  out += c;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

std::u16string FoldedName(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) AppendFolded(c, out);
  return out;
}

int CompareNames(std::u16string_view a, std::u16string_view b) {
  if (int c = Sign(FoldedName(a).compare(FoldedName(b)))) return c;
  return Sign(a.compare(b));
}

int CompareNamePrefix(std::u16string_view item, std::u16string_view prefix) {
  const std::u16string p = FoldedName(prefix);
  std::u16string i = FoldedName(item);
  if (i.size() > p.size()) i.resize(p.size());
  return Sign(i.compare(p));
}
