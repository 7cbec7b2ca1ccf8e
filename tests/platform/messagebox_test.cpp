#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

#include <thread>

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

TEST_F(MessageBoxTest, DefaultPolicyAnswersTheFirstButton) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK | MB_ICONERROR, IDOK},  {MB_OKCANCEL, IDOK},          {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNOCANCEL, IDYES},        {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL | MB_DEFBUTTON2, IDRETRY},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.type), c.answer) << c.type;
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), std::size(cases));
}

TEST_F(MessageBoxTest, RecordsEachBoxWithThePolicysAnswer) {
  quen::ui::SetMessageBoxPolicy([](const MessageBoxRecord& box) { return box.caption == u"Ask" ? IDNO : IDOK; });
  EXPECT_EQ(MessageBoxW(nullptr, u"Map is not open!", u"MapOpen Error:", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_EQ(MessageBoxW(nullptr, u"Delete?", u"Ask", MB_YESNO), IDNO);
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
  EXPECT_EQ(MessageBoxW(nullptr, u"Delete?", u"Ask", MB_YESNO), IDYES);
  quen::ui::ClearRecordedMessageBoxes();
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
}

TEST_F(MessageBoxTest, ReplacedPresenterAnswersAndBoxesAreStillRecorded) {
  int presented = 0;
  quen::ui::SetMessageBoxPresenter([&](const MessageBoxRecord& box) {
    ++presented;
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
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), 40u);
}

}  // namespace
