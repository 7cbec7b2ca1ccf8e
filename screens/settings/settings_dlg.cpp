// The settings screen: the list page drawn off screen from the settings items,
// the two-choice and voice-prompt pages, taps, scrolling, and the working
// values applied and stored on HOME.
#include "screens/settings/settings_dlg.h"

#include <algorithm>
#include <cstring>

#include "foundation/drawing_helpers.h"
#include "foundation/ini_settings.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "navigation/tracking/auto_driver.h"
#include "platform/ui/messagebox.h"

namespace {

// Fill colours for the list canvas and page backgrounds, the header boxes, text, and the frame
// drawn around the chosen side of a two-choice page.
constexpr COLORREF kListFill = 0xE3D3C9;
constexpr COLORREF kHeaderFill = 0xFF0000;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kChoiceFrame = 0x008080;
// How far below a half entry's top its caption box begins. The icon sits in this band, 5 pixels
// down, and BuildListCanvas adds 65 to the caption's measured height so that the band and a margin
// fit.
constexpr int kPictureBand = 60;
// DT_CALCRECT makes DrawText measure without drawing: it sets the rectangle's bottom to the height
// the word-wrapped, centred text needs in the given width.
constexpr UINT kMeasure = DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX;

// Pages 2 to 7: the left (value 0) and right (value 1) choice.
struct ChoicePage {
  const WCHAR* leftPicture;
  const WCHAR* leftText;
  const WCHAR* rightPicture;
  const WCHAR* rightText;
};
// Indexed by m_page minus kFirstChoicePage, so its order must follow PageValue's switch, from page
// 2 (route type) to page 7 (car mode). The picture and text keys are looked up only when the page
// is drawn.
constexpr ChoicePage kChoicePages[] = {
    {u"QUICK", u"IDC_QUICK_EXPLAIN", u"SHORT", u"IDC_SHORT_EXPLAIN"},
    {u"KM", u"IDC_KM_SETTINGS_TEXT", u"MILES", u"IDC_MILE_SETTINGS_TEXT"},
    {u"NORTHUP", u"IDC_NORTH_UP", u"HEADUP", u"IDC_HEADINGS_UP"},
    {u"NIGHT", u"IDS_NIGHT_MODE_SETTINGS_TEXT", u"DAY", u"IDS_DAY_MODE_SETTINGS_TEXT"},
    {u"AUTOZOOMOFF", u"IDC_AUTOZOOM_OFF_EXPLAIN", u"AUTOZOOMON", u"IDC_AUTOZOOM_ON_EXPLAIN"},
    {u"PEDESTRIAN", u"IDC_PEDE_EXPLAIN", u"CAR", u"IDC_CAR_EXPLAIN"},
};
constexpr int kFirstChoicePage = 2;
// Page 1 is the voice-prompt page and pages 2 to kLastPage are the two-choice pages. An entry
// naming any other page opens an empty page.
constexpr int kLastPage = 7;

// Returns the height the text wraps to between left and right. Because the top is 0, the measured
// bottom is the height: two 16-pixel lines give 32.
int MeasureHeight(CDC* dc, const CString& text, LONG left, LONG right) {
  RECT r{left, 0, right, 0};
  dc->DrawText(text, &r, kMeasure);
  return r.bottom - r.top;
}

}  // namespace

// These defaults (day colours and car mode 1, the rest 0) stay for any value whose live object is
// missing when ReadWorkingValues runs. The list is built at the first layout, not here.
SettingsDlg::SettingsDlg(CWnd* parent)
    : ScreenFrame(parent),
      m_routeType(0),
      m_units(0),
      m_headingUp(0),
      m_dayColours(1),
      m_carMode(1),
      m_autoZoom(0),
      m_overSpeedPrompt(0),
      m_recalcPrompt(0),
      m_page(kListPage),
      m_scrollPos(0),
      m_maxScroll(0),
      m_applied(false),
      m_currentItem(nullptr),
      m_pListCanvas(nullptr),
      m_scrollBarShown(false),
      m_badPageTold(false) {}

