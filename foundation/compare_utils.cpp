#include "foundation/compare_utils.h"

#include <cstdint>
#include <cstring>

namespace {
uint64_t Bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
constexpr uint64_t kSignBit = 0x8000000000000000ull;
}  // namespace

bool DblGreaterOrEqual(double a, double b) { return (Bits(a - b) & kSignBit) == 0; }
bool DblLessOrEqual(double a, double b) { return DblGreaterOrEqual(b, a); }
bool DblEqual(double a, double b) { return Bits(a - b) == 0; }
bool DblGreater(double a, double b) {
  const uint64_t d = Bits(a - b);
  return d != 0 && (d & kSignBit) == 0;
}
bool DblLess(double a, double b) { return DblGreater(b, a); }
double DblMin(double a, double b) { return DblLessOrEqual(a, b) ? a : b; }
double DblMax(double a, double b) { return DblGreaterOrEqual(a, b) ? a : b; }

bool EqualBytes(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

bool MatchesPrefix(const char* text, const void* bytes) {
  const size_t n = std::strlen(text);
  return n == 0 || std::memcmp(text, bytes, n) == 0;
}
