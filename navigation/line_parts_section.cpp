/*
 * Reads and writes the line parts section and its 64-bit check. LinePartsCheck runs four 64-bit
 * lanes over 32-byte blocks, then folds in the remaining 4-byte words and mixes the result.
 * FindLinePartsSection takes the section's length from its last int and works backward from there,
 * testing each length against the others. AppendLinePartsSection writes the same layout. It takes
 * the check over the bytes from the line arrays up to the check itself, which is the range a
 * reader must hash to compare.
 */
#include "navigation/line_parts_section.h"

#include <cstring>

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;

uint64_t Rotl(uint64_t v, int by) { return (v << by) | (v >> (64 - by)); }
// Each step is one-to-one in the word and in the lane, so a changed word
// always changes the check.
uint64_t Round(uint64_t lane, uint64_t word) { return Rotl(lane + word * kPrime2, 31) * kPrime1; }

template <typename T>
T Read(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

size_t AlignUp4(size_t v) { return (v + 3) & ~static_cast<size_t>(3); }

// The section's fixed words: the apart count, the check, the section's length.
constexpr size_t kFixedBytes = 4 + 8 + 4;

}  // namespace

uint64_t LinePartsCheck(const uint8_t* bytes, size_t size) {
  uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  size_t at = 0;
  // Each whole 32-byte block gives one 8-byte word to each lane.
  for (; at + 32 <= size; at += 32)
    for (int i = 0; i < 4; ++i) lanes[i] = Round(lanes[i], Read<uint64_t>(bytes + at + 8 * i));
  // Adding the size ties the check to the length as well as to the contents.
  uint64_t h = Rotl(lanes[0], 1) + Rotl(lanes[1], 7) + Rotl(lanes[2], 12) + Rotl(lanes[3], 18) + size;
  // The tail under 32 bytes goes in 4 bytes at a time; any last 1 to 3 bytes are not read, hence
  // the multiple-of-4 rule.
  for (; at + 4 <= size; at += 4) h = Rotl(h ^ (Read<uint32_t>(bytes + at) * kPrime1), 23) * kPrime2 + kPrime3;
  // Final mixing, so that a change in one word spreads over every bit of the check.
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  return h ^ (h >> 32);
}

bool FindLinePartsSection(const uint8_t* file, size_t after, size_t end, int lineCount, LinePartsSection& section) {
  // The ways are padded to 4 bytes: for example, 10 lines take 12 bytes.
  const size_t ways = AlignUp4(static_cast<size_t>(lineCount));
  // The smallest section is the padded ways plus 16 fixed bytes: 28 bytes for 10 lines.
  if (lineCount < 0 || end < after || end - after < ways + kFixedBytes) return false;
  const int32_t sectionBytes = Read<int32_t>(file + end - 4);
  if (sectionBytes < 0 || static_cast<size_t>(sectionBytes) > end - after || sectionBytes % 4 != 0 ||
      static_cast<size_t>(sectionBytes) < ways + kFixedBytes)
    return false;
  const size_t begin = end - static_cast<size_t>(sectionBytes);
  const int32_t count = Read<int32_t>(file + begin + ways);
  // The count must make the length exact: for 10 lines and 3 pairs, 12 + 16 + 24 = 52.
  if (count < 0 || count > lineCount ||
      ways + kFixedBytes + 8 * static_cast<size_t>(count) != static_cast<size_t>(sectionBytes))
    return false;
  section.ways = file + begin;
  section.apart = file + begin + ways + 4;
  section.apartCount = count;
  // The low word lies at end - 12 and the high word at end - 8, just before the length.
  section.check = Read<uint32_t>(file + end - 12) | static_cast<uint64_t>(Read<uint32_t>(file + end - 8)) << 32;
  section.begin = begin;
  return true;
}

void AppendLinePartsSection(std::vector<uint8_t>& file, size_t linesAt, const LineParts& parts) {
  const size_t begin = file.size();
  auto put = [&file](uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    file.insert(file.end(), b, b + 4);
  };
  file.insert(file.end(), parts.ways.begin(), parts.ways.end());
  // Zero padding so that the count starts on a multiple of 4.
  file.resize(AlignUp4(file.size()), 0);
  put(static_cast<uint32_t>(parts.apart.size()));
  for (const LinePiece& a : parts.apart) {
    put(static_cast<uint32_t>(a.line));
    put(static_cast<uint32_t>(a.piece));
  }
  // The hashed range covers the line arrays through the pairs, but not the check or the length.
  const uint64_t check = LinePartsCheck(file.data() + linesAt, file.size() - linesAt);
  put(static_cast<uint32_t>(check));
  put(static_cast<uint32_t>(check >> 32));
  // The length counts its own 4 bytes, which are not yet written.
  put(static_cast<uint32_t>(file.size() + 4 - begin));
}
