// The skinned button through the real message path: taps on the offscreen
// display, the commands its parent receives, and its faces' pixels.
#include "controls/std_button.h"

#include "tests/controls/controls_fixture.h"

namespace quen::controls::test {
namespace {

// Passed to every button created here; a tap must come back to the owner as this value in the low
// word of WM_COMMAND's wParam.
constexpr uint16_t kCommand = 1803;

// Each test builds its buttons on the fixture's owner, counts the commands the owner heard and
// reads face colours from the button's own pixels.
class StdButtonTest : public ControlsTest {
 protected:
  // Adds the keys FIT_TEST and WRAP_TEST used by the fitted-caption test; the sample's own keys,
  // such as HOME, keep their entries.
  void AdjustSkin(skin::SkinDescription& skin) override {
    // The sample's text buttons keep their font; these two fit theirs to the
    // height, one on one line and one word-wrapped.
    skin.textButtons.push_back({"FIT_TEST", "C", "-", "Go", "", 70, 0});
    skin.textButtons.push_back({"WRAP_TEST", "CM", "-", "Two words", "", 70, 0});
  }
  // A text button at (10, 10) of the owner.
  void MakeText(CStdButton& button, const WCHAR* key, uint32_t style = kBtnStyleOrdinary, int height = 0) {
    // Width 0 and, by default, height 0 leave the size to the skin entry, so HOME comes out 70 by
    // 20; the sixth argument is the toggle state. A failed ASSERT only returns from this helper,
    // so the caller goes on.
    ASSERT_TRUE(button.CreateTxtBtn(&owner, 10, 10, kCommand, key, 0, style, 0, height));
    Pump();
  }
  COLORREF FaceAt(const CStdButton& button) const {
    // For a 20-high button this samples (6, 10).
    return quen::ui::WindowPixel(&button, 6, button.m_nHeight / 2);  // inside the frame, left of the caption
  }
  // Counts every WM_COMMAND the owner heard since its list was last cleared, whichever button sent
  // it.
  int Commands() const { return owner.Count(WM_COMMAND); }
};

// Exactly one command, with notification code 0 in the high word and the button's own window as
// lParam.
TEST_F(StdButtonTest, ATapSendsTheCommandOnceWithTheButtonsWindow) {
  CStdButton button;
  MakeText(button, u"HOME");
  EXPECT_EQ(button.m_nWidth, 70);  // the element's default width and the size unit
  EXPECT_EQ(button.m_nHeight, 20);
  quen::ui::TapWindow(&button);
  Pump();
  ASSERT_EQ(Commands(), 1);
  EXPECT_EQ(owner.heard[0].wParam, MAKEWPARAM(kCommand, 0));
  EXPECT_EQ(owner.heard[0].lParam, reinterpret_cast<LPARAM>(button.m_hWnd));
  EXPECT_EQ(FaceAt(button), kNormalFill);
}

// Only a stroke pressed inside and released inside counts; x 10 and y 10 are the button's first
// column and row, and x 80 is one past its last.
TEST_F(StdButtonTest, OnlyAStrokeThatEndsStrictlyInsideCounts) {
  // The button covers screen x 10..79, y 10..29; "inside" excludes its edges.
  const struct {
    const char* what;
    POINT down, through, up;
    int commands;
  } cases[] = {
      {"inside", {40, 20}, {41, 20}, {42, 20}, 1},
      {"released on the left edge", {40, 20}, {30, 20}, {10, 20}, 0},
      {"released on the top edge", {40, 20}, {40, 15}, {40, 10}, 0},
      {"released on the right edge", {40, 20}, {60, 20}, {80, 20}, 0},
      {"moved out and released outside", {40, 20}, {150, 20}, {150, 25}, 0},
      {"moved out and back in", {40, 20}, {150, 20}, {45, 22}, 1},
      {"pressed outside, released inside", {150, 20}, {100, 20}, {40, 20}, 0},
  };
  // Each row gets a fresh button but shares the owner, so the heard list is cleared before the
  // stroke.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CStdButton button;
    MakeText(button, u"HOME");
    owner.heard.clear();
    quen::ui::PressAt(c.down);
    quen::ui::MoveTo(c.through);
    Pump();
    quen::ui::ReleaseAt(c.up);
    Pump();
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(FaceAt(button), kNormalFill) << "the face returns to normal";
  }
}

// The face is pressed only while the stylus is held over the button; sliding off while still held
// shows the normal face again.
TEST_F(StdButtonTest, TheFaceFollowsTheStylus) {
  CStdButton button;
  MakeText(button, u"HOME");
  quen::ui::PressAt(POINT{40, 20});
  Pump();
  EXPECT_EQ(FaceAt(button), kPressedFill);
  quen::ui::MoveTo(POINT{150, 20});
  Pump();
  EXPECT_EQ(FaceAt(button), kNormalFill) << "the stylus left the button";
  quen::ui::ReleaseAt(POINT{150, 20});
  Pump();
}

// With the toggle style and state 1 the faces are inverted: pressed fill at rest, normal fill
// while held.
TEST_F(StdButtonTest, AToggleFlipsBeforeItsParentHearsTheCommand) {
  CStdButton button;
  ASSERT_TRUE(button.CreateTxtBtn(&owner, 10, 10, kCommand, u"SHOW", 1, kBtnStyleToggle, 0, 0));
  Pump();
  EXPECT_EQ(FaceAt(button), kPressedFill) << "state 1 looks pressed while untouched";
  quen::ui::PressAt(POINT{40, 20});
  Pump();
  EXPECT_EQ(FaceAt(button), kNormalFill) << "and normal while held";
  // Stays -1 unless a command arrives; the callback reads the toggle state while the owner handles
  // the command, which must already be 0.
  int stateAtCommand = -1;
  owner.onHeard = [&](const Owner::Heard&) { stateAtCommand = button.m_nToggleState; };
  quen::ui::ReleaseAt(POINT{40, 20});
  Pump();
  EXPECT_EQ(stateAtCommand, 0);
  EXPECT_EQ(FaceAt(button), kNormalFill);
  // A second tap flips the state from 0 back to 1 and sends the second command.
  quen::ui::TapWindow(&button);
  Pump();
  EXPECT_EQ(button.m_nToggleState, 1);
  EXPECT_EQ(Commands(), 2);
}

// Disabled, the toggle in state 1 shows the disabled fill instead of the pressed one, and a tap
// neither commands nor flips it.
TEST_F(StdButtonTest, ADisabledButtonShowsItsFaceAndSendsNothing) {
  CStdButton button;
  ASSERT_TRUE(button.CreateTxtBtn(&owner, 10, 10, kCommand, u"SHOW", 1, kBtnStyleToggle, 0, 0));
  button.SetEnabled(false);
  Pump();
  EXPECT_EQ(FaceAt(button), kDisabledFill);
  quen::ui::TapWindow(&button);
  Pump();
  EXPECT_EQ(Commands(), 0);
  EXPECT_EQ(button.m_nToggleState, 1);
  EXPECT_EQ(FaceAt(button), kDisabledFill);
}

// kBtnAlwaysNormal keeps the normal face in toggle state 1 and while held, yet the tap still
// commands.
TEST_F(StdButtonTest, TheAlwaysNormalStyleKeepsTheNormalFace) {
  CStdButton button;
  MakeText(button, u"HOME", kBtnStyleOrdinary | kBtnAlwaysNormal);
  button.SetToggleState(1);
  quen::ui::PressAt(POINT{40, 20});
  Pump();
  EXPECT_EQ(FaceAt(button), kNormalFill);
  quen::ui::ReleaseAt(POINT{40, 20});
  Pump();
  EXPECT_EQ(Commands(), 1);
}

TEST_F(StdButtonTest, ThePressedFaceShowsTheCaptionTwoPixelsRightAndDown) {
  CStdButton button;
  MakeText(button, u"HOME");
  // The ASSERT makes sure the normal caption's ink was found before the offsets are compared.
  const RECT normal = InkBox(button, kNormalCaption);
  ASSERT_LT(normal.left, normal.right);
  quen::ui::PressAt(POINT{40, 20});
  Pump();
  const RECT pressed = InkBox(button, kPressedCaption);
  EXPECT_EQ(pressed.left, normal.left + 2);
  EXPECT_EQ(pressed.top, normal.top + 2);
  quen::ui::ReleaseAt(POINT{40, 20});
  Pump();
}

// FIT_TEST scales its caption with the button's height; HOME keeps its skin font at any height.
TEST_F(StdButtonTest, AFittedCaptionGrowsWithTheButtonAndAFixedOneDoesNot) {
  auto captionHeight = [&](const WCHAR* key, int height) {
    CStdButton button;
    MakeText(button, key, kBtnStyleOrdinary, height);
    const RECT ink = InkBox(button, kNormalCaption);
    return static_cast<int>(ink.bottom - ink.top);
  };
  const int fitLow = captionHeight(u"FIT_TEST", 20), fitHigh = captionHeight(u"FIT_TEST", 40);
  const int fixedLow = captionHeight(u"HOME", 20), fixedHigh = captionHeight(u"HOME", 40);
  // Doubling the height must grow the fitted ink by more than half: in integer maths a 10-pixel
  // caption at 20 needs at least 16 at 40.
  EXPECT_GT(fitHigh, fitLow * 3 / 2);
  EXPECT_EQ(fixedHigh, fixedLow);
  // A word-wrapped caption stays inside its button.
  CStdButton wrapped;
  MakeText(wrapped, u"WRAP_TEST", kBtnStyleOrdinary, 40);
  const RECT ink = InkBox(wrapped, kNormalCaption);
  EXPECT_GE(ink.top, 0);
  EXPECT_LE(ink.bottom, 40);
}

TEST_F(StdButtonTest, AMarkedButtonShowsItsMarkAtTheRight) {
  CStdButton button;
  MakeText(button, u"DESTINATION");  // "RN" mark: a chevron in the caption colour
  // MakeText passes only kBtnStyleOrdinary, so the right-image bit comes from the DESTINATION skin
  // entry.
  EXPECT_EQ(button.m_nStyle & kBtnImageRight, kBtnImageRight);
  const RECT ink = InkBox(button, kNormalCaption);
  // For a 70-wide button the ink must reach column 62 or further.
  EXPECT_GE(ink.right, button.m_nWidth - 8);  // the mark ends at the right edge
}

TEST_F(StdButtonTest, AnImageButtonShowsItsPictureAndRebuildsOnlyOnANewSize) {
  CStdButton button;
  // At 30 by 30 the centre (15, 15) samples the plus sign's white, and (8, 8) must show the normal
  // fill where the picture has its key colour.
  ASSERT_TRUE(button.CreateBitBtn(&owner, 10, 10, kCommand, u"ZOOMIN", 0, kBtnStyleOrdinary, 30, 30));
  Pump();
  EXPECT_EQ(quen::ui::WindowPixel(&button, 15, 15), RGB(0xFF, 0xFF, 0xFF)) << "the plus sign";
  EXPECT_EQ(quen::ui::WindowPixel(&button, 8, 8), kNormalFill) << "the picture's key colour is left out";
  // Kept only to compare identity: moving without resizing must keep the faces, resizing must
  // rebuild them.
  CBitmap* face = button.m_pFaceNormal.get();
  button.MoveTo(50, 50);
  Pump();
  EXPECT_EQ(button.m_pFaceNormal.get(), face) << "same size: same faces";
  button.MoveWindow(50, 50, 40, 30);
  Pump();
  EXPECT_NE(button.m_pFaceNormal.get(), face);
  EXPECT_EQ(button.m_nWidth, 40);
}

// The frame colour is on column 1 and at (68, 18), one pixel inside the right and bottom edges of
// the 70 by 20 button, not on column 0.
TEST_F(StdButtonTest, TheFocusFrameIsDrawnOnePixelInside) {
  CStdButton button;
  MakeText(button, u"HOME");
  button.SetFocusFrame(true);
  Pump();
  EXPECT_EQ(quen::ui::WindowPixel(&button, 1, 5), 0x4040FFu);
  EXPECT_EQ(quen::ui::WindowPixel(&button, 68, 18), 0x4040FFu);
  EXPECT_NE(quen::ui::WindowPixel(&button, 0, 5), 0x4040FFu);
}

// An unknown image key still yields a 20-wide button with the normal fill and reports the failed
// lookup as a message box.
TEST_F(StdButtonTest, AnUnknownKeyOrAMissingSkinStillGivesAWorkingButton) {
  CStdButton unknown;
  ASSERT_TRUE(unknown.CreateBitBtn(&owner, 10, 10, kCommand, u"NO_SUCH_KEY", 0, kBtnStyleOrdinary, 0, 0));
  Pump();
  EXPECT_EQ(unknown.m_nWidth, 20);
  EXPECT_EQ(FaceAt(unknown), kNormalFill);
  EXPECT_FALSE(quen::ui::RecordedMessageBoxes().empty()) << "the lookup reports the key";
  // Without any interface: no frames, fonts or pictures, and a zero-sized text button.
  FreeInterfaceData();
  CStdButton bare, empty;
  ASSERT_TRUE(bare.CreateTxtBtn(&owner, 10, 40, kCommand, u"HOME", 0, kBtnStyleOrdinary, 60, 20));
  ASSERT_TRUE(empty.CreateTxtBtn(&owner, 10, 70, kCommand, u"HOME", 0, kBtnStyleOrdinary, 0, 0));
  Pump();
  // With no skin to size it, a text button asked for width 0 stays 0 wide.
  EXPECT_EQ(empty.m_nWidth, 0);
  quen::ui::TapWindow(&bare);
  Pump();
  // Only bare was tapped, so one command in all.
  EXPECT_EQ(Commands(), 1);
}

}  // namespace
}  // namespace quen::controls::test
