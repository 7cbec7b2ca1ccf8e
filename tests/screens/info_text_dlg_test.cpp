// The information text screen: the composed text with and without a caption,
// the scroll bar only on overflow (also for a text far taller than 16-bit
// positions reach), and closing by BACK and by releasing Enter.
#include "screens/book/info_text_dlg.h"

#include "foundation/destination_record.h"
#include "tests/screens/screen_test_support.h"

namespace quen::screens::test {
namespace {

class InfoTextTest : public ScreenTest {
 protected:
  static std::string EditText(const InfoTextDlg& screen) {
    CString text;
    screen.m_pEdit->GetWindowText(text);
    return text.ToUtf8();
  }
  static bool HasScrollBar(const InfoTextDlg& screen) {
    return (screen.m_pEdit->GetStyle() & WS_VSCROLL) != 0;
  }
};

TEST_F(InfoTextTest, ARecordOffTheRoadsShowsItsStatusFirstUnderTheCaption) {
  DestinationRecord record;
  record.Status = u"No road was found near the destination.";
  record.Name = u"LAKE";
  record.Location.longitude = -3.5;
  record.Location.latitude = 40.25;
  struct Case {
    const char16_t* caption;
    const char* start;
  } cases[] = {
      {u"Map cursor", "Map cursor\r\n\r\nNo road was found near the destination.\r\nName: LAKE\r\n"},
      {u"", "\r\n\r\nNo road was found near the destination.\r\nName: LAKE\r\n"},
  };
  for (const Case& c : cases) {
    InfoTextDlg screen;
    screen.m_pRecord = &record;
    screen.m_caption = c.caption;
    const bool closed = ScreenRunner::Run(screen, {[&] {
                                                     EXPECT_EQ(EditText(screen).rfind(c.start, 0), 0u) << EditText(screen);
                                                     EXPECT_NE(EditText(screen).find("Lon. 3.50000 W"), std::string::npos);
                                                     EXPECT_FALSE(HasScrollBar(screen));
                                                     quen::ui::TapWindow(&screen.m_btnBack);
                                                   }});
    EXPECT_TRUE(closed);
  }
}

TEST_F(InfoTextTest, TheScrollBarComesOnlyWithATextTallerThanTheEdit) {
  // A few lines fit; a hundred do not; twenty thousand lines lie far beyond
  // what a 16-bit position can hold and still overflow.
  for (int lines : {3, 100, 20000}) {
    DestinationRecord record;
    record.Location.found = 1;
    for (int i = 0; i < lines; ++i) record.Comment += u"LINE\r\n";
    InfoTextDlg screen;
    screen.m_pRecord = &record;
    ScreenRunner::Run(screen, {[&] { EXPECT_EQ(HasScrollBar(screen), lines > 3) << lines; }});
  }
  InfoTextDlg empty;  // neither record nor result: an empty text
  ScreenRunner::Run(empty, {[&] {
                      EXPECT_EQ(EditText(empty), "");
                      EXPECT_FALSE(HasScrollBar(empty));
                    }});
}

TEST_F(InfoTextTest, ReleasingEnterClosesAndTheBackgroundIsTheScreenFill) {
  DestinationRecord record;
  InfoTextDlg screen;
  screen.m_pRecord = &record;
  const bool closed = ScreenRunner::Run(screen, {[&] {
                                                   screen.Invalidate(FALSE);
                                                   screen.UpdateWindow();
                                                   // Left of BACK, below the edit.
                                                   const RECT& c = screen.m_clientRect;
                                                   EXPECT_EQ(quen::ui::WindowPixel(&screen, 2, c.bottom - 2), kScreenFill);
                                                   EXPECT_EQ(CWnd::GetFocus(), &screen);
                                                   quen::ui::KeyDown(VK_RETURN);
                                                 },
                                                 [&] {
                                                   EXPECT_TRUE(screen.ContinueModal()) << "pressing does nothing";
                                                   quen::ui::KeyUp(VK_RETURN);
                                                 }});
  EXPECT_TRUE(closed);
  EXPECT_EQ(screen.m_pEdit, nullptr);
}

}  // namespace
}  // namespace quen::screens::test
