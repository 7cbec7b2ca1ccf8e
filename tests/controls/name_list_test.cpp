// The name list with strings of its own: filtering, prefixes, the selection
// rules at both ends, keys, taps, the scroll bar and the notifications.
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/name_list_box.h"
#include "tests/controls/controls_fixture.h"

namespace quen::controls::test {
namespace {

constexpr int kNotify = 1226;

class NameListTest : public ControlsTest {
 protected:
  // A list at (10, 10) of the owner with `rows` whole rows.
  void Make(int rows, uint8_t mode = kNameListStrings) {
    ASSERT_TRUE(list.Create(&owner, RECT{10, 10, 210, 10 + 1000}, 300, kNotify, mode));
    list.Reposition(RECT{10, 10, 210, 10 + rows * list.m_nRowHeight});
    list.SetFocus();
  }
  // Hands the texts over, valued 100, 101, ...
  void Fill(const std::vector<std::u16string>& texts) {
    const auto n = static_cast<int32_t>(texts.size());
    auto** names = static_cast<CString**>(std::malloc(sizeof(CString*) * (n > 0 ? n : 1)));
    auto* values = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (n > 0 ? n : 1)));
    for (int32_t i = 0; i < n; ++i) {
      names[i] = new CString(texts[i].c_str());
      values[i] = 100 + i;
    }
    ASSERT_TRUE(list.SetStringItems(names, values, n));
    Pump();
    owner.heard.clear();
  }
  void FillNumbered(int count) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(u"ITEM " + std::u16string(1, u'A' + i / 26) + std::u16string(1, u'A' + i % 26));
    Fill(texts);
  }
  int32_t Selected() const {
    int32_t v = -1;
    list.GetSelectedValue(v);
    return v;
  }
  CString SelectedText() const {
    CString t;
    list.GetSelectedText(t);
    return t;
  }
  int Notifications() const { return owner.Count(kNotify); }
  // A point of the screen on row `row` of the list.
  POINT Row(int row) const { return POINT{60, 10 + 1 + row * list.m_nRowHeight + list.m_nRowHeight / 2}; }

  CNameListBox list;
};

const std::vector<std::u16string> kTowns = {u"ALTDORF", u"BERGDORF", u"BERN", u"BERNECK", u"BRIG", u"CHUR", u"DAVOS"};

TEST_F(NameListTest, AFilterKeepsTheItemsThatContainTheTypedText) {
  Make(4);
  Fill(kTowns);
  EXPECT_EQ(Selected(), 100);
  list.SelectValue(101);  // BERGDORF
  EXPECT_EQ(Notifications(), 1);
  const struct {
    const char16_t* text;
    bool filtered;
    int count;
    int32_t selected;  // the earlier selection where it survives, else the first item
  } cases[] = {
      {u"dorf", true, 2, 101},   {u"BERN", true, 2, 102}, {u"r", true, 6, 101},
      {u"zz", false, 7, 101},    {u"", false, 7, 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    list.SelectValue(101);
    owner.heard.clear();
    EXPECT_EQ(list.ApplyFilter(c.text), c.filtered);
    EXPECT_EQ(list.m_nCount, c.count);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Notifications(), 1);
    list.ClearFilter(nullptr, true);
  }
  // Back to the whole list with the value the screen keeps.
  list.ApplyFilter(u"ber");
  list.SelectValue(103);  // BERNECK
  int32_t kept = 103;
  list.ClearFilter(&kept, true);
  EXPECT_EQ(list.m_nCount, 7);
  EXPECT_EQ(kept, 103);
  EXPECT_EQ(SelectedText(), u"BERNECK");
}

TEST_F(NameListTest, APrefixFindsTheFirstItemThatStartsWithIt) {
  Make(4);
  Fill(kTowns);
  const struct {
    const char16_t* prefix;
    int32_t index;
  } cases[] = {{u"B", 1}, {u"bern", 2}, {u"BERNE", 3}, {u"ALTDORF", 0}, {u"DAVOS", 6},
               {u"DAVOSX", -1}, {u"AA", -1}, {u"Z", -1}, {u"", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.prefix).ToUtf8());
    EXPECT_EQ(list.FindPrefix(c.prefix), c.index);
  }
  EXPECT_TRUE(list.SelectPrefix(u"ch"));
  EXPECT_EQ(SelectedText(), u"CHUR");
  EXPECT_FALSE(list.SelectPrefix(u"x"));
  EXPECT_EQ(SelectedText(), u"CHUR");
}

