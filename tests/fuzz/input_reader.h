// The input of a fuzz target read as a program: small numbers, choices, texts
// and doubles taken from the front. An input that runs out reads as zeros, so
// every input is a whole program.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace quen::fuzz {

class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  bool empty() const { return m_at >= m_size; }
  size_t left() const { return empty() ? 0 : m_size - m_at; }

  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  // Each read its own statement: the order of reads must not depend on the compiler.
  uint16_t U16() {
    const uint16_t low = Byte();
    return static_cast<uint16_t>(low | (Byte() << 8));
  }
  uint32_t U32() {
    const uint32_t low = U16();
    return low | (static_cast<uint32_t>(U16()) << 16);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // One of `count` choices (count > 0).
  size_t Choose(size_t count) { return Byte() % count; }
  bool Flag() { return (Byte() & 1) != 0; }

  // A value a host might pass: the edges of the range, small numbers, or any.
  int32_t Long() {
    switch (Byte() % 8) {
      case 0: return 0;
      case 1: return 1;
      case 2: return -1;
      case 3: return std::numeric_limits<int32_t>::min();
      case 4: return std::numeric_limits<int32_t>::max();
      case 5: return static_cast<int8_t>(Byte());
      default: return I32();
    }
  }
  // Degrees near the fixture's map, the limits, or a value that is no number.
  double Double(double nearBy = 0.0) {
    switch (Byte() % 8) {
      case 0: return 0.0;
      case 1: return nearBy + (static_cast<int8_t>(Byte()) / 1000.0);
      case 2: return std::numeric_limits<double>::quiet_NaN();
      case 3: return std::numeric_limits<double>::infinity();
      case 4: return -std::numeric_limits<double>::max();
      case 5: return nearBy;
      default: {
        const uint64_t low = U32();
        const uint64_t bits = low | (static_cast<uint64_t>(U32()) << 32);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
    }
  }
  // A text of up to `limit` characters: letters of the map's names and any code unit.
  std::u16string Text(size_t limit = 300) {
    const size_t low = Byte();
    const size_t length = std::min<size_t>(low | ((Byte() & 1) << 8), limit);
    std::u16string text;
    for (size_t i = 0; i < length && !empty(); ++i) {
      const uint8_t b = Byte();
      text.push_back(b < 0xF0 ? static_cast<char16_t>(b) : static_cast<char16_t>(U16()));
    }
    return text;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

}  // namespace quen::fuzz
