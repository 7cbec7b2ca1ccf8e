// Algor: the map matcher. Places each GPS fix on the road, given the straight
// road pieces around the vehicle.
//
// The position tracker owns one matcher. Once, after construction, it hands the
// matcher a C-heap buffer of kRoadCapacity RoadSegments (malloc; the matcher
// frees it) in m_pRoads and sets m_historyCount 0, m_haveBase 0 and m_lost 1.
// Then, once per fix: it fills m_pRoads with the road pieces within 100 m (the
// class byte of each piece holding the permitted travel direction of its line:
// 1 along, 255 (-1) against, 2 both ways), sets m_roadCount and calls
// MatchPosition with the fix in map dots, the GPS velocity and the fix time in
// milliseconds. While m_historyCount is above 0, the tracker centres the next
// road search on the last matched point rather than the raw fix.
//
// The matcher keeps several hypotheses: the pieces near the fix are candidates,
// the well-scoring ones are carried into the next step as history, and scores
// flow from a candidate to the pieces joined to it. A dead-reckoned prediction
// ties consecutive fixes together. Nothing is allocated per step.
#pragma once

#include <cstdint>

#include "map/link_search.h"
#include "navigation/matched_position.h"

// One road piece under consideration in a step.
struct MatchCandidate {
  int32_t link;
  int16_t segment;
  int8_t code;  // permitted travel: 1 along the geometry, -1 against, 2 both ways
  int32_t x1, y1, x2, y2;
  double score;     // best weight found in this step
  double length;
  double angle;     // angle difference of the last scoring
  double distance;  // from the prediction to the piece
  uint8_t active;   // continues a history entry (or all are active)
  uint8_t inside;   // the prediction projects inside the piece
  uint8_t selected; // continues the selected road
};

// A well-scoring candidate kept for the next step.
struct MatchHistoryEntry {
  int32_t x1, y1, x2, y2;
  double score;
  double length;
  int32_t link;
  int32_t segment;
  int8_t code;
  int8_t sense;  // 1 when the step's velocity runs along the piece, else -1
  uint8_t inside;
  uint8_t selected;  // on the selected road
};

// Result of Algor::DistanceToSegment.
struct SegmentDistance {
  double distance;       // to the piece (to its nearer end when outside)
  double perpendicular;  // to the piece's line
  bool inside;           // the point projects between the piece's ends
};

// Result of Algor::ProjectToSegment.
struct SegmentProjection {
  bool inside;
  double x, y;
  int32_t index;  // the history entry projected on (Algor::ProjectToTrack); -1 none
};

// Result of Algor::FindJoint.
struct SegmentJoint {
  bool joined;
  double x, y;
};

// A piece with its permitted travel direction, as FindJoint takes it.
struct MatchPiece {
  double x1, y1, x2, y2;
  int code;
};

// One step's input: position (map dots), velocity, time (milliseconds).
struct MatchInput {
  double x, y, vx, vy;
  float time;
};

struct MatchVector {
  double x, y;
};

struct MatchVelocity {
  double x, y, length;
};

class Algor {
 public:
  static constexpr int kCandidateCapacity = 300;
  static constexpr int kHistoryCapacity = 200;
  static constexpr int kRoadCapacity = 1000;  // RoadSegments in m_pRoads
  static constexpr int kReacquireSteps = 16;

  // The tracker passes 50.0, 100.0, 1.5, 2.0. The tolerance is at least 100.
  Algor(double tolerance, double maxSpeed, double minSpeed, double jointTolerance);
  virtual ~Algor();  // frees m_pRoads
  Algor(const Algor&) = delete;
  Algor& operator=(const Algor&) = delete;

  // One step for a fix at (x, y) map dots with the GPS velocity (vx, vy) and
  // the fix time in milliseconds. Returns the match in force after the step
  // (line -1 when the vehicle is not on a road).
  MatchedPosition MatchPosition(double x, double y, double vx, double vy, float time);