// Accented names sort with their plain letters (Ä with A, ß as SS), and a
// prefix typed without the accents, in any case, finds them.
TEST_F(NameListTest, APrefixWithoutAccentsFindsAccentedItems) {
  Make(4);
  Fill({u"Aarstrasse", u"\u00c4ulestrasse", u"Austrasse", u"\u00c8ze", u"Grossau", u"Gro\u00dfweg", u"Zollstrasse"});
  const struct {
    const char16_t* prefix;
    int32_t index;
  } cases[] = {{u"AUL", 1}, {u"\u00e4ul", 1}, {u"aus", 2}, {u"EZE", 3}, {u"GROSSW", 5}, {u"GROSSA", 4}, {u"Z", 6},
               {u"E", 3},   {u"AX", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.prefix).ToUtf8());
    EXPECT_EQ(list.FindPrefix(c.prefix), c.index);
  }
}

// The typographic apostrophe and the middle dot are typed as the apostrophe:
// the prefix and the filter find the names that hold them.
TEST_F(NameListTest, ApostrophesAndTheMiddleDotFoldAsTheApostrophe) {
  Make(4);
  Fill({u"l\u2019Aldosa", u"l'Alzina", u"la Massana", u"Pla\u00e7a del Col\u00b7legi"});
  const struct {
    const char16_t* prefix;
    int32_t index;
  } cases[] = {{u"l'a", 0}, {u"L\u2019ALD", 0}, {u"l'alz", 1}, {u"la ", 2}, {u"placa del col'l", 3}, {u"la'", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.prefix).ToUtf8());
    EXPECT_EQ(list.FindPrefix(c.prefix), c.index);
  }
  for (const char16_t* text : {u"col'legi", u"COL\u00b7L", u"pla\u00c7a del col\u2019"}) {
    SCOPED_TRACE(CString(text).ToUtf8());
    EXPECT_TRUE(list.ApplyFilter(text));
    EXPECT_EQ(list.m_nCount, 1);
    EXPECT_EQ(SelectedText(), u"Pla\u00e7a del Col\u00b7legi");
    list.ClearFilter(nullptr, true);
  }
}

TEST_F(NameListTest, HeldKeysAccelerateAndStopAtBothEnds) {
  Make(5);
  FillNumbered(100);
  // Key-downs without a key-up: 1 row each for the first 9, then 2, then 4.
  const struct {
    int keyDowns;
    int32_t index;
  } held[] = {{9, 9}, {1, 11}, {9, 29}, {1, 33}};
  for (const auto& h : held) {
    for (int i = 0; i < h.keyDowns; ++i) quen::ui::KeyDown(VK_DOWN);
    Pump();
    EXPECT_EQ(list.m_nCurrent, h.index);
  }
  quen::ui::KeyUp(VK_DOWN);
  quen::ui::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(list.m_nCurrent, 34) << "a key-up starts again at one row";
  // At the end the last item sits in the last row, and further keys change nothing.
  list.SelectIndex(98);
  owner.heard.clear();
  for (int i = 0; i < 3; ++i) quen::ui::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(list.m_nCurrent, 99);
  EXPECT_EQ(list.m_nTop, 95);
  EXPECT_EQ(list.m_nCursorRow, 4);
  EXPECT_EQ(Notifications(), 1);
  list.SelectIndex(0);
  owner.heard.clear();
  quen::ui::PressKey(VK_UP);
  Pump();
  EXPECT_EQ(list.m_nCurrent, 0);
  EXPECT_EQ(Notifications(), 0);
}

