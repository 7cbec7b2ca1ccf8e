// Candidate scoring of the matcher: the road pieces around the fix are scored
// by distance from the prediction and by angle to the direction of travel,
// scores flow along joined pieces, the good ones become the history, and one
// road is selected with hysteresis against switching.
#include <algorithm>
#include <cmath>

#include "navigation/algor.h"

namespace {

double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

MatchPiece Algor::PieceOf(const MatchCandidate& c) const {
  return {static_cast<double>(c.x1), static_cast<double>(c.y1), static_cast<double>(c.x2),
          static_cast<double>(c.y2), c.code};
}

MatchPiece Algor::PieceOf(const MatchHistoryEntry& e) const {
  return {static_cast<double>(e.x1), static_cast<double>(e.y1), static_cast<double>(e.x2),
          static_cast<double>(e.y2), e.code};
}

MatchHistoryEntry Algor::EntryFrom(const MatchCandidate& c, double vx, double vy) const {
  MatchHistoryEntry e{};
  e.x1 = c.x1;
  e.y1 = c.y1;
  e.x2 = c.x2;
  e.y2 = c.y2;
  e.score = c.score;
  e.length = c.length;
  e.link = c.link;
  e.segment = c.segment;
  e.code = c.code;
  const double along = static_cast<double>(c.x2 - c.x1) * vx + static_cast<double>(c.y2 - c.y1) * vy;
  e.sense = along > 0.0 ? 1 : -1;
  e.inside = c.inside;
  e.selected = c.selected;
  return e;
}

int Algor::CollectCandidates(MatchVector pred, MatchVector gps, double r) {
  m_candidateCount = 0;
  if (!m_pRoads) return 0;
  const int roads = std::clamp(m_roadCount, 0, kRoadCapacity);
  for (int k = 0; k < roads && m_candidateCount < kCandidateCapacity; ++k) {
    const RoadSegment& s = m_pRoads[k];
    if (s.x1 > gps.x + r && s.x2 > gps.x + r) continue;
    if (s.x1 < gps.x - r && s.x2 < gps.x - r) continue;
    if (s.y1 > gps.y + r && s.y2 > gps.y + r) continue;
    if (s.y1 < gps.y - r && s.y2 < gps.y - r) continue;
    if (!SegmentMeetsCircle(r, gps.x, gps.y, s.x1, s.y1, s.x2, s.y2)) continue;
    MatchCandidate& c = m_candidates[m_candidateCount++];
    c = MatchCandidate{};
    c.link = s.link;
    c.segment = s.segment;
    c.code = static_cast<int8_t>(s.roadClass);
    c.x1 = s.x1;
    c.y1 = s.y1;
    c.x2 = s.x2;
    c.y2 = s.y2;
    c.score = 0.0;
    c.active = 0;
    c.selected = 0;
    c.length = Length(static_cast<double>(s.x2) - s.x1, static_cast<double>(s.y2) - s.y1);
    const SegmentDistance d =
        DistanceToSegment(pred.x, pred.y, s.x1, s.y1, s.x2, s.y2, DirectionAngle(s.x2 - s.x1, s.y2 - s.y1));
    c.distance = d.distance;
    c.inside = d.inside;
  }
  return m_candidateCount;
}

double Algor::AngleDifference(double a, double b) const {
  const double d = std::fabs(a - b);
  return d > m_pi ? 2.0 * m_pi - d : d;
}

double Algor::AngleToPiece(double thetaV, double theta12, double theta21, int code, double& reference) const {
  reference = theta12;
  switch (code) {
    case 1:
      return AngleDifference(thetaV, theta12);
    case -1:
      reference = theta21;
      return AngleDifference(thetaV, theta21);
    case 2: {
      const double along = AngleDifference(thetaV, theta12);
      const double against = AngleDifference(thetaV, theta21);
      if (against < along) {
        reference = theta21;
        return against;
      }
      return along;
    }
    default:
      return m_pi;  // no permitted direction
  }
}

double Algor::ScoreJoined(MatchCandidate& c, double delta, double k, double r, const MatchCandidate& from) {
  c.score = std::max(c.score, CandidateWeight(c.distance, r, delta, 1.0, k));
  c.angle = delta;
  if (c.score > 0.5 && from.selected) c.selected = 1;
  return c.score;
}

void Algor::UpdateCandidates(int n, MatchVector pred, double vx, double vy, double r) {
  const double thetaV = DirectionAngle(vx, vy);

  // Phase 1: carry the history in. Its pieces are kept even when the road
  // search no longer returned them.
  m_candidateCount = static_cast<int16_t>(n);
  bool anyEntryMet = false;
  if (m_historyValid) {
    for (int h = 0; h < m_historyCount; ++h) {
      const MatchHistoryEntry& e = m_history[h];
      if (!SegmentMeetsCircle(r, pred.x, pred.y, e.x1, e.y1, e.x2, e.y2)) continue;
      anyEntryMet = true;
      int same = -1;
      for (int c = 0; c < n; ++c) {
        if (m_candidates[c].link == e.link && m_candidates[c].segment == e.segment) {
          same = c;
          break;
        }
      }
      if (same >= 0) {
        MatchCandidate& c = m_candidates[same];
        c.active = 1;
        c.x1 = e.x1;
        c.y1 = e.y1;
        c.x2 = e.x2;
        c.y2 = e.y2;
        c.score = 0.0;
        c.selected = e.selected;
      } else if (m_candidateCount < kCandidateCapacity) {
        MatchCandidate& c = m_candidates[m_candidateCount++];
        c = MatchCandidate{};
        c.link = e.link;
        c.segment = static_cast<int16_t>(e.segment);
        c.code = e.code;
        c.x1 = e.x1;
        c.y1 = e.y1;
        c.x2 = e.x2;
        c.y2 = e.y2;
        c.length = e.length;
        c.selected = e.selected;
        c.active = 1;
        c.score = 0.0;
        const SegmentDistance d =
            DistanceToSegment(pred.x, pred.y, e.x1, e.y1, e.x2, e.y2, DirectionAngle(e.x2 - e.x1, e.y2 - e.y1));
        c.distance = d.distance;
        c.inside = d.inside;
      }
    }
  }
  if (!anyEntryMet) {
    for (int c = 0; c < m_candidateCount; ++c) m_candidates[c].active = 1;
  }

  // Phase 2.
  m_lost = HeadingDisagrees() ? 1 : 0;

  // Phase 3: scoring.
  const double v = m_velocity.length;
  double k = 3.0;
  if (v < 15.0) k = 2.0;
  if (v < 12.0) k = 1.8;
  if (v < 10.0) k = 1.4;
  if (v < 7.0) k = 1.0;
  m_angleWeight = k;
  m_distanceWeight = 1.0;
  for (int i = 0; i < m_candidateCount; ++i) {
    MatchCandidate& c = m_candidates[i];
    if (!c.active) continue;
    const double theta12 = DirectionAngle(c.x2 - c.x1, c.y2 - c.y1);
    const double theta21 = DirectionAngle(c.x1 - c.x2, c.y1 - c.y2);
    double reference = 0.0;
    const double delta = AngleToPiece(thetaV, theta12, theta21, c.code, reference);
    c.score = std::max(c.score, CandidateWeight(c.distance, r, delta, m_distanceWeight, k));
    c.angle = delta;
    // While lost, a weak piece in the remembered direction of travel is kept.
    // A piece with no permitted direction has no direction to compare.
    const bool directed = c.code == 1 || c.code == -1 || c.code == 2;
    if (c.score < 0.5 && (m_lost || (m_lostSteps > 0 && m_lostSteps < 4)) && directed &&
        AngleDifference(m_lastHeading, reference) < m_pi / 6.0) {
      c.score = 0.51;
    }
    ScoreFromJoints(i, pred, thetaV, k, r);
  }

  // Phase 4: the new history.
  const int oldCount = m_historyCount;
  m_historyCount = 0;
  for (int c = 0; c < m_candidateCount && m_historyCount < kHistoryCapacity; ++c) {
    if (m_candidates[c].score > 0.5) m_history[m_historyCount++] = EntryFrom(m_candidates[c], vx, vy);
  }

  // Phase 5.
  if (!m_lost && m_historyCount > 0 && m_lostSteps == 0) m_lastHeading = thetaV;

  // Phase 6: an empty history keeps the selected road for up to two steps.
  if (m_historyCount > 0) {
    m_emptyRetries = 0;
  } else if (oldCount > 0 && m_emptyRetries < 2) {
    m_emptyRetries += 1;
    for (int c = 0; c < m_candidateCount && m_historyCount < kHistoryCapacity; ++c) {
      if (m_candidates[c].selected) m_history[m_historyCount++] = EntryFrom(m_candidates[c], vx, vy);
    }
  }

  // Phase 7.
  m_uniqueRoad = 0;
  if (m_historyCount == 1) {
    const MatchHistoryEntry& e = m_history[0];
    const SegmentProjection p =
        ProjectToSegment(pred.x, pred.y, e.x1, e.y1, e.x2, e.y2, DirectionAngle(e.x2 - e.x1, e.y2 - e.y1));
    m_base = {p.x, p.y};
    m_uniqueRoad = 1;
    m_new = {e.link, e.segment, e.sense, p.x, p.y};
  }
  if (m_historyCount == 0) {
    m_new.line = -1;
    m_historyValid = 0;
    m_base = pred;
  } else {
    m_historyValid = 1;
  }

  // Phase 8.
  if (m_historyCount > 1) SelectAmongEntries(pred);
}

void Algor::ScoreFromJoints(int i, MatchVector pred, double thetaV, double k, double r) {
  const MatchCandidate& from = m_candidates[i];
  const MatchPiece pieceI = PieceOf(from);
  for (int jn = 0; jn < m_candidateCount; ++jn) {
    if (jn == i) continue;
    MatchCandidate& j = m_candidates[jn];
    const SegmentJoint joint = FindJoint(pieceI, PieceOf(j), r, pred.x, pred.y);
    if (!joint.joined) continue;
    const bool enteredAtFirst = std::fabs(j.x1 - joint.x) < 2.0 && std::fabs(j.y1 - joint.y) < 2.0;
    if (!(j.length > 0.0)) continue;
    const double theta12 = DirectionAngle(j.x2 - j.x1, j.y2 - j.y1);
    const double theta21 = DirectionAngle(j.x1 - j.x2, j.y1 - j.y2);
    double reference = 0.0;
    const double delta = AngleToPiece(thetaV, theta12, theta21, j.code, reference);
    const bool sameLine = j.link == from.link;
    ScoreJoined(j, delta, sameLine ? k : 3.0, r, from);
    // Short pieces (turn lanes, junction stubs) must not break a chain of scores.
    if (j.length < m_shortPiece && j.score < 0.5 && !sameLine) {
      if (from.selected) j.score = 0.51;
      continue;
    }
    if (j.length < m_shortPiece && j.score < 0.5 && sameLine) {
      j.score = 0.51;
    } else if (j.length > m_shortPiece && j.score < 0.5 && !sameLine && !m_lost) {
      continue;
    }
    WalkLine(i, jn, enteredAtFirst, pred, thetaV, k, r);
  }
}

void Algor::WalkLine(int i, int jn, bool enteredAtFirst, MatchVector pred, double thetaV, double k, double r) {
  const MatchCandidate& from = m_candidates[i];
  const MatchCandidate& j = m_candidates[jn];
  const int32_t line = j.link;
  const double theta12 = DirectionAngle(j.x2 - j.x1, j.y2 - j.y1);
  const double theta21 = DirectionAngle(j.x1 - j.x2, j.y1 - j.y2);
  const int32_t startX = enteredAtFirst ? j.x1 : j.x2, startY = enteredAtFirst ? j.y1 : j.y2;
  int32_t walkX = enteredAtFirst ? j.x2 : j.x1, walkY = enteredAtFirst ? j.y2 : j.y1;
  int passes = 0;
  for (int c = 0; c < m_candidateCount; ++c) passes += m_candidates[c].link == line ? 1 : 0;

  for (int pass = 0; pass < passes; ++pass) {
    bool handled = false;
    for (int cn = 0; cn < m_candidateCount; ++cn) {
      MatchCandidate& c = m_candidates[cn];
      if (c.link != line) continue;
      const int32_t nearX = enteredAtFirst ? c.x1 : c.x2, nearY = enteredAtFirst ? c.y1 : c.y2;
      if (nearX != walkX || nearY != walkY) continue;
      walkX = enteredAtFirst ? c.x2 : c.x1;
      walkY = enteredAtFirst ? c.y2 : c.y1;
      if (!SegmentMeetsCircle(r, pred.x, pred.y, startX, startY, walkX, walkY)) continue;
      handled = true;
      if (!(c.length > 0.0)) break;
      double reference = 0.0;
      const double delta = AngleToPiece(thetaV, theta12, theta21, c.code, reference);
      const bool sameLine = c.link == from.link;
      ScoreJoined(c, delta, sameLine ? k : 3.0, r, from);
      if (c.length < m_shortPiece && c.score < 0.5 && !sameLine) {
        if (from.selected) c.score = 0.51;
        continue;
      }
      if (c.length > m_shortPiece && c.score < 0.5 && !sameLine && !m_lost) continue;
      if (c.length < m_shortPiece && c.score < 0.5 && sameLine) c.score = 0.51;
      break;
    }
    if (!handled) break;
  }
}

SegmentProjection Algor::ProjectToTrack(MatchVector pred, double theta, int g) {
  const MatchHistoryEntry& e = m_history[g];
  SegmentProjection p = ProjectToSegment(pred.x, pred.y, e.x1, e.y1, e.x2, e.y2, theta);
  if (p.inside) {
    p.index = g;
    return p;
  }
  if (!m_lost && m_lostSteps <= 0) {
    // Past the end of the piece: continue on a selected piece joined to it.
    int best = -1;
    double bestScore = 0.0;
    for (int h = 0; h < m_historyCount; ++h) {
      const MatchHistoryEntry& o = m_history[h];
      if (!o.inside || !o.selected || !(o.score > bestScore)) continue;
      if (!FindJoint(PieceOf(e), PieceOf(o), m_tolerance, m_input.x, m_input.y).joined) continue;
      best = h;
      bestScore = o.score;
    }
    if (best >= 0) {
      const MatchHistoryEntry& o = m_history[best];
      SegmentProjection q =
          ProjectToSegment(pred.x, pred.y, o.x1, o.y1, o.x2, o.y2, DirectionAngle(o.x2 - o.x1, o.y2 - o.y1));
      q.index = best;
      return q;
    }
  }
  p.index = -1;
  return p;
}

void Algor::SelectAmongEntries(MatchVector pred) {
  int l = -1;
  double bestSelected = -1.0;
  int q = 0;
  for (int h = 0; h < m_historyCount; ++h) {
    if (m_history[h].selected && m_history[h].score > bestSelected) {
      l = h;
      bestSelected = m_history[h].score;
    }
    if (m_history[h].inside) ++q;
  }

  // Parallel-branch mode: on a fork into nearly parallel roads the prediction
  // keeps the offset it had from the fix, instead of snapping to one branch.
  const MatchVector gps{m_input.x, m_input.y};
  if (q < 2) m_parallelSteps = 0;
  if (!m_lost && m_lostSteps == 0 && q > 1) {
    if (m_parallelSteps == 0) {
      if (HasParallelBranch()) {
        m_parallelSteps = 1;
        m_offset = {gps.x - pred.x, gps.y - pred.y};
        m_anchor = gps;
      }
    } else {
      m_parallelSteps += 1;
      if (m_parallelSteps > 5 && std::hypot(gps.x - m_anchor.x, gps.y - m_anchor.y) > 200.0) m_parallelSteps = 0;
    }
  }
  if (m_lost || m_lostSteps > 0) m_parallelSteps = 0;

  // Hysteresis: count the steps in which another road out-scores the selected one.
  int m = -1;
  double best = -1.0;
  for (int h = 0; h < m_historyCount; ++h) {
    if (m_history[h].score > best) {
      m = h;
      best = m_history[h].score;
    }
  }
  if (l >= 0 && m >= 0) {
    if (m_history[m].score > m_history[l].score) {
      m_switchSteps += 1;
    } else {
      m_switchSteps = 0;
    }
  }
  if (m_lost || m_lostSteps > 0) m_switchSteps = 0;

  SegmentProjection pl{}, pm{};
  if (l >= 0) {
    const MatchHistoryEntry& e = m_history[l];
    pl = ProjectToTrack(pred, DirectionAngle(e.x2 - e.x1, e.y2 - e.y1), l);
    l = pl.index;
  }
  if (m >= 0) {
    const MatchHistoryEntry& e = m_history[m];
    pm = ProjectToTrack(pred, DirectionAngle(e.x2 - e.x1, e.y2 - e.y1), m);
    m = pm.index;
  }
  if (l != m && (l == -1 || m_switchSteps > 1 || m_lost || m_lostSteps != 0)) {
    l = m;
    pl = pm;
  }
  if (l == -1) {
    m_haveBase = 0;
    m_base = pred;
    m_new = m_current;
    return;
  }

  m_uniqueRoad = 1;
  for (int a = 0; a < m_historyCount && m_uniqueRoad; ++a) {
    const MatchHistoryEntry& ea = m_history[a];
    if (!ea.selected || !(ea.score > 0.52)) continue;
    for (int b = a + 1; b < m_historyCount; ++b) {
      const MatchHistoryEntry& eb = m_history[b];
      if (eb.selected && eb.score > 0.52 && eb.link != ea.link) {
        m_uniqueRoad = 0;
        break;
      }
    }
  }

  const MatchHistoryEntry& chosen = m_history[l];
  if ((!chosen.inside && !chosen.selected) || m_lost || m_lostSteps > 0 || m_switchSteps > 0 ||
      (q > 1 && m_parallelSteps > 0 && m_parallelSteps < 6)) {
    m_haveBase = 0;
    m_base = pred;
  } else {
    m_base = {pl.x, pl.y};
    m_haveBase = 1;
  }

  for (int h = 0; h < m_historyCount; ++h) m_history[h].selected = h == l ? 1 : 0;

  const MatchedPosition taken{chosen.link, chosen.segment, chosen.sense, pl.x, pl.y};
  auto take = [&] {
    m_new = taken;
    m_current = m_new;
  };
  if (m_lost) {
    m_new = m_current;
  } else if (m_lostSteps == 0) {
    take();
  } else if (m_lostSteps == 1) {
    if (!m_uniqueRoad) m_new = m_current;
  } else if (m_lostSteps == 2) {
    if (m_uniqueRoad) {
      take();
    } else {
      m_new = m_current;
    }
  } else if (CandidatesAlign() || m_uniqueRoad) {
    take();
  }
}

bool Algor::HeadingDisagrees() const {
  for (int c = 0; c < m_candidateCount; ++c) {
    const MatchCandidate& s = m_candidates[c];
    if (!s.selected) continue;
    const double dx = static_cast<double>(s.x2) - s.x1, dy = static_cast<double>(s.y2) - s.y1;
    const double norm = Length(dx, dy) * Length(m_velocity.x, m_velocity.y);
    if (!(norm > 0.0)) return false;
    return std::fabs(dx * m_velocity.x + dy * m_velocity.y) / norm < 0.707;
  }
  return false;
}

bool Algor::CandidatesAlign() const {
  const double alpha = DirectionAngle(m_velocity.x, m_velocity.y);
  const double s = std::sin(alpha), c = std::cos(alpha);
  bool any = false;
  double lo = 0.0, hi = 0.0;
  for (int k = 0; k < m_candidateCount; ++k) {
    const MatchCandidate& m = m_candidates[k];
    if (!(m.score >= 0.55) || !(m.angle <= m_pi / 6.0)) continue;
    for (const double across : {-m.x1 * s + m.y1 * c, -m.x2 * s + m.y2 * c}) {
      if (!any) {
        lo = hi = across;
        any = true;
      }
      lo = std::min(lo, across);
      hi = std::max(hi, across);
    }
  }
  return !any || hi - lo < m_tolerance / 2.0;
}

bool Algor::LinesConnected(int32_t lineA, int32_t lineB, double radius) const {
  int aLow = -1, aHigh = -1, bLow = -1, bHigh = -1;
  for (int h = 0; h < m_historyCount; ++h) {
    const MatchHistoryEntry& e = m_history[h];
    if (e.link == lineA) {
      if (aLow < 0 || e.segment < m_history[aLow].segment) aLow = h;
      if (aHigh < 0 || e.segment > m_history[aHigh].segment) aHigh = h;
    }
    if (e.link == lineB) {
      if (bLow < 0 || e.segment < m_history[bLow].segment) bLow = h;
      if (bHigh < 0 || e.segment > m_history[bHigh].segment) bHigh = h;
    }
  }
  if (aLow < 0 || bLow < 0) return false;
  const int pairs[4][2] = {{aLow, bLow}, {aLow, bHigh}, {aHigh, bLow}, {aHigh, bHigh}};
  for (const auto& p : pairs) {
    if (FindJoint(PieceOf(m_history[p[0]]), PieceOf(m_history[p[1]]), radius, m_pred.x, m_pred.y).joined) return true;
  }
  return false;
}

bool Algor::HasParallelBranch() const {
  for (int i = 0; i < m_historyCount; ++i) {
    const MatchHistoryEntry& a = m_history[i];
    if (!a.inside) continue;
    for (int j = i + 1; j < m_historyCount; ++j) {
      const MatchHistoryEntry& b = m_history[j];
      if (!b.inside || !(a.selected || b.selected)) continue;
      // A branch is another road: consecutive pieces of one line always join
      // and, on a gentle bend, both hold the prediction.
      if (a.link == b.link) continue;
      if (!LinesConnected(a.link, b.link, 60.0)) continue;
      const double ax = static_cast<double>(a.x2) - a.x1, ay = static_cast<double>(a.y2) - a.y1;
      const double bx = static_cast<double>(b.x2) - b.x1, by = static_cast<double>(b.y2) - b.y1;
      const double norm = Length(ax, ay) * Length(bx, by);
      if (norm > 0.0 && std::fabs(ax * bx + ay * by) / norm > 0.755) return true;
    }
  }
  return false;
}
