// The child controls of the window: the bottom bar's seven buttons, the two
// menu pages of text buttons above it, and the manoeuvre list control that can
// cover the map.
#include <algorithm>
#include <limits>
#include <climits>
#include <iterator>
#include <vector>

#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "controls/maneuver_list_wnd.h"
#include "controls/std_button.h"
#include "foundation/interface/interface_data.h"
#include "map/map_view.h"

namespace {

// A menu button: its page (0 main, 1 destination), the button whose width is
// its x (-1: the left column, x 0), and its row above the bottom (y = B - row * S).
struct MenuButtonPlace {
  const WCHAR* key;
  UINT id;
  int page;
  int besideIndex;
  int row;
};

// This table's index is also the index into m_menuButtons and the one MenuButton searches. Each
// besideIndex points to an earlier entry (for example 5 to 2, and 20 to 17), so that creation can
// read that button's width. Page 0's row 3 (MANEUVER_LIST) is its only row with no right-hand
// partner, and page 1 has none, so page 0 is the one page with an empty cell.
constexpr MenuButtonPlace kMenuButtons[kMenuButtonCount] = {
    {u"DESTINATION", kCmdDestination, 0, -1, 7},
    {u"SETTINGS_LONG", kCmdSettings, 0, 0, 7},
    {u"CANCEL_ROUTE", kCmdCancelRoute, 0, -1, 6},
    {u"SWITCH_MAP", kCmdSwitchMap, 0, 0, 6},
    {u"SHOW_ROUTE", kCmdShowRoute, 0, -1, 5},
    {u"PLAY_RECORD", kCmdPlayRecord, 0, 2, 5},
    {u"GPS_STATUS", kCmdGpsStatus, 0, -1, 4},
    {u"HELP", kCmdHelp, 0, 3, 4},
    {u"MANEUVER_LIST", kCmdManeuverList, 0, -1, 3},
    {u"LOCATE", kCmdLocate, 0, -1, 2},
    {u"EXIT_LONG", kCmdExit, 0, 0, 2},
    {u"CITY_STREET", kCmdCityStreet, 1, -1, 6},
    {u"ZIP_CODE_STREET", kCmdZipCodeStreet, 1, 11, 6},
    {u"STREET_CITY", kCmdStreetCity, 1, -1, 5},
    {u"STREET_ZIP_CODE", kCmdStreetZipCode, 1, 13, 5},
    {u"INTERSECTION", kCmdIntersection, 1, -1, 4},
    {u"MAP_CURSOR", kCmdMapCursor, 1, 15, 4},
    {u"ADDRESS_BOOK", kCmdAddressBook, 1, -1, 3},
    {u"POINTS_OF_INTEREST", kCmdPointsOfInterest, 1, 17, 3},
    {u"CONTACTS_LONG", kCmdContacts, 1, -1, 2},
    {u"PREVIOUS_HISTORY", kCmdPreviousHistory, 1, 17, 2},
};

// The bar: key, command, image or text button, style, and x in units of S
// after MENU (TOGGLE alone is placed from the right edge).
struct BarButtonPlace {
  const WCHAR* key;
  UINT id;
  bool text;
  uint32_t style;
  int unitsAfterMenu;
};

// This table is indexed by BarButton. The unitsAfterMenu value of MENU and TOGGLE is never read,
// because those two get their own x. For example, with a MENU width of 60 and S 30, ZOOMIN lands
// at 60 + 2 * 30 = 120 and CITYSTREET at 60.
constexpr BarButtonPlace kBarButtons[kBarButtonCount] = {
    {u"MENU", kCmdMenu, true, kBtnStyleToggle, 0},
    {u"CITYSTREET", kCmdCityStreetBar, false, kBtnStyleOrdinary, 0},
    {u"ITEM", kCmdItem, false, kBtnStyleOrdinary, 1},
    {u"ZOOMIN", kCmdZoomIn, false, kBtnStyleOrdinary, 2},
    {u"ZOOMOUT", kCmdZoomOut, false, kBtnStyleOrdinary, 3},
    {u"NAVYMODE", kCmdNavyMode, false, kBtnStyleToggle, 4},
    {u"TOGGLE", kCmdToggle, false, kBtnStyleToggle, 0},
};

// The order in which the start-up makes them.
constexpr BarButton kBarCreationOrder[] = {kBarMenu,   kBarToggle,  kBarCityStreet, kBarItem,
                                           kBarZoomIn, kBarZoomOut, kBarNavyMode};

// A linear search by command id that returns the button at the matching table index. It returns
// null when the id is not in the table or when that button has not been made.
CStdButton* MenuButton(CStdButton* const (&buttons)[kMenuButtonCount], UINT id) {
  for (int i = 0; i < kMenuButtonCount; ++i)
    if (kMenuButtons[i].id == id) return buttons[i];
  return nullptr;
}

// Null and windowless buttons are skipped, and SetEnabled runs only when the state differs.
// Repeated layout passes therefore leave unchanged buttons alone.
void SetEnabledIfChanged(CStdButton* button, bool enabled) {
  if (button && button->m_hWnd && button->m_bEnabled != enabled) button->SetEnabled(enabled);
}

void SetPressedIfChanged(CStdButton* button, int pressed) {
  if (button && button->m_hWnd && button->m_nToggleState != pressed) button->SetToggleState(pressed);
}

}  // namespace