// The list canvas is owned here. It is released as a canvas and then deleted, as BuildListCanvas
// also does before each rebuild.
SettingsDlg::~SettingsDlg() {
  if (m_pListCanvas) {
    ReleaseCanvas(m_pListCanvas);
    delete m_pListCanvas;
  }
}

// Heading up, day colours and auto zoom are reduced to 0 or 1, while units and car mode are copied
// as stored. A missing view, driver or context leaves the constructor's value in place.
void SettingsDlg::ReadWorkingValues() {
  CEKrMapView* view = MapView();
  CEKrAutoDriver* driver = m_pContext ? m_pContext->m_pAutoDriver : nullptr;
  // Route type, units and car mode as they are, so that leaving the screen
  // untouched gives each back unchanged.
  if (m_pContext) m_routeType = m_pContext->m_routeType;
  if (view) {
    m_units = view->m_miles;
    m_dayColours = view->m_dayColours != 0 ? 1 : 0;
    m_carMode = view->m_carMode;
  }
  if (driver) {
    m_headingUp = driver->m_headingUp != 0 ? 1 : 0;
    m_autoZoom = driver->m_autoZoom != 0 ? 1 : 0;
  }
  // Any nonzero stored prompt setting becomes 1 in the byte-sized flags.
  m_overSpeedPrompt = IniSettings::GetOverSpeedLimitPrompt() != 0;
  m_recalcPrompt = IniSettings::GetRecalculationPrompt() != 0;
}

// The working values are read before anything is drawn, so each page opens on the live state.
void SettingsDlg::CreateControls() {
  ReadWorkingValues();
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  MakeTextButton(m_btnBack, u"BACK", kCmdBack);
  LoadSetIconsBitmap(m_radioOn, u"RAD_BOT_SEL");
  LoadSetIconsBitmap(m_radioOff, u"RAD_BOT_NOT_SEL");
  m_overSpeedText = GetStdMsgParms(u"IDC_VOICE_YAOTSL");
  m_recalcText = GetStdMsgParms(u"IDC_VOICE_ROUTE_RECALC");
}

// Returns true only when the bar's visibility flips. For example, the first layout on the list
// page (flag false, list page true) shows the bar and returns true; a second call on the same page
// does nothing.
bool SettingsDlg::ShowScrollBarFor(bool listPage) {
  if (listPage == m_scrollBarShown) return false;
  m_scrollBarShown = listPage;
  ShowScrollBar(SB_VERT, listPage);
  return true;
}

void SettingsDlg::LayoutControls() {
  const bool barChanged = ShowScrollBarFor(m_page == kListPage);
  GetClientRectAndWorkArea(&m_clientRect, m_hWnd);
  // The scroll bar took or gave back the client area's right edge: the canvas
  // made for the old width would leave that edge undrawn.
  if (barChanged) RemakeCanvas();
  BuildListCanvas();
  const int w = HalfWidth(), size = GetSizeUnit();
  // HOME and BACK share the right half of the bottom row. The list page shows HOME, and every
  // other page shows BACK, which returns to the list.
  m_btnHome.MoveWindow(m_clientRect.left + w, m_clientRect.bottom - size, w, size);
  m_btnBack.MoveWindow(m_clientRect.left + w, m_clientRect.bottom - size, w, size);
  m_btnHome.ShowWindow(m_page == kListPage ? SW_SHOW : SW_HIDE);
  m_btnBack.ShowWindow(m_page == kListPage ? SW_HIDE : SW_SHOW);
  InvalidateRect(nullptr, TRUE);
}

