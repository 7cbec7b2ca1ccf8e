// The matcher's step: filters the fix (time, standstill, plausibility,
// speed), dead-reckons a prediction, and hands the road pieces around it to
// the candidate scoring.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "navigation/algor.h"

Algor::Algor(double tolerance, double maxSpeed, double minSpeed, double jointTolerance)
    : m_reacquiring(1),
      m_reacquireSteps(0),
      m_skipSteps(0),
      m_offset{0.0, 0.0},
      m_anchor{0.0, 0.0},
      m_new(),
      m_tolerance(tolerance > 100.0 ? tolerance : 100.0),
      m_input{0.0, 0.0, 0.0, 0.0, 0.0f},
      m_historyValid(0),
      m_lastTime(-1e20f),
      m_maxSpeed(maxSpeed),
      m_minSpeed(minSpeed),
      m_jointTolerance(jointTolerance),
      m_pi(3.14159265358979),
      m_lastX(-1e20),
      m_lastY(-1e20),
      m_angleWeight(0.0),
      m_distanceWeight(0.0),
      m_uniqueRoad(0),
      m_workTolerance(0.0),
      m_lastHeading(0.0),
      m_shortPiece(20.0),
      m_velocity{0.0, 0.0, 0.0},
      m_acc{0.0, 0.0},
      m_pred{0.0, 0.0},
      m_base{0.0, 0.0},
      m_candidateCount(0),
      m_emptyRetries(0),
      m_lostSteps(0),
      m_switchSteps(0),
      m_parallelSteps(0),
      m_prev(),
      m_current(),
      m_pRoads(nullptr),
      m_historyCount(0),
      m_haveBase(0),
      m_lost(0),
      m_roadCount(0),
      m_lastInput{0.0, 0.0, 0.0, 0.0, 0.0f} {
  std::memset(m_candidates, 0, sizeof(m_candidates));
  std::memset(m_history, 0, sizeof(m_history));
}

Algor::~Algor() {
  std::free(m_pRoads);
  m_pRoads = nullptr;
}

void Algor::Reset(double x, double y, uint8_t lost) {
  m_uniqueRoad = 0;
  m_haveBase = 0;
  m_lost = lost;
  m_historyCount = 0;
  m_pred = m_base = {x, y};
  m_acc = {0.0, 0.0};
  m_velocity.length = 0.0;
  // No match, at the fix where matching was given up: the tracker centres its
  // next road search on the matched point while history remains, and the next
  // step measures its result against it; a point left over from a road long
  // behind would make both refuse every later match.
  m_prev = m_current = m_new = MatchedPosition{-1, 0, 2, x, y};
}

