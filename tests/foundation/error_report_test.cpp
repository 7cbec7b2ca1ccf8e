/*
 * These tests check how error reports reach the user and the app layer. A fake AppServices is
 * installed before each test and removed after it, and it records every hook call as a string, so
 * a test can compare the exact order of event fires, lock entries and data hand-offs with an
 * expected list. ReportApplicationError is expected to show a recorded message box and then fire
 * the code's event value to both kinds of sink. ErrorEventValue's table fixes which codes fire
 * -10, -11 or nothing, and ReportsWhileClosing scopes are expected to hold boxes back, write to
 * standard error instead and keep event values per scope.
 */
#include "foundation/error_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/app_services.h"
#include "foundation/route_records.h"
#include "platform/ui/messagebox.h"

namespace {

// Records what the app layer would do; stands in for the main window and the
// automation object's two event proxies.
class FakeAppServices : public quen::AppServices {
 public:
  // Setting this false makes HasMainWindow report no window, which the tests expect to stop every
  // event fire.
  bool mainWindow = true;
  std::vector<std::string> calls;
  bool HasMainWindow() override { return mainWindow; }
  void FireQuenEventsOnQuenloError(LONG v) override { calls.push_back("dispatch " + std::to_string(v)); }
  void FireQuenEvents2OnQuenloError(LONG v) override { calls.push_back("custom " + std::to_string(v)); }
  void EnterRouteLock() override { calls.push_back("enter"); }
  void LeaveRouteLock() override { calls.push_back("leave"); }
  // Returns 0 whatever it is given; only the byte count is recorded.
  DWORD AppendComPortData(const BYTE*, DWORD count) override {
    calls.push_back("data " + std::to_string(count));
    return 0;
  }
};

class ErrorReportTest : public ::testing::Test {
 protected:
  // Clearing the recorded boxes first keeps boxes from earlier tests out of each test's counts.
  void SetUp() override {
    quen::ui::ClearRecordedMessageBoxes();
    quen::InstallAppServices(&app);
  }
  // Uninstalling leaves no services pointing at this fixture's app object, which dies with the
  // fixture.
  void TearDown() override { quen::InstallAppServices(nullptr); }
  FakeAppServices app;
};

TEST_F(ErrorReportTest, ShowsTheBoxThenFiresToBothKindsOfSinks) {
  EXPECT_EQ(ReportApplicationError(37, u"Ini data are not saved...", u"SaveIni Error:", true), IDOK);
  auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Ini data are not saved...");
  EXPECT_EQ(boxes[0].caption, u"SaveIni Error:");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
  // Code 37 maps to -10 in the table below, and the dispatch sink is expected to get it before the
  // custom one.
  EXPECT_EQ(app.calls, (std::vector<std::string>{"dispatch -10", "custom -10"}));
}

TEST_F(ErrorReportTest, NoMainWindowFiresNothing) {
  app.mainWindow = false;
  ReportApplicationError(36, u"Memory problem! May be program already launched...", u"OpenIni Error:", true);
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), 1u);
  EXPECT_TRUE(app.calls.empty());
  // With nothing installed there is no main window either, so again nothing fires.
  quen::InstallAppServices(nullptr);  // nothing installed: same
  ReportApplicationError(36, u"x", u"OpenIni Error:", false);
  EXPECT_TRUE(app.calls.empty());
}

TEST_F(ErrorReportTest, CodesWithoutEventShowOnly) {
  EXPECT_EQ(ReportApplicationError(39, u"text", u"Some Error:", true), IDOK);
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), 1u);
  EXPECT_TRUE(app.calls.empty());
}

TEST_F(ErrorReportTest, ClosingCodesFireWithoutBox) {
  // Codes 51 and 52 map to -11 and code 60 maps to -10; these reports return 0 rather than a box's
  // answer.
  EXPECT_EQ(ReportApplicationError(51, u"", u"", false), 0);
  EXPECT_EQ(ReportApplicationError(52, u"", u"", false), 0);
  EXPECT_EQ(ReportApplicationError(60, u"", u"", false), 0);
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
  EXPECT_EQ(app.calls, (std::vector<std::string>{"dispatch -11", "custom -11", "dispatch -11", "custom -11",
                                                 "dispatch -10", "custom -10"}));
}