// Rebuilds the entries from the settings items, measures their places and paints them once onto an
// off-screen canvas as tall as the list; DrawScreen then only copies the scrolled part. This runs
// at every layout, so heights and canvas follow the current width.
void SettingsDlg::BuildListCanvas() {
  // The shown page's entry is found again by its place in the new list.
  size_t current = m_items.size();
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() == m_currentItem) current = i;
  m_currentItem = nullptr;
  m_items.clear();
  if (m_pListCanvas) {
    ReleaseCanvas(m_pListCanvas);
    delete m_pListCanvas;
    m_pListCanvas = nullptr;
  }
  const RECT& r = m_clientRect;
  const int width = r.right - r.left, height = r.bottom - r.top, w = HalfWidth(), size = GetSizeUnit();
  Canvas measuring{};
  // A throwaway canvas used only to measure captions in the application font. Its size is kept at
  // least 1 by 1, so a collapsed window still yields one.
  CreateWindowCanvas(&measuring, m_hWnd, std::max(width, 1), std::max(height, 1), kScreenFill);
  CFont* font = GetApplicationFont();
  if (font && measuring.pDC) measuring.pDC->SelectObject(font);
  int runningY = 0;
  const SettingsListItem* previous = nullptr;
  // Items are read in order until the first index without a record, at most kMaxSettingsItems of
  // them.
  for (int i = 0; i < kMaxSettingsItems; ++i) {
    const StdSettingsItem* record = GetStdSettingsItem(i);
    if (!record) break;
    auto item = std::make_unique<SettingsListItem>();
    // Only the kind's first letter counts, and an empty kind becomes 0. An entry of any kind other
    // than H, L or R is kept with y and height 0, so it is neither drawn nor tappable.
    item->kind = record->kind.IsEmpty() ? 0 : record->kind[0];
    item->page = record->page;
    item->caption = record->caption;
    const bool half = item->kind == u'L' || item->kind == u'R';
    if (half) LoadSetIconsBitmap(item->icon, record->iconKey);
    if (measuring.pDC) {
      if (item->kind == u'H') {
        item->y = runningY;
        // A header spans the full width with its caption's height plus 5. For example, a 20-pixel
        // caption gives height 25 and puts the next row at y 25.
        item->height = MeasureHeight(measuring.pDC, item->caption, r.left, r.right) + 5;
        runningY += item->height;
      } else if (half) {
        const bool left = item->kind == u'L';
        // A right entry after a left one shares its row; a right entry without one starts its own
        // row. Example after that header: L with a 40-pixel caption gets y 25 and height 105, R
        // with 30 gets y 25 and height 95 raised to 105, and runningY becomes 130.
        item->y = !left && previous && previous->kind == u'L' ? previous->y : runningY;
        item->height = MeasureHeight(measuring.pDC, item->caption, left ? r.left : w, left ? w : r.right) + 65;
        if (previous && (previous->kind == u'L' || previous->kind == u'R'))
          item->height = std::max(item->height, previous->height);
        // Whatever follows starts below the row, also below a lone entry
        // before a header (which would otherwise be drawn over it).
        runningY = std::max(runningY, item->y + item->height);
      }
    }
    previous = item.get();
    m_items.push_back(std::move(item));
  }
  ReleaseCanvas(&measuring);
  // The page shown before the rebuild gets its entry back by index. An index past the new list
  // leaves m_currentItem null.
  if (current < m_items.size()) m_currentItem = m_items[current].get();

  int bottom = 0;
  // One size unit is added below the last entry so that, scrolled to the end, it stands above the
  // bottom row. Example: a last entry ending at 660 with a 40-pixel unit gives 700, so in a
  // 480-pixel window m_maxScroll is 220.
  if (!m_items.empty()) bottom = m_items.back()->y + m_items.back()->height + size;
  m_maxScroll = std::max(0, bottom - height);
  m_pListCanvas = new Canvas{};
  // The canvas is at least as tall as both the window and the list, so copying from any scroll
  // position up to m_maxScroll stays inside it.
  CreateWindowCanvas(m_pListCanvas, m_hWnd, std::max(width, 1), std::max({height, bottom, 1}), kListFill);
  // A list shorter than before can leave the old position past the new end, so it is clamped
  // again.
  m_scrollPos = std::clamp(m_scrollPos, 0, m_maxScroll);
  if (m_scrollBarShown) {
    SetScrollRange(SB_VERT, 0, m_maxScroll, TRUE);
    SetScrollPos(SB_VERT, m_scrollPos, TRUE);
  }
  // The entries are painted only here; later paints copy from this canvas.
  if (m_pListCanvas->pDC) DrawListItems(m_pListCanvas->pDC);
}

