// Comparisons of doubles decided from their difference, and byte comparisons
// for file signatures.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// All decided from d = a - b: GreaterOrEqual when the sign bit of d is clear,
// Equal when d is +0.0 exactly (so DblEqual(-0.0, +0.0) is false while
// DblEqual(+0.0, -0.0) is true), Greater when d is not +0.0 and its sign is clear.
bool DblGreaterOrEqual(double a, double b);
bool DblLessOrEqual(double a, double b);
bool DblGreater(double a, double b);
bool DblLess(double a, double b);
bool DblEqual(double a, double b);
double DblMin(double a, double b);
double DblMax(double a, double b);

// The first n bytes of a and b are equal.
bool EqualBytes(const void* a, const void* b, size_t n);
// `bytes` begin with the characters of the zero-terminated `text` (its
// terminator is not compared); true for an empty text. The caller guarantees
// that `bytes` holds at least strlen(text) bytes.
bool MatchesPrefix(const char* text, const void* bytes);
