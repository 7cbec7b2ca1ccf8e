// The similarity score with which the address search ranks names.
#pragma once

#include "platform/base/types.h"

// 0 to 1000: the length of the longest common subsequence of the two
// zero-terminated texts (exact, case-sensitive code units) times 1000, divided
// by the longer length. 1000 for equal texts, 0 when either is empty or they
// share no character. Allocates nothing; safe on any thread.
int FuzzyMatchScore(const WCHAR* first, const WCHAR* second);