void SettingsDlg::DrawListItems(CDC* dc) {
  const RECT& r = m_clientRect;
  const int w = HalfWidth();
  CFont* font = GetApplicationFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // The captions are word-wrapped in the width they were measured in (a pixel
  // wider each side than their fill) and keep the application font's size.
  for (const auto& item : m_items) {
    // Headers get white text in a box set one pixel inside each side and one pixel above the next
    // row.
    if (item->kind == u'H') {
      RECT box{r.left + 1, item->y, r.right - 1, item->y + item->height - 1};
      dc->FillSolidRect(&box, kHeaderFill);
      dc->SetTextColor(kWhite);
      RECT text{r.left, box.top, r.right, box.bottom};
      DrawWrappedText(dc, item->caption, &text, DT_CENTER);
    } else if (item->kind == u'L' || item->kind == u'R') {
      const LONG left = item->kind == u'L' ? r.left : w, right = item->kind == u'L' ? w : r.right;
      const SIZE icon = BitmapSize(item->icon);
      // The icon is centred in its half and placed 5 pixels below the entry's top, inside
      // kPictureBand.
      DrawTransparentBitmap(dc, item->icon, left + (right - left - icon.cx) / 2, item->y + 5);
      RECT box{left + 1, item->y + kPictureBand, right - 1, item->y + item->height - 1};
      dc->FillSolidRect(&box, kListFill);
      dc->SetTextColor(kBlack);
      RECT text{left, box.top, right, box.bottom};
      DrawWrappedText(dc, item->caption, &text, DT_CENTER);
    }
  }
  dc->SetBkMode(oldMode);
  if (oldFont) dc->SelectObject(oldFont);
}

// These numbers must match kChoicePages' order. DrawTwoChoicePage dereferences the result, relying
// on DrawScreen calling it only for pages 2 to 7.
int32_t* SettingsDlg::PageValue(int page) {
  switch (page) {
    case 2: return &m_routeType;
    case 3: return &m_units;
    case 4: return &m_headingUp;
    case 5: return &m_dayColours;
    case 6: return &m_autoZoom;
    case 7: return &m_carMode;
    default: return nullptr;
  }
}

// Example: with limit 430 and entries ending at 200 and 320, the next entry runs from 320 to 450.
// That makes firstCut 320, and the list ends at 320.
LONG SettingsDlg::ListBottom() const {
  // Whole rows only: a row that the bottom row would cut through its captions
  // is left for the scroll to bring up.
  const LONG limit = m_clientRect.bottom - GetSizeUnit();
  LONG firstCut = limit;  // where the first entry that does not fit begins
  for (const auto& item : m_items) {
    const LONG top = item->y - m_scrollPos;
    // Only entries starting below the window's top count, so an entry scrolled partly out at the
    // top is never the cut.
    if (top > 0 && top + item->height > limit) firstCut = std::min(firstCut, top);
  }
  LONG bottom = 0;
  for (const auto& item : m_items) {
    const LONG end = item->y + item->height - m_scrollPos;
    if (end <= firstCut) bottom = std::max(bottom, end);
  }
  return bottom > 0 ? bottom : limit;  // an entry taller than the view shows cut
}

// The first left or right entry naming the page gives the rectangle, in window coordinates at the
// current scroll. Headers are skipped.
RECT SettingsDlg::ListEntryRect(int page) const {
  const int w = HalfWidth();
  for (const auto& item : m_items) {
    if (item->page != page || (item->kind != u'L' && item->kind != u'R')) continue;
    const LONG left = item->kind == u'L' ? m_clientRect.left : w, right = item->kind == u'L' ? w : m_clientRect.right;
    return RECT{left, item->y - m_scrollPos, right, item->y + item->height - m_scrollPos};
  }
  return RECT{0, 0, 0, 0};
}