  // --- Geometry: angles in radians from east, counter-clockwise, in [0, 2pi) ---
  double DirectionAngle(double dx, double dy) const;
  // theta is the piece's direction angle.
  SegmentDistance DistanceToSegment(double px, double py, double x1, double y1, double x2, double y2,
                                    double theta) const;
  SegmentProjection ProjectToSegment(double px, double py, double x1, double y1, double x2, double y2,
                                     double theta) const;
  bool SegmentMeetsCircle(double r, double cx, double cy, double x1, double y1, double x2, double y2) const;
  // Whether travel can pass from piece a to piece b at a shared end point within
  // r of (px, py).
  SegmentJoint FindJoint(const MatchPiece& a, const MatchPiece& b, double r, double px, double py) const;
  // The score of a piece at distance d with angle difference delta; s the
  // tolerance, w and k the distance and angle weights.
  double CandidateWeight(double d, double s, double delta, double w, double k) const;

  // --- The step's parts ------------------------------------------------------
  int CollectCandidates(MatchVector pred, MatchVector gps, double r);
  void UpdateCandidates(int n, MatchVector pred, double vx, double vy, double r);
  SegmentProjection ProjectToTrack(MatchVector pred, double theta, int entry);
  void SnapPrediction(const MatchHistoryEntry& entry);
  void ShiftPrediction(const MatchHistoryEntry& entry);
  bool CandidatesAlign() const;
  bool HeadingDisagrees() const;
  bool LinesConnected(int32_t lineA, int32_t lineB, double radius) const;
  bool HasParallelBranch() const;
  bool FixIsPlausible(const MatchInput& last, const MatchInput& input) const;

  // --- State -----------------------------------------------------------------
  uint8_t m_reacquiring;
  int32_t m_reacquireSteps;
  int32_t m_skipSteps;
  MatchVector m_offset;  // parallel-branch mode: GPS point minus prediction at entry
  MatchVector m_anchor;  // parallel-branch mode: GPS point at entry
  MatchedPosition m_new;
  double m_tolerance;
  MatchInput m_input;
  MatchCandidate m_candidates[kCandidateCapacity];
  MatchHistoryEntry m_history[kHistoryCapacity];
  uint8_t m_historyValid;
  float m_lastTime;
  double m_maxSpeed;
  double m_minSpeed;
  double m_jointTolerance;
  double m_pi;
  double m_lastX, m_lastY;
  double m_angleWeight, m_distanceWeight;
  uint8_t m_uniqueRoad;
  double m_workTolerance;
  double m_lastHeading;
  double m_shortPiece;
  MatchVelocity m_velocity;
  MatchVector m_acc;
  MatchVector m_pred;
  MatchVector m_base;
  int16_t m_candidateCount;
  int32_t m_emptyRetries;
  int32_t m_lostSteps;
  int32_t m_switchSteps;
  int32_t m_parallelSteps;
  MatchedPosition m_prev;
  MatchedPosition m_current;
  RoadSegment* m_pRoads;
  int16_t m_historyCount;
  uint8_t m_haveBase;
  uint8_t m_lost;
  int32_t m_roadCount;
  MatchInput m_lastInput;

 private:
  void Reset(double x, double y, uint8_t lost);
  // Angle difference between the velocity direction thetaV and a piece's
  // permitted directions; `reference` gets the direction it was taken from.
  double AngleToPiece(double thetaV, double theta12, double theta21, int code, double& reference) const;
  double AngleDifference(double a, double b) const;
  MatchPiece PieceOf(const MatchCandidate& c) const;
  MatchPiece PieceOf(const MatchHistoryEntry& e) const;
  MatchHistoryEntry EntryFrom(const MatchCandidate& c, double vx, double vy) const;
  // Scores candidate c from an angle difference; the selected rule spreads
  // i's selection. Returns c's new score.
  double ScoreJoined(MatchCandidate& c, double delta, double k, double r, const MatchCandidate& from);
  void ScoreFromJoints(int i, MatchVector pred, double thetaV, double k, double r);
  void WalkLine(int i, int j, bool enteredAtFirst, MatchVector pred, double thetaV, double k, double r);
  void SelectAmongEntries(MatchVector pred);
};
