// The metres the car drove, from its receiver's fixes: what the fixes show,
// bounded by what the receiver's speeds allow, so that neither a position's
// error nor a standing receiver's speed is progress.
//
// - Moving, at a receiver's usual rate, the speeds tell it: the mean of two
//   fixes' speeds over the time between them.
// - Across a longer gap (a tunnel, a slow receiver, the window looking away),
//   the fixes on both sides tell it: the way along the route between where
//   they lie on it, round its corners; off the route, the chord between them,
//   or what their speeds tell when they lie as far apart as driving on at
//   those speeds takes the car. At most what the faster of their speeds
//   allows in that time.
// - Slower than a standing receiver's speed scatter reaches, the positions
//   must show the car's progress, whatever way the receiver's course points
//   (receivers leave it out at low speed, and the reader keeps the last one):
//   from where the car went slow, as far as its positions moved, less what
//   they jump about, and at most what its speeds add up to. A creep counts at
//   any speed; a standing receiver's scatter, in speed or in position, does
//   not. One fast fix among slow ones (a speed the positions around it do not
//   bear out) is part of the slow stretch: only a second one in a row starts
//   the car moving.
// - A speed no car can have counts as none.
// - A fix from before the last one counted (sent again late), or one no car
//   could reach from it (its time or place absurd), is no progress: the count
//   neither starts again at it nor counts from it. Only fixes that go on from
//   one another that way for a while (a track played again, a receiver's
//   clock set anew) start the count again, from where they are.
#pragma once

#include <limits>

// One fix as the count reads it: its time (ms, on one scale), position
// (degrees), the receiver's speed and velocity (m/s), and where it lies on the
// route, the metres along it to the destination (NaN off it).
struct DrivenFix {
  double milliseconds = std::numeric_limits<double>::quiet_NaN();
  double longitude = 0.0;
  double latitude = 0.0;
  double speed = 0.0;
  double velocityEast = 0.0;
  double velocityNorth = 0.0;
  double routeToEnd = std::numeric_limits<double>::quiet_NaN();
};

class DrivenCount {
 public:
  // Up to this long (ms) between fixes their speeds tell the way between them.
  static constexpr double kLongestFixGap = 2000.0;
  // A receiver that stands reports speeds up to about 1 m/s; slower than this
  // the positions must show the progress.
  static constexpr double kScatterSpeed = 1.5;
  // Faster than this (m/s) a speed is no car's.
  static constexpr double kFastestCar = 100.0;
  // Longer than this (ms) after the last fix counted, a fix is no car's next
  // one: nothing between them is counted.
  static constexpr double kLongestGap = 600000.0;

  // Counts a fix. The same fix read again adds nothing. False for a fix that
  // is no progress (late, absurd or unreadable): the count ignores it.
  bool Add(const DrivenFix& fix);
  // Metres driven since the count was made: they grow as the car drives, and
  // follow the fixes of a slow stretch while it lasts.
  double Metres() const { return m_metres + m_slow.counted; }
  // The last fix's place on the route is no longer one (a new route): the way
  // across a gap to the next fix is not measured along the route.
  void ForgetRoutePlace();
  // The way the speeds at two fixes `seconds` apart tell (their mean), those
  // no car has counting as none.
  static double SpeedsWay(double from, double to, double seconds) {
    return (PlausibleSpeed(from) + PlausibleSpeed(to)) / 2.0 * seconds;
  }

 private:
  struct Vector {
    double east = 0.0;
    double north = 0.0;
  };
  // From where the car went slower than kScatterSpeed.
  struct SlowStretch {
    bool on = false;
    DrivenFix anchor;
    double allowed = 0.0;  // the metres the speeds add up to since the anchor
    double jumps = 0.0;    // the fixes' steps beyond what the speeds allow, summed
    int steps = 0;
    double counted = 0.0;  // the progress the fixes show so far
  };

  static double PlausibleSpeed(double speed);
  static bool Readable(const DrivenFix& fix);
  static Vector Velocity(const DrivenFix& fix);
  static Vector Between(const DrivenFix& from, const DrivenFix& to);
  // A car could drive from one fix to the other: later, not absurdly, and not
  // farther than the fastest car (and the fixes' errors) allows.
  static bool Reachable(const DrivenFix& from, const DrivenFix& to);
  // The way between two fixes at a receiver's usual rate or across a gap.
  static double MovingStep(const DrivenFix& from, const DrivenFix& to, double seconds);
  void Count(const DrivenFix& fix);
  void StartAgain(const DrivenFix& fix);
  void StartSlow(const DrivenFix& fix);
  void EndSlow();
  void SlowStep(const DrivenFix& from, const DrivenFix& to, double seconds);

  bool m_started = false;
  DrivenFix m_last;
  double m_metres = 0.0;
  SlowStretch m_slow;
  // A fast fix after slow ones, counted as part of the slow stretch until the
  // next fix says whether the car moves; the slow stretch before it.
  bool m_pending = false;
  DrivenFix m_beforePending;
  SlowStretch m_slowBeforePending;
  double m_metresBeforePending = 0.0;
  // Fixes that go on from one another but not from the last fix counted.
  DrivenFix m_apart;
  int m_apartCount = 0;
};