TEST_F(NameListTest, TapsAndDragsPickTheRowUnderTheStylus) {
  Make(5);
  FillNumbered(20);
  quen::ui::Tap(Row(3));
  Pump();
  EXPECT_EQ(list.m_nCurrent, 3);
  EXPECT_EQ(Notifications(), 1);
  // The cursor row is black with white text; the others striped.
  EXPECT_EQ(quen::ui::WindowPixel(&list, 150, 3 * list.m_nRowHeight + 1), 0x000000u);
  EXPECT_EQ(quen::ui::WindowPixel(&list, 150, 2 * list.m_nRowHeight + 1), 0xFFFFFFu);
  EXPECT_EQ(quen::ui::WindowPixel(&list, 150, 1 * list.m_nRowHeight + 1), 0xE3D3C9u);
  quen::ui::PressAt(Row(1));
  quen::ui::MoveTo(Row(4));
  quen::ui::ReleaseAt(Row(4));
  Pump();
  EXPECT_EQ(list.m_nCurrent, 4);
  // A point below the whole rows takes the last row, not the first of the list.
  list.SelectIndex(10);
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 7 * list.m_nRowHeight));
  EXPECT_EQ(list.m_nCurrent, list.m_nTop + 4);
  EXPECT_EQ(list.m_nTop, 10);
}

TEST_F(NameListTest, TheScrollBarMovesTheSelection) {
  Make(5);
  FillNumbered(201);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  RECT window;
  list.GetWindowRect(&window);
  quen::ui::Tap(POINT{window.right - 1 - bar / 2, window.bottom - 1 - bar / 2});  // the down arrow
  Pump();
  EXPECT_EQ(list.m_nCurrent, 1);
  EXPECT_EQ(list.GetScrollPos(SB_VERT), 160) << "32000 / 200 a step";
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(list.m_nCurrent, 5);
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 16000), 0);
  EXPECT_EQ(list.m_nCurrent, 100);
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 32000), 0);
  EXPECT_EQ(list.m_nCurrent, 200);
  EXPECT_EQ(list.m_nCursorRow, 4);
  EXPECT_EQ(list.GetScrollPos(SB_VERT), 32000);
}

TEST_F(NameListTest, OneItemOrNoneIgnoresKeysTapsAndTheScrollBar) {
  Make(5);
  Fill({u"ONLY"});
  quen::ui::PressKey(VK_DOWN);
  quen::ui::Tap(Row(2));
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 32000), 0);
  Pump();
  EXPECT_EQ(list.m_nCurrent, 0);
  EXPECT_EQ(Notifications(), 0);
  // An empty list has no selection, selects nothing and reads nothing.
  Fill({});
  EXPECT_EQ(list.m_nCurrent, -1);
  list.SelectIndex(0);
  list.SelectIndex(5);
  EXPECT_FALSE(list.SelectValue(100));
  EXPECT_EQ(Selected(), -1);
  EXPECT_TRUE(SelectedText().IsEmpty());
  EXPECT_FALSE(list.ApplyFilter(u"A"));
  quen::ui::PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(Notifications(), 0);
}

TEST_F(NameListTest, AddedStringsGrowTheListAndEndAnActiveFilter) {
  Make(5);
  for (int i = 0; i < 1500; ++i) ASSERT_TRUE(list.AddString(i, u"NAME", false));
  EXPECT_FALSE(list.AddString(1, u"", true));
  EXPECT_EQ(list.m_nCount, 1500);
  EXPECT_EQ(list.m_nCapacity, 2000);
  EXPECT_EQ(Notifications(), 0) << "adding does not notify";
  list.AddString(2000, u"OTHER", false);
  ASSERT_TRUE(list.ApplyFilter(u"OTH"));
  EXPECT_TRUE(list.AddString(2001, u"LAST", false));
  EXPECT_FALSE(list.m_bFiltered) << "the new item joins the whole list";
  EXPECT_EQ(list.m_nCount, 1502);
  // An 8-bit name cannot join a list of strings, nor strings the wrong list.
  EXPECT_FALSE(list.AddAnsiName(1, "NAME", false));
  CNameListBox ansi;
  ASSERT_TRUE(ansi.Create(&owner, RECT{10, 10, 100, 100}, 301, 0, kNameListAnsi));
  auto** names = static_cast<CString**>(std::malloc(sizeof(CString*)));
  auto* values = static_cast<int32_t*>(std::malloc(sizeof(int32_t)));
  names[0] = new CString(u"X");
  values[0] = 1;
  EXPECT_FALSE(ansi.SetStringItems(names, values, 1)) << "refused, and freed by the list";
  EXPECT_EQ(ansi.m_nCount, 0);
}

}  // namespace
}  // namespace quen::controls::test