// Selects the application font and a transparent text background for every page, and restores both
// afterwards.
void SettingsDlg::DrawScreen(CDC* dc) {
  const RECT& r = m_clientRect;
  CFont* font = GetApplicationFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  if (m_page == kListPage) {
    // The list ends on a whole row above the bottom row, where HOME stands:
    // scrolled to its end, its last entry stands just above it.
    dc->FillSolidRect(&r, kListFill);
    // Copies the canvas from the scroll offset down to ListBottom. A partly fitting row stays
    // hidden, and the bottom row shows the plain fill.
    if (m_pListCanvas && m_pListCanvas->pDC)
      dc->BitBlt(0, 0, r.right, ListBottom(), m_pListCanvas->pDC, 0, m_scrollPos, SRCCOPY);
  } else if (m_page == 1) {
    DrawVoicePromptPage(dc);
  } else if (m_page >= kFirstChoicePage && m_page <= kLastPage) {
    DrawTwoChoicePage(dc);
  } else {
    // An entry naming no page: told once when it was opened; BACK leads out.
    dc->FillSolidRect(&r, kListFill);
  }
  dc->SetBkMode(oldMode);
  if (oldFont) dc->SelectObject(oldFont);
}

void SettingsDlg::DrawTwoChoicePage(CDC* dc) {
  const RECT& r = m_clientRect;
  // Here m_page is 2 to 7, as DrawScreen checks, so the index runs from 0 to 5.
  const ChoicePage& page = kChoicePages[m_page - kFirstChoicePage];
  const int value = *PageValue(m_page);
  dc->FillSolidRect(&r, kListFill);
  dc->SetTextColor(kBlack);
  CPen pen(PS_SOLID, 3, kChoiceFrame);
  CPen* oldPen = dc->SelectObject(&pen);
  const CString title = m_currentItem ? m_currentItem->caption : CString();
  RECT titleBox{r.left, r.top, r.right, r.top};
  // Measures the title's height from the top. The box is then reset to full width and moved 5
  // pixels down before drawing.
  dc->DrawText(title, &titleBox, kMeasure);
  titleBox.left = r.left;
  titleBox.right = r.right;
  titleBox.top += 5;
  titleBox.bottom += 5;
  DrawCenteredText(dc, titleBox, title, true, kApplicationFontKind);
  const int t = titleBox.bottom, w = HalfWidth();
  // The halves fill the height left under the title and above the button row. For example, a
  // 480-pixel client, a 40-pixel button and a title ending at 30 give a band of 410.
  const int band = (r.bottom - r.top) - m_btnHome.m_nHeight - t;
  for (int side = 0; side < 2; ++side) {
    RECT choice{r.left + side * w, r.top + t, r.left + side * w + w, r.top + t + band};
    // Loaded at the page's first paint; a failed load is tried (and told) again at the next.
    CBitmap& picture = m_choicePictures[side];
    if (!picture.m_hObject) LoadSetIconsBitmap(picture, side == 0 ? page.leftPicture : page.rightPicture);
    const SIZE size = BitmapSize(picture);
    DrawTransparentBitmap(dc, picture, choice.left + (w - size.cx) / 2, choice.top + 5);
    dc->DrawEdge(&choice, EDGE_RAISED, BF_RECT);
    const RECT inner{choice.left + 5, choice.top + 5, choice.right - 5, choice.bottom - 5};
    RECT textBox{inner.left + 5, inner.top + size.cy + 5, inner.right - 5, inner.bottom};
    DrawFittedText(dc, CString(GetStdMsgParms(side == 0 ? page.leftText : page.rightText)), &textBox, DT_WORDBREAK);
    // A value of 0 frames the left side, and any other value frames the right.
    if ((value != 0) == (side == 1)) {
      const POINT frame[5] = {{inner.left, inner.top}, {inner.right, inner.top}, {inner.right, inner.bottom},
                              {inner.left, inner.bottom}, {inner.left, inner.top}};
      dc->Polyline(frame, 5);
    }
  }
  dc->SelectObject(oldPen);
}

