// The metres the car drove, from its receiver's fixes: what the fixes show,
// bounded by what the receiver's speeds allow, so that neither a position's
// error nor a standing receiver's speed is progress.
//
// - Moving, at a receiver's usual rate, the speeds tell it: the mean of two
//   fixes' speeds over the time between them.
// - Across a longer gap (a tunnel, a slow receiver, the window looking away),
//   the fixes on both sides tell it: the way between them (along the route
//   where both lie on its last stretch), or what their speeds tell when they
//   lie as far apart as driving on at those speeds takes the car, at most what
//   the faster of their speeds allows in that time.
// - Slower than a standing receiver's speed scatter reaches, the fixes must
//   show the car's progress: from where it went slow, as far as its positions
//   moved along the way its speeds point, less what its positions jump about,
//   and at most what its speeds add up to. A creep counts at any speed; a
//   standing receiver's scatter, in speed or in position, does not.
// - A speed no car can have counts as none.
#pragma once

#include <limits>

// One fix as the count reads it: its time (ms, on one scale), position
// (degrees), the receiver's speed and velocity (m/s), and where it lies on the
// route's last stretch, the metres along it to the destination (NaN off it).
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

  // Counts a fix. The same fix read again adds nothing; the first fix, or one
  // from before the last (a new week of SiRF time, a track started again),
  // starts afresh from where it is.
  void Add(const DrivenFix& fix);
  // Metres driven since the count was made: they grow as the car drives, and
  // follow the fixes of a slow stretch while it lasts.
  double Metres() const { return m_metres + m_slow.counted; }

 private:
  struct Vector {
    double east = 0.0;
    double north = 0.0;
  };
  // From where the car went slower than kScatterSpeed.
  struct SlowStretch {
    bool on = false;
    DrivenFix anchor;
    Vector speeds;         // the way the speeds add up to since the anchor
    double scalar = 0.0;   // the same in metres, whatever the direction
    double jumps = 0.0;    // the fixes' steps beyond what the speeds allow, summed
    int steps = 0;
    double counted = 0.0;  // the progress the fixes show so far
  };

  static double PlausibleSpeed(double speed);
  static Vector Velocity(const DrivenFix& fix);
  static Vector Between(const DrivenFix& from, const DrivenFix& to);
  // The way between two fixes at a receiver's usual rate or across a gap.
  static double MovingStep(const DrivenFix& from, const DrivenFix& to, double seconds);
  void StartSlow(const DrivenFix& fix);
  void EndSlow();
  void SlowStep(const DrivenFix& from, const DrivenFix& to, double seconds);

  bool m_started = false;
  DrivenFix m_last;
  double m_metres = 0.0;
  SlowStretch m_slow;
};