// A missing button or window counts as width 0, so the buttons laid out after it are placed as if
// MENU had no width.
int NavDlg::BarButtonWidth(int button) const {
  const CStdButton* b = m_barButtons[button];
  return b && b->m_hWnd ? b->m_nWidth : 0;
}

void NavDlg::CreateBarButtons() {
  const int S = GetSizeUnit(), R = m_clientRect.right, y = m_clientRect.bottom - S;
  // MENU comes first in kBarCreationOrder, so its width is known when the later bar buttons
  // compute their x from it.
  for (BarButton index : kBarCreationOrder) {
    const BarButtonPlace& place = kBarButtons[index];
    auto* button = new CStdButton;
    m_barButtons[index] = button;
    // MENU sits at the left edge and TOGGLE one unit in from the right. With R 240 and S 30,
    // TOGGLE lands at 210.
    const int x = index == kBarMenu     ? 0
                  : index == kBarToggle ? R - S
                                        : BarButtonWidth(kBarMenu) + place.unitsAfterMenu * S;
    if (place.text)
      button->CreateTxtBtn(this, x, y, static_cast<uint16_t>(place.id), place.key, 0, place.style, 0, 0);
    else
      button->CreateBitBtn(this, x, y, static_cast<uint16_t>(place.id), place.key, 0, place.style, 0, 0);
  }
}

void NavDlg::CreateMenuButtons() {
  const int S = GetSizeUnit(), B = m_clientRect.bottom;
  for (int i = 0; i < kMenuButtonCount; ++i) {
    const MenuButtonPlace& place = kMenuButtons[i];
    // This reads the partner's button before later entries exist, which works only because the
    // table keeps every besideIndex below i.
    const CStdButton* beside = place.besideIndex < 0 ? nullptr : m_menuButtons[place.besideIndex];
    const int x = beside ? beside->m_nWidth : 0;
    m_menuButtons[i] = new CStdButton;
    // The y comes from the row. With B 320 and S 30, row 7 gives y 110 and row 2 gives y 260.
    m_menuButtons[i]->CreateTxtBtn(this, x, B - place.row * S, static_cast<uint16_t>(place.id), place.key, 0,
                                   kBtnStyleOrdinary, 0, 0);
  }
}

// Both pages are hidden. The gap cells are then invalidated so the area under them is repainted.
void NavDlg::HideMenu() {
  for (CStdButton* button : m_menuButtons)
    if (button && button->m_hWnd) button->ShowWindow(SW_HIDE);
  InvalidateEmptyMenuCells();
}

// Only the buttons of the given page are shown, and every other menu button is hidden.
void NavDlg::ShowMenuPage(int page) {
  for (int i = 0; i < kMenuButtonCount; ++i) {
    CStdButton* button = m_menuButtons[i];
    if (button && button->m_hWnd) button->ShowWindow(kMenuButtons[i].page == page ? SW_SHOW : SW_HIDE);
  }
  InvalidateEmptyMenuCells();
}