// Draws a one-size-unit title band, then two rows as high as VoicePromptRowHeight. Each row
// carries the on or off mark at the right edge to show its flag.
void SettingsDlg::DrawVoicePromptPage(CDC* dc) {
  const RECT& r = m_clientRect;
  const int size = GetSizeUnit();
  dc->FillSolidRect(&r, kListFill);
  dc->SetTextColor(kBlack);
  RECT title{r.left, r.top, r.right, r.top + size};
  DrawFittedText(dc, m_currentItem ? m_currentItem->caption : CString(), &title, DT_CENTER);
  const int h = VoicePromptRowHeight();
  const uint8_t flags[2] = {m_overSpeedPrompt, m_recalcPrompt};
  const CString* texts[2] = {&m_overSpeedText, &m_recalcText};
  for (int i = 0; i < 2; ++i) {
    // Each row is drawn 2 pixels taller than its step, so neighbouring edges overlap. Taps use the
    // step alone.
    RECT row{r.left, r.top + size + i * h, r.right, r.top + size + i * h + h + 2};
    dc->DrawEdge(&row, EDGE_RAISED, BF_RECT);
    CBitmap& radio = flags[i] ? m_radioOn : m_radioOff;
    const LONG mark = r.right - BitmapSize(radio).cx - 2;
    DrawTransparentBitmap(dc, radio, mark, row.top);
    // The text keeps clear of the mark and of the raised edge.
    const RECT text{row.left + 2, row.top + 2, mark - 2, row.bottom - 2};
    DrawCenteredText(dc, text, *texts[i], true, kApplicationFontKind);
  }
}

int SettingsDlg::VoicePromptRowHeight() const {
  // When the on mark failed to load its height is 0, so the size unit is used instead and the rows
  // keep a height.
  const int h = BitmapSize(m_radioOn).cy;
  return h > 0 ? h : GetSizeUnit();
}

void SettingsDlg::OnPageTap(int x, int y) {
  const RECT& r = m_clientRect;
  if (m_page == kListPage) {
    OnListTap(x, y);
  } else if (m_page == 1) {
    // The rows answer where they are drawn: as high as the mark's picture.
    const int size = GetSizeUnit(), h = VoicePromptRowHeight();
    for (int i = 0; i < 2; ++i) {
      // The bounds are strict, so a tap exactly on a row's edge flips nothing. With size 40 and h
      // 32, row 0 spans 40 to 72, exclusive.
      if (x > r.left && x < r.right && y > r.top + size + i * h && y < r.top + size + (i + 1) * h) {
        uint8_t& flag = i == 0 ? m_overSpeedPrompt : m_recalcPrompt;
        flag = flag ? 0 : 1;
        InvalidateRect(nullptr, FALSE);
      }
    }
  } else if (int32_t* value = PageValue(m_page)) {
    *value = x > (r.right - r.left) / 2 && y > r.top && y < r.bottom - r.top - m_btnHome.m_nHeight ? 1 : 0;
    InvalidateRect(nullptr, FALSE);
  }
}

// Opens the page of the half entry under the tap. Headers, and entries of any other kind, never
// match.
void SettingsDlg::OnListTap(int x, int y) {
  if (y >= ListBottom()) return;  // the bottom row shows no entry
  const int w = HalfWidth();
  // Window y plus the scroll offset gives the canvas y that the entries were measured in.
  const int at = y + m_scrollPos;
  for (size_t i = 0; i < m_items.size(); ++i) {
    const SettingsListItem& item = *m_items[i];
    const bool inHalf = (item.kind == u'L' && x > m_clientRect.left && x < w) ||
                        (item.kind == u'R' && x > w && x < m_clientRect.right);
    if (!inHalf || at <= item.y || at >= item.y + item.height) continue;
    m_page = item.page;
    // The old page's pictures are dropped so that a new two-choice page loads its own at its first
    // paint.
    for (CBitmap& picture : m_choicePictures) picture.DeleteObject();
    // Layout sets the bar, buttons and canvas for the new page and rebuilds m_items. That is why
    // the tapped entry is looked up again by its index i.
    Layout();
    m_currentItem = i < m_items.size() ? m_items[i].get() : nullptr;
    InvalidateRect(nullptr, FALSE);
    if ((m_page < 1 || m_page > kLastPage) && !m_badPageTold) {
      // A settings item naming a page that does not exist: said once, not at every paint.
      m_badPageTold = true;
      MessageBox(u"NOT FOUND!", nullptr, MB_OK);
    }
    return;
  }
}

