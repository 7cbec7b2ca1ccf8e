#include "map/address_ranking.h"

namespace quen {

int32_t RankPoints(const Agreement& a, const RankingWeights& w) {
  const int level = a.named == Named::Exactly ? w.exactly : a.named == Named::AsNamed ? w.asNamed : w.alike;
  return (a.askedArea ? w.askedArea : 0) + level + a.nameScore + (a.written ? w.written : 0) + (a.house ? w.house : 0) + (a.zip ? w.zip : 0) +
         (a.city ? w.city : 0);
}

}  // namespace quen
