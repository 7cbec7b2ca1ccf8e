// Routes for the window's tests: places of the device's drawing in degrees, a
// route set as a screen sets it (a copy of the context calculates the route and
// the window takes the copy over), and a record of the voice lists the sound
// queue takes, with the guidance state of the moment.
#pragma once

#include <string>
#include <vector>

#include "app/window/navdlg.h"
#include "navigation/gps_sensor.h"
#include "platform/fs/files.h"
#include "navigation/sound_queue.h"
#include "platform/sync/sync.h"
#include "tools/fixture/map_writer.h"
#include "tools/fixture/track_writer.h"
#include "tools/fixture/window_device.h"

namespace quen::windowtest {

inline fixture::GeoPoint PlaceOf(const fixture::WindowDevice& device, char place) {
  const DotPoint at = device.ascii.places.at(place);
  return fixture::DotsToDegrees(device.ascii.description, at.x, at.y);
}

// The route from one place to another, to a destination with the texts of
// `destination`, taken over with the destination added to the previous
// destinations; false when no route was found.
inline bool SetRoute(NavDlg& w, fixture::GeoPoint from, fixture::GeoPoint to, const DestinationRecord& destination) {
  NavigationContext copy = w.m_navContext;
  copy.LocatePoint(copy.m_pendingStart, from.longitude, from.latitude, false, false);
  copy.m_pendingDestination = destination;
  copy.LocatePoint(copy.m_pendingDestination.Location, to.longitude, to.latitude, false, false);
  copy.CalculatePath(w.m_maneuverList);
  w.SetNewRoute(&copy, 1);
  return w.m_navContext.m_pRouteItems != nullptr;
}
inline bool SetRoute(NavDlg& w, fixture::GeoPoint from, fixture::GeoPoint to, const char16_t* name = u"Goal") {
  DestinationRecord destination;
  destination.Name = name;
  destination.Source = u"API:test";
  return SetRoute(w, from, to, destination);
}

// Plays a recorded track driving south on b-d to 10 m before d (b-d is 60 m
// long), one fix a tick; false when it could not be written or opened.
inline bool PlayTrackToNearD(NavDlg& w, const fixture::WindowDevice& device) {
  const fixture::GeoPoint b = PlaceOf(device, 'b'), d = PlaceOf(device, 'd');
  std::vector<fixture::TrackFix> fixes;
  for (int i = 0; i <= 10; ++i) {
    fixture::TrackFix f;
    const double share = 0.2 + 0.06 * i;
    f.longitude = b.longitude + (d.longitude - b.longitude) * share;
    f.latitude = b.latitude + (d.latitude - b.latitude) * share;
    f.speed = 4.0;
    f.course = 180.0;
    f.date = 10524;
    f.time = 83000000.0f + 1000.0f * i;
    fixes.push_back(f);
  }
  const std::vector<uint8_t> track = fixture::BuildTrackFile(fixes);
  return quen::fs::WriteFileAtomic(u"\\GPSr0001.DAT", track.data(), track.size()) &&
         w.Receiver()->OpenTrackForPlayback(u"\\GPSr0001.DAT", u"GPSr0001.DAT");
}

struct QueuedPrompt {
  DWORD tick = 0;
  std::vector<std::string> files;  // names without their folder
  int maneuver = -1;
  double distance = -1.0;
  double speed = 0.0;
  int line = -1;  // the matched line
};

// Records every list the sound queue takes while it lives.
class PromptRecorder {
 public:
  explicit PromptRecorder(NavDlg& w) {
    quen::SetSoundListObserver([this, &w](const CString* names, int count) {
      QueuedPrompt p;
      p.tick = GetTickCount();
      for (int i = 0; i < count; ++i) {
        const std::string path = names[i].ToUtf8();
        p.files.push_back(path.substr(path.find_last_of('\\') + 1));
      }
      p.maneuver = w.m_currentManeuver;
      p.distance = w.m_distToManeuver;
      p.speed = w.m_speed;
      p.line = w.m_matched.line;
      prompts.push_back(p);
    });
    // The device has no voice files: what the sound thread skips is not news.
    quen::SetSoundSkipReporter([](const CString&, DWORD) {});
  }
  ~PromptRecorder() {
    quen::SetSoundListObserver(nullptr);
    quen::SetSoundSkipReporter(nullptr);
  }
  PromptRecorder(const PromptRecorder&) = delete;
  PromptRecorder& operator=(const PromptRecorder&) = delete;

  // The lists that are exactly this one file.
  std::vector<QueuedPrompt> Only(const std::string& file) const {
    std::vector<QueuedPrompt> found;
    for (const QueuedPrompt& p : prompts)
      if (p.files == std::vector<std::string>{file}) found.push_back(p);
    return found;
  }

  std::vector<QueuedPrompt> prompts;
};

}  // namespace quen::windowtest
