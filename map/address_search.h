// The search of addresses by free texts: the ordering of candidates and the
// fuzzy text score with its containment bonus, shared by the city, zip and
// street searches of CEKrMap; the address search matches its streets word by
// word (map/street_match.h) and ranks them by every part of the address
// (map/address_ranking.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/address_index.h"

// Ascending by city, zip, street and house, then by score descending.
int CompareAddressCandidates(const AddressCandidate& a, const AddressCandidate& b);
// 0 when city, zip, street and house are equal, else the first difference's sign.
int SameAddressCandidate(const AddressCandidate& a, const AddressCandidate& b);
// Sorts array[low..high] by score, best first.
void SortCandidatesByScore(AddressCandidate* array, int low, int high);

namespace quen {

constexpr double kContainmentStep = 0.2;
constexpr double kCityDivisor = 0.6;
constexpr double kZipDivisor = 0.8;
constexpr double kStreetDivisor = 0.5;
constexpr double kAliasWeight = 0.5;
constexpr int kAreaOnlyCap = 16;
constexpr int kQualifyingScore = 1000;

// A query text, trimmed and upper-cased, with what the score's quick bounds need.
class ScoreQuery {
 public:
  explicit ScoreQuery(const WCHAR* text);
  bool Empty() const { return m_text.empty(); }
  const std::u16string& Text() const { return m_text; }
  // The text score of candidate `t` (upper-cased, `length` characters): v =
  // int(s / divisor) with s the fuzzy score plus the containment bonus. Returns
  // 0 for a candidate that cannot reach kQualifyingScore; otherwise v.
  int Score(const WCHAR* t, int length, double divisor, bool containmentBonus = true) const;

 private:
  // The length of the longest common subsequence of the query and t: the
  // fuzzy score's count, bit-parallel over the query's characters (at most 64).
  int CommonSubsequence(const WCHAR* t, int length) const;

  // The least score s with int(s / divisor) >= kQualifyingScore (1001: none).
  int LeastQualifying(double divisor) const;

  std::u16string m_text;
  mutable double m_lastDivisor = 0.0;  // LeastQualifying's last answer
  mutable int m_lastLeast = 0;
  uint64_t m_matchBytes[256] = {};  // per character below 256: its positions in the query
  std::u16string m_wideChars;       // the query's other characters, with their masks
  std::vector<uint64_t> m_wideMasks;
};

}  // namespace quen
