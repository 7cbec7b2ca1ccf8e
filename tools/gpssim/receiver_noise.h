// Receiver noise after the real captures in the shared GPS data: the 37 km car
// drive at 1 Hz (sbn-v13.sbn) shows a position error that drifts slowly
// (estimated horizontal error 2-5.5 m, median 3.5 m) with little jitter from
// one fix to the next (median 0.4 m off a five-fix mean), speeds within about
// 0.3 m/s of the displacement and courses within 1-4 degrees; a standing
// receiver (track.nmea) scatters by 2-3 m.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace quen::gpssim {

struct ReceiverNoise {
  double biasSigma = 2.5;         // drift, per axis, metres
  double biasCorrelation = 0.95;  // of the drift from one second to the next
  double jitterSigma = 0.4;       // per fix, per axis, metres
  double speedSigma = 0.3;        // metres per second
  double courseSigmaDegrees = 1.5;
};

// Normal deviates from a seeded engine, the same with every standard library.
class Gauss {
 public:
  explicit Gauss(uint32_t seed) : engine_(seed) {}
  double operator()() {
    const double u1 = (static_cast<double>(engine_()) + 1.0) / 4294967297.0;
    const double u2 = static_cast<double>(engine_()) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
  }

 private:
  std::mt19937 engine_;
};

// The error of one receiver, fix by fix: a drift that wanders slowly (a
// first-order process with the noise's correlation per second) and a jitter on top.
class PositionError {
 public:
  PositionError(const ReceiverNoise& noise, uint32_t seed);
  // The error of the next fix, `seconds` after the previous one, in metres east and north.
  void Next(double seconds, double& east, double& north);
  double SpeedError() { return gauss_() * noise_.speedSigma; }
  double CourseErrorDegrees() { return gauss_() * noise_.courseSigmaDegrees; }

 private:
  ReceiverNoise noise_;
  Gauss gauss_;
  double biasEast_, biasNorth_;
  bool first_ = true;
};

}  // namespace quen::gpssim