MatchedPosition Algor::MatchPosition(double x, double y, double vx, double vy, float time) {
  if (m_current.line != -1) m_prev = m_current;
  if (time == m_lastTime) return m_prev;

  MatchInput input{x, y, vx, vy, time};
  // Standing, or the receiver repeating its last position: only the clock moves.
  if (std::fabs(vx) < 0.05 && std::fabs(vy) < 0.05) {
    m_lastTime = time;
    m_lastInput = input;
    return m_prev;
  }
  if (x == m_lastX && y == m_lastY) {
    m_lastTime = time;
    m_lastInput = input;
    return m_prev;
  }

  if (m_historyCount > 0 && !m_reacquiring && time != m_lastInput.time && !FixIsPlausible(m_lastInput, input)) {
    m_reacquiring = 1;
    m_reacquireSteps = 0;
    m_skipSteps += 1;
    m_prev = m_current;
    return m_prev;
  }
  if (m_skipSteps > 0 && m_skipSteps < 3) {
    m_skipSteps += 1;
    m_prev = m_current;
    return m_prev;
  }
  m_skipSteps = 0;

  // The time step in single precision, as the fix times are.
  const double dt = static_cast<double>((time - m_lastTime) / 1000.0f);

  // Once on a road, the speed is taken from the displacement between fixes:
  // the GPS direction is kept while its speed is believable.
  if (m_historyCount > 0) {
    const double s = std::sqrt(vx * vx + vy * vy);
    const double ex = x - m_lastInput.x, ey = y - m_lastInput.y;
    if (s > 5.0 && s < 170.0) {
      const double d = std::sqrt(ex * ex + ey * ey);
      if (d != 0.0) {
        vx = vx / s * d / dt;
        vy = vy / s * d / dt;
      }
    } else {
      vx = ex / dt;
      vy = ey / dt;
    }
  }
  input.vx = vx;
  input.vy = vy;
  m_lastInput = input;
  m_velocity = {vx, vy, std::sqrt(vx * vx + vy * vy)};

  if (m_velocity.length > m_maxSpeed) return m_prev;
  if (m_velocity.length < m_minSpeed) {
    // Creeping: keep the displacement for the next prediction.
    m_acc.x += vx * dt;
    m_acc.y += vy * dt;
    m_lastTime = time;
    m_lastInput = input;
    return m_prev;
  }

  m_input = input;
  if (m_historyCount == 1) m_haveBase = 1;

  if (m_historyCount == 0 && !m_haveBase) {
    m_pred = {x, y};
  } else {
    m_pred = {m_base.x + m_acc.x + vx * dt, m_base.y + m_acc.y + vy * dt};
  }
  m_acc = {0.0, 0.0};
  m_workTolerance = m_tolerance;

  if (std::hypot(m_pred.x - x, m_pred.y - y) > m_tolerance) {
    // The fix jumped away from where the vehicle can be: start afresh.
    Reset(x, y, 0);
    m_lostSteps = 0;
    m_reacquiring = 1;
    return m_prev;
  }

  if (!m_reacquiring && m_historyCount > 0) {
    for (int h = 0; h < m_historyCount; ++h) {
      if (!m_history[h].selected) continue;
      if (m_parallelSteps > 0) {
        ShiftPrediction(m_history[h]);
      } else {
        SnapPrediction(m_history[h]);
      }
      break;
    }
  }

  m_lastX = x;
  m_lastY = y;
  m_lastTime = time;
  if (m_lost) {
    m_lostSteps = 1;
  } else if (m_lostSteps > 0 && m_lostSteps < 5) {
    m_lostSteps += 1;
  } else if (m_lostSteps >= 5) {
    m_lostSteps = 0;
  }

  const int found = CollectCandidates(m_pred, {x, y}, m_workTolerance);
  if (found == 0) {
    Reset(x, y, 1);
    return m_prev;
  }

  if (m_reacquiring) {
    m_reacquireSteps += 1;
    if (m_reacquireSteps >= kReacquireSteps) {
      m_reacquiring = 0;
      m_reacquireSteps = 0;
    }
  }
  if (m_reacquiring) {
    m_lost = 0;
    m_lostSteps = 0;
    m_pred = {x, y};
  }

  UpdateCandidates(found, m_pred, vx, vy, m_workTolerance);
  m_acc = {0.0, 0.0};
  m_velocity.length = 0.0;
  // Without a road the result stands at the fix, not at a point left from the
  // last road: measured against that, every later match would be refused, and
  // the tracker would keep searching for roads around it.
  if (m_new.line == -1) m_new = MatchedPosition{-1, 0, 2, x, y};

  if (std::hypot(m_new.x - x, m_new.y - y) > m_tolerance) {
    m_skipSteps += 1;
    m_prev = m_current;
    return m_prev;
  }
  m_prev = m_current = m_new;
  return m_prev;
}

bool Algor::FixIsPlausible(const MatchInput& last, const MatchInput& input) const {
  const double dt = static_cast<double>((input.time - last.time) / 1000.0f);
  const double ax = std::fabs((last.x - input.x) / dt);
  const double ay = std::fabs((last.y - input.y) / dt);
  if (ax > 70.0 || ay > 70.0 || std::sqrt(ax * ax + ay * ay) > 70.0) return false;
  const double bx = std::fabs((ax - std::fabs(last.vx)) / dt);
  const double by = std::fabs((ay - std::fabs(last.vy)) / dt);
  if (bx > 10.0 || by > 10.0 || std::sqrt(bx * bx + by * by) > 10.0) return false;
  return true;
}

void Algor::SnapPrediction(const MatchHistoryEntry& e) {
  const double theta = DirectionAngle(e.x2 - e.x1, e.y2 - e.y1);
  if (DistanceToSegment(m_input.x, m_input.y, e.x1, e.y1, e.x2, e.y2, theta).perpendicular > 100.0) return;
  // Along the road the fix decides; across it the prediction (on the road) stays.
  const double c = std::cos(theta), s = std::sin(theta);
  const double along = m_input.x * c + m_input.y * s;
  const double across = -m_pred.x * s + m_pred.y * c;
  m_pred = {along * c - across * s, along * s + across * c};
  m_acc = {0.0, 0.0};
}

void Algor::ShiftPrediction(const MatchHistoryEntry& e) {
  const double theta = DirectionAngle(e.x2 - e.x1, e.y2 - e.y1);
  if (DistanceToSegment(m_input.x, m_input.y, e.x1, e.y1, e.x2, e.y2, theta).perpendicular > 100.0) return;
  m_pred = {m_input.x - m_offset.x, m_input.y - m_offset.y};
  m_acc = {0.0, 0.0};
}
