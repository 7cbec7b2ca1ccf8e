// The model the arrival's belief of the car follows: how a car moves between
// two fixes, and how likely a fix and a reported speed are from a place and a
// speed. Each parameter is a physical quantity, with its reason.
#pragma once

// Faster than this (m/s) no car drives: with no speed reported, the car may
// go anywhere from standing to this.
constexpr double kFastestCar = 100.0;
// The hardest a car brakes (its tyres' grip on a dry road) and accelerates (a
// quick car's 0-100 km/h in 7 s), m/s².
constexpr double kHardestBraking = 8.0;
constexpr double kHardestAcceleration = 4.0;
// A moving driver keeps a pace (creeping, cruising) and changes it about
// once this often (s). Between two fixes a car that kept its pace drove on at
// the speed it had; of those that changed it, most changed evenly over the
// gap to the speed reported (below), the others at some moment in it: to any
// place they can reach as likely as any other (a driver stops where the road
// asks, not where the hardest braking would put it), or keeping their speed
// and changing to the one reported as hard as a car can just before the fix
// (a car that braked late in a gap).
constexpr double kPaceSeconds = 3.0;
// A car that stands (at a red light, in a queue) drives off again about this
// long after it stopped (s).
constexpr double kStandSeconds = 20.0;
// Of the drivers who change their pace between two fixes, this share change
// it evenly over the gap (a car slowing for a turn or a queue); the others at
// some moment in it, as hard as a car can.
constexpr double kEvenChange = 0.9;
// A receiver's speed is the length of a velocity whose east and north parts
// err by this much (m/s): a standing receiver reports up to 1.7 m/s one fix
// in twenty, as the captures show.
constexpr double kSpeedError = 0.5;
// A car leaves its route for a way of its own back onto it further on (a
// turn across to the other carriageway, a short cut) about once in this many
// seconds of driving: a later part of the route near a fix holds weight only
// as far as the car can have driven there by air since its last fix.
constexpr double kOwnWaySeconds = 10000.0;
// A fix or a speed far off what the car does happens now and then (multipath,
// a signal reacquired): one is at most this much less likely than one that
// fits, so one or two change the belief little and many that agree much.
constexpr double kTailWeight = 0.001;
// A receiver's fixes err at least this much about the route's line (m): a
// good receiver's error drifts as much for tens of seconds, and the lane the
// car drives in lies as far from the map's line.
constexpr double kErrorFloor = 3.0;
// A receiver not yet seen on a route is taken to err this much (m): a fix's
// error and a wide road's half width.
constexpr double kUnseenError = 7.0;
// A standing car's receiver is told from a moving one's at these odds (19 to
// 1).
constexpr double kConfidence = 0.95;
// The car has arrived when its belief puts it, on average, no further than
// this beyond the arrival distance from its destination (m): there at 19 to 1
// when the rest of the belief lies 7 m further, at 99 to 1 when it lies 35 m
// further (a hairpin's other leg, the stand of a queue).
constexpr double kShortfall = 0.35;

// The car `seconds` after a fix that found it at `speed` (m/s), keeping
// acceleration `a`: how far it went and its speed then. A car that brakes to
// a stand stays there; none goes faster than the fastest car.
struct Motion {
  double way = 0.0, speed = 0.0;
};
Motion MotionAfter(double speed, double a, double seconds);

// The least acceleration a car can do that takes it `way` metres in `seconds`
// from `speed`: the hardest braking when every one does, +infinity when none.
double AccelerationFor(double speed, double way, double seconds);

// The share of the cars at `speed` that changed their pace which kept an
// acceleration between `from` and `to` for `seconds`.
double AccelerationShare(double speed, double seconds, double from, double to);

// The share of cars at `speed` that kept their pace since their last fix,
// `seconds` after it.
double KeptPace(double seconds, double speed);
// The car as MotionAfter, then braking or accelerating as hard as a car can
// to `to` m/s; false when there is no time for that.
bool ChangedPace(double speed, double a, double seconds, double to, Motion& motion);

// How likely a receiver reports `reported` m/s from a car at `speed`, against
// a car at the reported speed; at least the tail's weight.
class SpeedReport {
 public:
  explicit SpeedReport(double reported);
  double Likelihood(double speed) const;

 private:
  double m_reported, m_atReported;
};

// How a receiver's fixes err about the route's line, in metres: along it (the
// receiver's own error) and across it (with a wide road or a steady offset).
struct FixError {
  double along = kUnseenError, across = kUnseenError;
};
// How likely a fix lies `along` metres ahead of the car's place and `across`
// beside it; 1 at the place, at least the tail's weight.
double FixLikelihood(double along, double across, const FixError& error);

// How far from a place a fix is likelier from it than as an outlier, for a
// receiver erring `error` metres.
double FixReach(double error);
double FixReach(const FixError& error);

// The fastest a standing car's receiver reports, at the arrival's odds.
double StandingSpeed();