void SettingsDlg::ScrollTo(int position) {
  // Every scroll path ends here, clamped to 0 through m_maxScroll: 250 with a maximum of 220
  // becomes 220.
  m_scrollPos = std::clamp(position, 0, m_maxScroll);
  if (m_scrollBarShown) SetScrollPos(SB_VERT, m_scrollPos, TRUE);
  InvalidateRect(nullptr, FALSE);
}

void SettingsDlg::OnScreenKeyDown(UINT key) {
  // Arrow keys scroll only while the bar is shown, which is only on the list page, by
  // kSettingsScrollLine pixels each.
  if (!m_scrollBarShown) return;
  if (key == VK_UP) ScrollTo(m_scrollPos - kSettingsScrollLine);
  if (key == VK_DOWN) ScrollTo(m_scrollPos + kSettingsScrollLine);
  InvalidateRect(nullptr, FALSE);
}

bool SettingsDlg::OnScreenCommand(UINT command) {
  if (command == kCmdBack) {
    m_page = kListPage;
    Layout();
    InvalidateRect(nullptr, FALSE);
    return true;
  }
  if (command == kCmdHome) {
    CloseScreen();  // the values apply as the screen goes
    return true;
  }
  return false;
}

LRESULT SettingsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Taps are handled only in state 2, which ApplyWorkingValues also requires. Coordinates are read
  // as signed 16-bit values, so points left of or above the client area come out negative. Every
  // message still reaches ScreenFrame.
  if (message == WM_LBUTTONDOWN && m_state == 2) {
    OnPageTap(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
  } else if (message == WM_VSCROLL) {
    switch (LOWORD(wParam)) {
      case SB_LINEUP: ScrollTo(m_scrollPos - kSettingsScrollLine); break;
      case SB_LINEDOWN: ScrollTo(m_scrollPos + kSettingsScrollLine); break;
      // Page up and page down move by a single pixel.
      case SB_PAGEUP: ScrollTo(m_scrollPos - 1); break;
      case SB_PAGEDOWN: ScrollTo(m_scrollPos + 1); break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: ScrollTo(HIWORD(wParam)); break;  // clamped like the others
      default: break;
    }
  }
  return ScreenFrame::WindowProc(message, wParam, lParam);
}

// However the screen is left: into the live objects, and stored. Once only;
// a screen that never made its controls has read no values to apply.
void SettingsDlg::ApplyWorkingValues() {
  // m_applied stops a second call, such as a host's call followed by the screen's own at destroy,
  // from writing again.
  if (m_applied || m_state != 2) return;
  m_applied = true;
  quen::SettingsChangeGroup values;
  CEKrMapView* view = MapView();
  CEKrAutoDriver* driver = m_pContext ? m_pContext->m_pAutoDriver : nullptr;
  // Live objects are updated only where they exist, but each value is always written to the
  // settings. The settings are saved once, after all values are written.
  if (view) view->m_carMode = m_carMode;
  IniSettings::SetCarManual(m_carMode);
  if (view) view->m_dayColours = m_dayColours != 0;
  IniSettings::SetDayNight(m_dayColours != 0);
  if (driver) driver->m_autoZoom = m_autoZoom != 0;
  IniSettings::SetAutoZoom(m_autoZoom != 0);
  if (driver) driver->m_headingUp = m_headingUp != 0;
  IniSettings::SetHeadingUpNorth(m_headingUp != 0);
  if (m_pContext) m_pContext->m_routeType = m_routeType;
  IniSettings::SetQuickestShortest(m_routeType);
  if (view) view->m_miles = m_units;
  IniSettings::SetKilometersMiles(m_units);
  IniSettings::SetOverSpeedLimitPrompt(m_overSpeedPrompt != 0);
  IniSettings::SetRecalculationPrompt(m_recalcPrompt != 0);
  IniSettings::SaveIniIfLoaded();
}

void SettingsDlg::OnScreenDestroy() {
  // The values are applied before the entries are dropped. m_currentItem is cleared along with
  // them so it points at nothing freed.
  ApplyWorkingValues();
  m_items.clear();
  m_currentItem = nullptr;
}
