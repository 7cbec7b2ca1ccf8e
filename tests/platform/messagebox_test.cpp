/*
 * Checks that MessageBoxW answers without showing a window and records each box with its caption,
 * text, type and answer. The answer comes from a replaced presenter, from a policy callback, or,
 * with no policy set, from what closing the box would give. The fixture clears the record before
 * each test and resets presenter, policy and record after it, because all three are shared between
 * tests.
 */
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "tests/support/offscreen_user.h"

using quen::ui::MessageBoxRecord;

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { quen::ui::ClearRecordedMessageBoxes(); }
  void TearDown() override {
    quen::ui::SetMessageBoxPolicy(nullptr);
    quen::ui::SetMessageBoxPresenter(nullptr);
    quen::ui::ClearRecordedMessageBoxes();
  }
};

// Without a policy, a box that no window shows answers as closing it does,
// whether or not the process drives the display: never a yes nobody gave.
TEST_F(MessageBoxTest, WithoutAPolicyABoxAnswersAsClosingIt) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK | MB_ICONERROR, IDOK},      {MB_OKCANCEL, IDCANCEL},        {MB_YESNO | MB_ICONQUESTION, IDNO},
      {MB_YESNOCANCEL, IDCANCEL},        {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
  };
  // Runs the table twice, the second time with an OffscreenUser alive for the inner loop only, and
  // the answers must not change.
  for (const bool user : {false, true}) {
    std::optional<quen::test::OffscreenUser> declared;
    if (user) declared.emplace();
    for (const auto& c : cases) EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.type), c.answer) << c.type;
  }
  // Both passes record every box: 6 cases times 2 passes gives 12.
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), 2 * std::size(cases));
}

TEST_F(MessageBoxTest, RecordsEachBoxWithThePolicysAnswer) {
  quen::ui::SetMessageBoxPolicy([](const MessageBoxRecord& box) { return box.caption == u"Ask" ? IDNO : IDOK; });
  EXPECT_EQ(MessageBoxW(nullptr, u"Map is not open!", u"MapOpen Error:", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, u"Delete?", u"Ask", MB_YESNO), IDNO);
  // Null text and caption are recorded as an empty text and the caption Error.
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);

  auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, u"MapOpen Error:");
  EXPECT_EQ(boxes[0].text, u"Map is not open!");
  EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
  EXPECT_EQ(boxes[1].answer, IDNO);
  EXPECT_EQ(boxes[2].text, u"");
  EXPECT_EQ(boxes[2].caption, u"Error");

  quen::ui::SetMessageBoxPolicy(nullptr);
  // With the policy cleared again, the same yes/no box falls back to IDNO.
  EXPECT_EQ(MessageBoxW(nullptr, u"Delete?", u"Ask", MB_YESNO), IDNO);
  quen::ui::ClearRecordedMessageBoxes();
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
}

TEST_F(MessageBoxTest, ReplacedPresenterAnswersAndBoxesAreStillRecorded) {
  int presented = 0;
  quen::ui::SetMessageBoxPresenter([&](const MessageBoxRecord& box) {
    ++presented;
    // Yes/no boxes get IDNO here; the rest go to AnswerByPolicy, which answers MB_OK with IDOK
    // when no policy is set.
    return box.type == MB_YESNO ? IDNO : quen::ui::AnswerByPolicy(box);
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"Quit?", u"Quenlo", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Done", u"Quenlo", MB_OK), IDOK);
  EXPECT_EQ(presented, 2);
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), 2u);
}

TEST_F(MessageBoxTest, BoxesFromSeveralThreadsAreAllRecorded) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 10; ++i) MessageBoxW(nullptr, u"GPS lost", u"GPS", MB_OK);
    });
  for (auto& t : threads) t.join();
  // Four threads of ten boxes each give 40 records, so a record lost between threads shows as
  // fewer.
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), 40u);
}

}  // namespace
