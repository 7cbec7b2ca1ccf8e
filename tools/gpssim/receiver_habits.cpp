/*
 * Receive drains a RouteDrive, marking each epoch as standing when the distance travelled has not
 * changed or the drive is at its end, and noting when it first reached the end. Each epoch then
 * passes through the habits in a fixed order, drawing from one seeded engine only where a habit is
 * on, so the same seed and habits give the same epochs. Outliers and a late resend are spliced in
 * last, and only when the car stopped.
 */
#include "tools/gpssim/receiver_habits.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "tools/gpssim/local_frame.h"
#include "tools/gpssim/route_drive.h"

namespace quen::gpssim {

namespace {

// The epoch of `lateBy` seconds before `lateAt` after the stop, sent again
// half an interval after the epoch of then.
void SendAgainLate(ReceivedDrive& received, double first, double interval, const ReceiverHabits& habits) {
  std::vector<Epoch>& epochs = received.epochs;
  const double sentAt = received.stopsAt + habits.lateAt;
  auto after = [&](double at) {
    // The first epoch whose time after the first exceeds `at`; the 1e-6 margin counts an epoch
    // exactly at `at` as not after it.
    return std::find_if(epochs.begin(), epochs.end(), [&](const Epoch& e) { return e.utc - first > at + 1e-6; });
  };
  const auto written = after(sentAt - habits.lateBy);
  const auto sent = after(sentAt);
  // No epoch at or before either time: nothing to send again.
  if (written == epochs.begin() || sent == epochs.begin()) return;
  // With stopsAt 100, lateAt 30, lateBy 5 at 1 Hz: the epoch of 125 goes in after that of 130,
  // with late 130 - 125 + 0.5 = 5.5.
  Epoch again = *(written - 1);
  again.late = (sent - 1)->utc - again.utc + interval / 2.0;
  epochs.insert(sent, again);
}

// The outliers, each in place of the epoch of its time or between two.
void SendOutliers(ReceivedDrive& received, double first, const ReceiverHabits& habits) {
  std::vector<Epoch>& epochs = received.epochs;
  for (int k = 0; k < habits.outliers; ++k) {
    const double at = received.stopsAt + habits.outliersAt + 0.5 * k;
    const auto next = std::find_if(epochs.begin(), epochs.end(),
                                   [&](const Epoch& e) { return e.utc + e.late - first > at + 1e-6; });
    if (next == epochs.begin()) continue;
    Epoch outlier = *(next - 1);
    const double sent = outlier.utc + outlier.late - first;
    // Shifted so that its sending time, utc plus late, is `at`: at 98.5 s among 1 Hz epochs, a
    // copy of the 98 s epoch moved half a second on.
    outlier.utc += at - sent;
    outlier.longitude = habits.outlierLongitude;
    outlier.latitude = habits.outlierLatitude;
    // Exactly on an epoch's sending time it replaces that epoch; otherwise it goes in after it.
    if (std::fabs(at - sent) < 1e-6) {
      *(next - 1) = outlier;
    } else {
      epochs.insert(next, outlier);
    }
  }
}

}  // namespace

ReceivedDrive Receive(RouteDrive& drive, const ReceiverHabits& habits) {
  struct Taken {
    Epoch epoch;
    bool stands;
  };
  std::vector<Taken> taken;
  ReceivedDrive received;
  double lastTravelled = -1.0;
  Epoch e;
  while (drive.Next(e)) {
    const double travelled = drive.Travelled();
    const bool stands = travelled == lastTravelled;
    // The car stands at the drive's end from the first epoch there.
    if (received.stopsAt < 0.0 && drive.AtEnd()) received.stopsAt = e.utc - (taken.empty() ? e.utc : taken[0].epoch.utc);
    lastTravelled = travelled;
    // Being at the end counts as standing even on the epoch that still moved.
    taken.push_back({e, stands || drive.AtEnd()});
  }
  if (taken.empty()) return received;

  std::mt19937 engine(habits.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double first = taken[0].epoch.utc;
  // Only the late resend uses it; with a single epoch, 1 s.
  const double interval = taken.size() > 1 ? taken[1].epoch.utc - first : 1.0;
  int index = 0, atRest = 0;
  bool spiked = false;
  double frozenLon = 0.0, frozenLat = 0.0, course = 0.0, went = 0.0;
  bool frozen = false;
  for (Taken& t : taken) {
    Epoch& epoch = t.epoch;
    const double at = epoch.utc - first;
    // Counted before the silences drop any epoch, so absurdSpeedFix indexes the drive's epochs,
    // not those sent.
    const int fix = index++;
    if (habits.silentBeforeStop > 0.0 && received.stopsAt >= 0.0 && at < received.stopsAt &&
        at >= received.stopsAt - habits.silentBeforeStop)
      continue;
    // The course of the last moving epoch, in radians, kept for the drift at rest.
    if (!t.stands && epoch.speed > 0.5 && std::isfinite(epoch.course)) went = epoch.course * M_PI / 180.0;
    if (t.stands && habits.speedAtRestTo > 0.0) {
      epoch.speed = habits.speedAtRestFrom + unit(engine) * (habits.speedAtRestTo - habits.speedAtRestFrom);
      epoch.course = unit(engine) * 360.0;
    }
    // With restOutlierEvery 5, the 5th, 10th and so on standing epochs; this overrides the speed
    // drawn just above.
    if (t.stands && habits.restOutlierEvery > 0 && ++atRest % habits.restOutlierEvery == 0) {
      epoch.speed = habits.restOutlierFrom + unit(engine) * (habits.restOutlierTo - habits.restOutlierFrom);
      epoch.course = unit(engine) * 360.0;
    }
    // Once only: the first epoch at or after that time, standing or not.
    if (habits.restSpikeSpeed > 0.0 && !spiked && received.stopsAt >= 0.0 &&
        at >= received.stopsAt + habits.restSpikeAt) {
      spiked = true;
      epoch.speed = habits.restSpikeSpeed;
      epoch.course = unit(engine) * 360.0;
    }
    const double stood = received.stopsAt >= 0.0 ? at - received.stopsAt : -1.0;
    if (habits.silentAtRest > 0.0 && stood >= habits.silentAtRestFrom &&
        stood < habits.silentAtRestFrom + habits.silentAtRest)
      continue;
    // The drift grows with time stood: 0.2 m/s for 10 s is 2 m; from silentAtRestFrom on it stops
    // and fixes return to the drive's own position.
    if (habits.restDrift > 0.0 && t.stands && stood >= 0.0 && stood < habits.silentAtRestFrom) {
      // On the way the car last went.
      const double metres = habits.restDrift * stood;
      LocalFrame(epoch.longitude, epoch.latitude)
          .ToDegrees(metres * std::sin(went), metres * std::cos(went), epoch.longitude, epoch.latitude);
      epoch.speed = habits.restDrift;
      epoch.course = went * 180.0 / M_PI;
    }
    if (habits.restOffset > 0.0 && t.stands) {
      const LocalFrame frame(epoch.longitude, epoch.latitude);
      double east = 0.0, north = 0.0;
      frame.ToMetres(habits.offsetLongitude, habits.offsetLatitude, east, north);
      const double apart = std::hypot(east, north);
      // An epoch already at the offset point is left where it is.
      if (apart > 0.0)
        frame.ToDegrees(habits.restOffset * east / apart, habits.restOffset * north / apart, epoch.longitude,
                        epoch.latitude);
    }
    if (habits.errTo > 0.0) {
      const double metres = habits.errFrom + unit(engine) * (habits.errTo - habits.errFrom);
      const double direction = unit(engine) * 2.0 * M_PI;
      LocalFrame(epoch.longitude, epoch.latitude)
          .ToDegrees(metres * std::sin(direction), metres * std::cos(direction), epoch.longitude, epoch.latitude);
    }
    if (habits.beside != 0.0) {
      // To the right of the way the car last went.
      if (epoch.speed > 0.5 && std::isfinite(epoch.course)) course = epoch.course * M_PI / 180.0;
      // (cos, -sin) of the course points right: heading north, `beside` metres east; heading east,
      // south. Before any moving epoch the course is 0.
      LocalFrame(epoch.longitude, epoch.latitude)
          .ToDegrees(habits.beside * std::cos(course), -habits.beside * std::sin(course), epoch.longitude,
                     epoch.latitude);
    }
    if (habits.frozenBeforeStop > 0.0 && received.stopsAt >= 0.0 && at < received.stopsAt &&
        at >= received.stopsAt - habits.frozenBeforeStop) {
      // Holds the position of the first epoch in the window, noise and offsets included.
      if (!frozen) frozenLon = epoch.longitude, frozenLat = epoch.latitude;
      frozen = true;
      epoch.longitude = frozenLon;
      epoch.latitude = frozenLat;
    }
    if (habits.clockJump != 0.0 && received.stopsAt >= 0.0 && at >= received.stopsAt + habits.clockJumpAt) {
      // Sent when it was, stamped anew.
      epoch.utc += habits.clockJump;
      // late falls as utc rises, so the sending time, utc plus late, stays put.
      epoch.late -= habits.clockJump;
    }
    if (fix == habits.absurdSpeedFix) epoch.speed = kAbsurdSpeed;
    // Last, so a course set by any habit above is dropped too.
    if (epoch.speed < habits.courseLeftOutBelow) epoch.course = std::nan("");
    received.epochs.push_back(epoch);
  }
  if (habits.outliers > 0 && received.stopsAt >= 0.0) SendOutliers(received, first, habits);
  if (habits.lateBy > 0.0 && received.stopsAt >= 0.0) SendAgainLate(received, first, interval, habits);
  return received;
}

}  // namespace quen::gpssim
