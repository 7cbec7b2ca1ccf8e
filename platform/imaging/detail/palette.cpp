#include "platform/imaging/detail/palette.h"

#include <array>

namespace quen::imaging::detail {

namespace {

// Open addressing over 1024 slots: at most 256 keys keep the probes short.
class ColourTable {
 public:
  ColourTable() { m_keys.fill(kEmpty); }
  // The index of a colour, added when new; -1 once the palette is full.
  int Find(uint32_t rgb, IndexedImage* out) {
    uint32_t slot = (rgb * 2654435761u) >> (32 - kBits);
    while (m_keys[slot] != kEmpty) {
      if (m_keys[slot] == rgb) return m_index[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    const size_t count = out->colours.size() / 3;
    if (count == 256) return -1;
    m_keys[slot] = rgb;
    m_index[slot] = static_cast<uint8_t>(count);
    out->colours.push_back(static_cast<uint8_t>(rgb >> 16));
    out->colours.push_back(static_cast<uint8_t>(rgb >> 8));
    out->colours.push_back(static_cast<uint8_t>(rgb));
    return static_cast<int>(count);
  }

 private:
  static constexpr int kBits = 10;
  static constexpr uint32_t kSlots = 1u << kBits;
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;  // no 24-bit colour
  std::array<uint32_t, kSlots> m_keys;
  std::array<uint8_t, kSlots> m_index{};
};

}  // namespace

bool IndexColours(const Image& image, IndexedImage* out) {
  out->colours.clear();
  out->indexes.resize(static_cast<size_t>(image.width()) * image.height());
  ColourTable table;
  uint8_t* index = out->indexes.data();
  uint32_t last = 0xFFFFFFFF;
  int lastIndex = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uint8_t* p = image.Row(y);
    for (int x = 0; x < image.width(); ++x, p += 3) {
      const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      // Runs of one colour are the rule: the hash is asked only where it changes.
      if (rgb != last) {
        lastIndex = table.Find(rgb, out);
        if (lastIndex < 0) return false;
        last = rgb;
      }
      *index++ = static_cast<uint8_t>(lastIndex);
    }
  }
  return true;
}

}  // namespace quen::imaging::detail