// Finds the rows on a page whose left-column button has no right-column partner in the table. Each
// such cell spans the right column's horizontal extent at the left button's height. Window
// rectangles come in screen coordinates and are mapped to client coordinates, with the RECT passed
// as two POINTs.
std::vector<RECT> NavDlg::EmptyMenuCells(int page) const {
  std::vector<RECT> cells;
  auto placeOf = [this](int i) {
    RECT r{};
    m_menuButtons[i]->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  // These sentinels stay crossed when no right-column button exists on the page.
  LONG columnLeft = std::numeric_limits<LONG>::max(), columnRight = std::numeric_limits<LONG>::min();
  for (int i = 0; i < kMenuButtonCount; ++i) {
    if (kMenuButtons[i].page != page || kMenuButtons[i].besideIndex < 0 || !m_menuButtons[i] ||
        !m_menuButtons[i]->m_hWnd)
      continue;
    const RECT r = placeOf(i);
    columnLeft = std::min(columnLeft, r.left);
    columnRight = std::max(columnRight, r.right);
  }
  // A page with no created right-column button yields no cells.
  if (columnLeft >= columnRight) return cells;
  for (int i = 0; i < kMenuButtonCount; ++i) {
    const MenuButtonPlace& left = kMenuButtons[i];
    if (left.page != page || left.besideIndex >= 0 || !m_menuButtons[i] || !m_menuButtons[i]->m_hWnd) continue;
    const bool paired = std::any_of(std::begin(kMenuButtons), std::end(kMenuButtons), [&](const MenuButtonPlace& p) {
      // Pairing is decided from the table alone, not from whether the partner button was created.
      return p.page == page && p.besideIndex >= 0 && p.row == left.row;
    });
    if (paired) continue;
    const RECT r = placeOf(i);
    RECT cell{columnLeft, r.top, columnRight, r.bottom};
    // A cell that lies wholly outside the client rectangle gives an empty intersection and is
    // dropped.
    if (IntersectRect(&cell, &cell, &m_clientRect)) cells.push_back(cell);
  }
  return cells;
}

// Both pages are invalidated, because a caller may just have switched from one page to the other.
// Nothing happens before the window exists.
void NavDlg::InvalidateEmptyMenuCells() {
  if (!m_hWnd) return;
  for (int page = 0; page < 2; ++page)
    for (const RECT& cell : EmptyMenuCells(page)) InvalidateRect(&cell, FALSE);
}

// The first visible menu button's page is taken as the open page, since ShowMenuPage shows one
// page only. Its cells are filled with kBarFill, and when no menu button is visible nothing is
// drawn.
void NavDlg::DrawEmptyMenuCells(CDC* dc) {
  for (int i = 0; i < kMenuButtonCount; ++i) {
    if (!m_menuButtons[i] || !m_menuButtons[i]->m_hWnd || !(m_menuButtons[i]->GetStyle() & WS_VISIBLE)) continue;
    for (const RECT& cell : EmptyMenuCells(kMenuButtons[i].page)) dc->FillSolidRect(&cell, kBarFill);
    return;
  }
}

void NavDlg::ReleaseMenuButton() { SetPressedIfChanged(m_barButtons[kBarMenu], 0); }

void NavDlg::SetToggleButton(int pressed) { SetPressedIfChanged(m_barButtons[kBarToggle], pressed); }

// MENU keeps its created x, and the others are moved relative to its current width.
void NavDlg::LayoutBarButtons() {
  const int S = GetSizeUnit(), y = m_clientRect.bottom - S, menuWidth = BarButtonWidth(kBarMenu);
  for (int i = 0; i < kBarButtonCount; ++i) {
    CStdButton* button = m_barButtons[i];
    if (i == kBarMenu || !button || !button->m_hWnd) continue;
    button->MoveTo(i == kBarToggle ? m_clientRect.right - S : menuWidth + kBarButtons[i].unitsAfterMenu * S, y);
  }
  const bool car = m_pMapView && m_pMapView->m_carMode == 1;
  // NAVYMODE shows as pressed in every mode other than car mode 1, and PLAY_RECORD is enabled only
  // in car mode 1.
  SetPressedIfChanged(m_barButtons[kBarNavyMode], car ? 0 : 1);
  SetEnabledIfChanged(m_barButtons[kBarNavyMode], true);
  SetEnabledIfChanged(m_barButtons[kBarCityStreet], true);
  SetEnabledIfChanged(MenuButton(m_menuButtons, kCmdPlayRecord), car);
  // The buttons hidden for the 3-D view are not shown again here. ShowBarButtons shows all of them
  // first and then relies on this pass to hide them again.
  if (!m_view3D) return;
  // The 3-D view keeps only MENU and TOGGLE.
  for (BarButton hidden : {kBarCityStreet, kBarItem, kBarZoomIn, kBarZoomOut, kBarNavyMode})
    if (m_barButtons[hidden] && m_barButtons[hidden]->m_hWnd) m_barButtons[hidden]->ShowWindow(SW_HIDE);
}

void NavDlg::ShowBarButtons(int showCommand) {
  for (CStdButton* button : m_barButtons)
    if (button && button->m_hWnd) button->ShowWindow(showCommand);
  LayoutBarButtons();
}

// The enabled states are worked out from the current route, map data, POI database and mode.
// Buttons not listed keep whatever state they had.
void NavDlg::UpdateMenuButtons() {
  const bool route = m_navContext.m_pRouteItems != nullptr;
  const bool zips = m_pMapData && m_pMapData->m_zipCount != 0;
  const bool cities = m_pMapData && m_pMapData->m_cityCount != 0;
  const struct {
    UINT id;
    bool enabled;
  } states[] = {
      {kCmdManeuverList, route},
      {kCmdShowRoute, route},
      {kCmdCancelRoute, route},
      {kCmdZipCodeStreet, zips},
      {kCmdStreetZipCode, zips},
      {kCmdCityStreet, cities},
      {kCmdStreetCity, cities},
      {kCmdIntersection, cities},
      {kCmdPointsOfInterest, m_pPoiDatabase != nullptr},
      {kCmdPlayRecord, m_pMapView && m_pMapView->m_carMode == 1},
  };
  for (const auto& s : states) SetEnabledIfChanged(MenuButton(m_menuButtons, s.id), s.enabled);
}

void NavDlg::DeleteButtons() {
  // Each pointer is nulled after its delete, so the null checks in the methods above skip deleted
  // buttons.
  for (CStdButton*& button : m_barButtons) {
    delete button;
    button = nullptr;
  }
  for (CStdButton*& button : m_menuButtons) {
    delete button;
    button = nullptr;
  }
}

// --- The manoeuvre list control ---------------------------------------------------------

void NavDlg::CreateManeuverListControl() {
  m_pManeuverListCtrl = new CManeuverListWnd;
  // Both pointers refer to members of this window, and they are set before Create.
  m_pManeuverListCtrl->m_pNavContext = &m_navContext;
  m_pManeuverListCtrl->m_pManeuverList = &m_maneuverList;
  m_pManeuverListCtrl->Create(this, m_clientRect, kManeuverListControlId, kManeuverListNotify);
}

void NavDlg::DeleteManeuverListControl() {
  delete m_pManeuverListCtrl;
  m_pManeuverListCtrl = nullptr;
}

bool NavDlg::ManeuverListVisible() const {
  // Counts as visible only when the control exists, has a window and that window is visible.
  return m_pManeuverListCtrl && m_pManeuverListCtrl->m_hWnd && m_pManeuverListCtrl->IsWindowVisible();
}

void NavDlg::ResetManeuverListSelection() {
  if (m_pManeuverListCtrl && m_pManeuverListCtrl->m_hWnd) m_pManeuverListCtrl->ResetSelection(true);
}

void NavDlg::RepositionManeuverList() {
  if (m_pManeuverListCtrl && m_pManeuverListCtrl->m_hWnd) m_pManeuverListCtrl->Reposition(m_listRect);
}

void NavDlg::ShowManeuverList() {
  if (!m_pManeuverListCtrl || !m_pManeuverListCtrl->m_hWnd) return;
  m_pManeuverListCtrl->m_bMetric = m_pMapView && m_pMapView->m_miles == 0;
  m_listRect = m_clientRect;
  // In car mode with the panel shown, the list starts under the panel. Otherwise it covers the
  // client area from the top down.
  m_listRect.top = m_pMapView && m_pMapView->m_carMode == 1 && m_panelShown ? m_panelRect.bottom : 0;
  m_pManeuverListCtrl->Reposition(m_listRect);
  m_pManeuverListCtrl->ShowWindow(SW_SHOW);
  // The list rectangle includes the bar row, so the bar buttons are hidden beneath it.
  ShowBarButtons(SW_HIDE);
}

void NavDlg::HideManeuverList() {
  if (ManeuverListVisible()) m_pManeuverListCtrl->ShowWindow(SW_HIDE);
}

// Key messages are forwarded unchanged, but only while the control has a window.
void NavDlg::SendManeuverListKey(UINT message, UINT key, LPARAM lParam) {
  if (m_pManeuverListCtrl && m_pManeuverListCtrl->m_hWnd) m_pManeuverListCtrl->SendMessage(message, key, lParam);
}
