// The route through a crash: the window's process killed right after the
// route changed (set, replaced, recalculated) starts next time with the route
// it had; killed after the route ended (cancelled, arrived at), with none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "app/window/command_ids.h"
#include "tests/app/route_test_support.h"
#include "tests/app/window_test_support.h"

namespace quen::windowtest {
namespace {

// What the next start is to show: the route's length and lines, none without.
struct RouteSeen {
  int32_t length = -1;
  int32_t lines = -1;
  bool operator==(const RouteSeen&) const = default;
};

RouteSeen Seen(const NavDlg& w) {
  if (!w.m_navContext.m_pRouteItems) return {};
  return {w.m_navContext.m_routeSummary.length, w.m_navContext.m_routeSummary.count};
}

class RouteCrashTest : public WindowTest {
 protected:
  // The car stands on the map's centre (b) without a fix; from there to a
  // place, as the host asks for it.
  void RouteTo(char place) {
    const fixture::GeoPoint to = PlaceOf(device_, place);
    com::Bstr name(u"Goal");
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(quen_->CalculateRouteToCoordinates(to.longitude, to.latitude, name, &result), S_OK);
    ASSERT_EQ(result.lVal, kQuenDone);
  }
};

TEST_F(RouteCrashTest, TheNextStartShowsTheRouteTheWindowHad) {
  struct Row {
    const char* name;
    std::function<void()> make;
    bool route;  // whether the window has one when it is killed
  };
  const Row rows[] = {
      {"set", [this] { RouteTo('d'); }, true},
      {"replaced",
       [this] {
         RouteTo('d');
         RouteTo('c');
       },
       true},
      {"recalculated",
       [this] {
         RouteTo('d');
         // The car went the other way, to a.
         const fixture::GeoPoint a = PlaceOf(device_, 'a');
         View().m_centreLon = a.longitude;
         View().m_centreLat = a.latitude;
         Window().RecalculateRoute();
       },
       true},
      {"cancelled",
       [this] {
         RouteTo('d');
         ASSERT_EQ(quen_->CancelCurrentRoute(), S_OK);
       },
       false},
      {"arrived",
       [this] {
         NavDlg& w = Window();
         ASSERT_TRUE(SetRoute(w, PlaceOf(device_, 'a'), PlaceOf(device_, 'd')));
         w.SetView3D(true, 1);  // the arrival pauses instead of opening its screen
         ASSERT_TRUE(PlayTrackToNearD(w, device_));
         for (int i = 0; i < 10 && log_.events.empty(); ++i) Tick();
         ASSERT_EQ(log_.events, std::vector<std::string>{"arrived"});
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Close();
    NewDeviceRoot();
    device_ = fixture::LayOutWindowDevice(TownDevice());
    ResetSettingsState();  // the window's process holds the settings file, not this one
    int seen[2];
    ASSERT_EQ(pipe(seen), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The window's process: the change, what it left, and the crash.
      close(seen[0]);
      RouteSeen had;
      if (Open() == kQuenDone) {
        log_.events.clear();
        row.make();
        had = Seen(Window());
      }
      if (write(seen[1], &had, sizeof had) != sizeof had) _exit(1);
      raise(SIGKILL);
    }
    close(seen[1]);
    RouteSeen had;
    const bool told = read(seen[0], &had, sizeof had) == sizeof had;
    close(seen[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(told) << "the window's process said nothing";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(had != RouteSeen{}, row.route);

    // The next start.
    ResetSettingsState();
    ASSERT_EQ(Open(), kQuenDone);
    const RouteSeen next = Seen(Window());
    EXPECT_EQ(next.length, had.length);
    EXPECT_EQ(next.lines, had.lines);
  }
}

}  // namespace
}  // namespace quen::windowtest