// A close never waits for an answer: a report made while the window closes
// shows no box, says on standard error what failed (each line once), and
// keeps its event value (each once) for the closer to fire when the window is
// gone; any other box is answered as closing it answers, its line said too.
// Closes may end in any order.
TEST_F(ErrorReportTest, AReportWhileClosingShowsNoBoxAndKeepsItsEvent) {
  std::vector<LONG> values, hostValues;
  int answer = 0;
  testing::internal::CaptureStderr();
  {
    // Held through unique_ptr so it can be reset while the inner scope is still alive, which shows
    // that closes may end in any order.
    auto host = std::make_unique<quen::ReportsWhileClosing>();  // the host's destroy, waiting for the code below
    ReportApplicationError(37, u"Ini data are not saved...", u"SaveIni Error:", true);
    // Inside a close, a plain message box is expected to be answered IDNO without showing, and its
    // caption and text go to standard error.
    answer = MessageBoxW(nullptr, u"Delete?", u"Question", MB_YESNO | MB_ICONQUESTION);
    // Reports made after this point belong to this inner scope, so the host keeps only the first
    // report's -10.
    quen::ReportsWhileClosing closing;
    ReportApplicationError(37, u"Ini data are not saved...", u"SaveIni Error:", true);
    ReportApplicationError(52, u"", u"", false);
    ReportFileNotSaved(u"Path data are not saved...", u"SaveLastPathForMap Error:");
    hostValues = host->EventValues();
    host.reset();
    values = closing.EventValues();
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
  EXPECT_EQ(answer, IDNO);
  EXPECT_TRUE(app.calls.empty()) << "nothing fired from the middle of the close";
  EXPECT_EQ(hostValues, (std::vector<LONG>{-10}));
  // The second code 37 report and the file report's code 42 both map to -10, which is kept once;
  // code 52 adds -11.
  EXPECT_EQ(values, (std::vector<LONG>{-10, -11}));
  // The repeated SaveIni report is said only once, and code 52, whose text is empty, adds no line.
  EXPECT_EQ(said,
            "closing the window: SaveIni Error: Ini data are not saved... (error 37)\n"
            "closing the window: Question Delete?\n"
            "closing the window: SaveLastPathForMap Error: Path data are not saved... (error 42)\n");
  // With both closing scopes gone, a report shows its box again.
  ReportApplicationError(37, u"Ini data are not saved...", u"SaveIni Error:", true);
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), 1u) << "after the close, the box again";
}

TEST(ErrorEventValue, Table) {
  const struct {
    int code;
    LONG value;
  } table[] = {{31, -10}, {32, -11}, {33, -11}, {34, -11}, {35, -11}, {36, -11}, {37, -10}, {38, -10},
               {39, 0},   {40, 0},   {41, -11}, {42, -10}, {51, -11}, {52, -11}, {60, -10}, {0, 0},    {-1, 0}};
  // Codes outside the mapped ones, such as 0 and -1, give 0, which means no event.
  for (const auto& row : table) EXPECT_EQ(ErrorEventValue(row.code), row.value) << row.code;
}

TEST_F(ErrorReportTest, RouteLockAndComPortDataGoToTheAppLayer) {
  {
    // The guard is expected to call enter when it is built and leave when it is destroyed,
    // bracketing "inside".
    quen::RouteLockGuard lock;
    app.calls.push_back("inside");
  }
  const BYTE bytes[3] = {1, 2, 3};
  quen::AppAppendComPortData(bytes, 3);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"enter", "inside", "leave", "data 3"}));
  quen::InstallAppServices(nullptr);
  { quen::RouteLockGuard lock; }  // nothing installed: a no-op
  EXPECT_FALSE(quen::AppHasMainWindow());
}

// The default found value of 0 is expected to survive a copy, and a default LinePosition has line
// -1.
TEST(RouteRecords, LocatedPointCopyKeepsFoundFlag) {
  LocatedPoint p;
  p.longitude = 7.42;
  p.position = LinePosition{12, 1, 40};
  const LocatedPoint copy = p;
  EXPECT_EQ(copy.found, 0);
  EXPECT_EQ(copy.longitude, 7.42);
  EXPECT_EQ(LinePosition{}.line, -1);
}

}  // namespace
