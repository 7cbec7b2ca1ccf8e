// The points-of-interest screen's search and commands: the search by the
// selected category around the centre, the order and the filter of the
// results, the commit of the selected result into the pending destination, and
// the commands on it (NAVIGATE, TOADDR, ITEM, MAPCUR, SHOW) and on the modes.
#include "foundation/destination_lists.h"
#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/ui/cursor.h"
#include "screens/book/address_book_dlg.h"
#include "screens/book/info_text_dlg.h"
#include "screens/map/map_cursor_dlg.h"
#include "screens/poi/poi_dlg.h"

// ---- Search ---------------------------------------------------------------------------------

void PoiDlg::RunSearch() {
  if (m_mode == kListMode) {
    if (m_list.m_bFiltered) {
      m_list.ClearFilter(&m_selection, true);
      Layout();
    }
    return;
  }
  const HTREEITEM item = m_tree.GetSelectedItem();
  const int32_t radius = m_panel.GetRadiusDots();
  if (item != m_lastItem || radius != m_lastRadius || m_centreX != m_lastCentreX || m_centreY != m_lastCentreY) {
    m_lastItem = item;
    m_lastRadius = radius;
    m_lastCentreX = m_centreX;
    m_lastCentreY = m_centreY;
    SearchCategory();
  }
  if (m_resultCount <= 0) {
    FlashNoResults();
    return;
  }
  m_list.GetSelectedValue(m_selection);
  m_mode = kListMode;
  if (IsInputPanelVisible() != (m_listInputPanel != 0)) {
    ShowInputPanel(m_listInputPanel != 0, m_hWnd);  // the settings change lays the screen out
  } else {
    Layout();
  }
  InvalidateRect(nullptr, FALSE);
}

// A new search: the list gets the lines and values (and frees them); the
// screen keeps their addresses only to sort them in place.
void PoiDlg::SearchCategory() {
  m_list.RemoveAll();
  m_resultNames = nullptr;
  m_resultValues = nullptr;
  m_resultCount = 0;
  PoiTreeNode *top = nullptr, *child = nullptr;
  if (!FindSelectedCategory(top, child)) return;
  CWaitCursor wait;
  int32_t subCode = -1, subFood = 0;
  if (child) {
    subCode = child->code > 0 ? child->code : 0;
    subFood = child->code < 0 ? -child->code : 0;
  }
  int32_t* values = nullptr;
  CString** lines = nullptr;
  int32_t count = 0;
  m_pPoiDatabase->SearchPoi(top->code, subCode, subFood, values, lines, count, m_centreX, m_centreY, m_lastRadius,
                            m_pContext ? m_pContext->m_pMapData : nullptr);
  if (count <= 0) return;
  if (m_btnSort.m_nToggleState == 0) m_btnSort.SetToggleState(1);
  m_pPoiDatabase->SortResultsByDistance(lines, values, m_centreX, m_centreY);
  m_list.m_bLetterJump = false;
  m_list.m_nRefX = m_centreX;
  m_list.m_nRefY = m_centreY;
  if (!m_list.SetStringItems(lines, values, count)) return;  // freed by the list either way
  m_resultNames = lines;
  m_resultValues = values;
  m_resultCount = count;
}

void PoiDlg::FlashNoResults() {
  const int u = GetSizeUnit();
  const RECT strip{u, 0, m_clientRect.right, u};
  for (CStdButton* b : {&m_btnPoiType, &m_btnPoiList, &m_btnSettings}) b->ShowWindow(SW_HIDE);
  FlashRefusal(strip, GetStdMsgParms(u"IDS_POILOCATION_11"));
  if (!m_hWnd) return;
  for (CStdButton* b : {&m_btnPoiType, &m_btnPoiList, &m_btnSettings}) b->ShowWindow(SW_SHOW);
  m_selection = -1;
  InvalidateRect(&strip, TRUE);
}

// The whole result list, also while a filter shows part of it.
bool PoiDlg::FullListItems(CString**& names, int32_t*& values, int32_t& count) const {
  names = reinterpret_cast<CString**>(m_list.m_bFiltered ? m_list.m_pSavedNames : m_list.m_pNames);
  values = m_list.m_bFiltered ? m_list.m_pSavedValues : m_list.m_pValues;
  count = m_list.m_bFiltered ? m_list.m_nSavedCount : m_list.m_nCount;
  return names && values && count > 0;
}

// POI toggled: by distance (on) or by name (off), the filter applied again.
void PoiDlg::SortResults() {
  CString** names = nullptr;
  int32_t* values = nullptr;
  int32_t count = 0;
  // The list's arrays are those of the database's last search, or nothing is sorted.
  if (FullListItems(names, values, count) && names == m_resultNames && values == m_resultValues &&
      count == m_pPoiDatabase->m_resultCount) {
    CWaitCursor wait;
    if (m_btnSort.m_nToggleState != 0) {
      m_pPoiDatabase->SortResultsByDistance(names, values, m_centreX, m_centreY);
      m_list.m_bLetterJump = false;
      m_list.m_nRefX = m_centreX;
      m_list.m_nRefY = m_centreY;
    } else {
      m_pPoiDatabase->SortResultsByName(names, values);
      m_list.m_bLetterJump = true;
    }
    if (m_list.m_bFiltered) {
      m_list.ApplyFilter(m_searchText);
    } else {
      m_list.SelectValue(m_selection);
    }
    m_list.GetSelectedValue(m_selection);
    m_list.Invalidate(FALSE);
  }
  Layout();
}

void PoiDlg::ApplySearchText() {
  m_search.GetWindowText(m_searchText);
  if (m_mode == kListMode) {
    CWaitCursor wait;
    m_list.ApplyFilter(m_searchText);
    m_list.GetSelectedValue(m_selection);
  }
  Layout();
}

// ---- The selected result ------------------------------------------------------------------

bool PoiDlg::CommitSelection(bool mapShortcut) {
  if (m_selection == -1 || !m_pContext) {
    FlashRefusal(m_nameBox, GetStdMsgParms(u"IDS_POILOCATION_12"));
    return false;
  }
  CEKrMapView* view = MapView();
  DestinationRecord& pending = m_pContext->m_pendingDestination;
  if (m_mode == kMapMode && mapShortcut) {
    if (view) {
      view->m_centreLon = pending.Location.longitude;
      view->m_centreLat = pending.Location.latitude;
    }
    return true;
  }
  int32_t x = 0, y = 0;
  double longitude = 0.0, latitude = 0.0;
  m_pPoiDatabase->GetResultPosition(m_selection, x, y);
  if (m_pContext->m_pMapData) m_pContext->m_pMapData->DotToDeg(x, y, longitude, latitude);
  m_pContext->LocatePoint(pending.Location, longitude, latitude, true, false);
  if (!pending.Location.found) pending.Status = GetStdMsgParms(u"IDS_UTILS_MSG4");
  if (view) {
    view->m_centreLon = longitude;
    view->m_centreLat = latitude;
  }
  FillDestination();
  return true;
}

void PoiDlg::FillDestination() {
  DestinationRecord& pending = m_pContext->m_pendingDestination;
  pending.ClearTexts();
  if (m_selection == -1) return;
  pending.Source = u"Poi...";
  m_list.GetSelectedText(pending.Name);
  m_pPoiDatabase->MakePoiPhoneText(m_selection, pending.Comment);
}

// The pending record on the information screen: its Status off the road
// network (no caption), or the result's details.
void PoiDlg::ShowDetails(bool poiDetails) {
  InfoTextDlg info;
  info.m_pRecord = &m_pContext->m_pendingDestination;
  if (poiDetails) {
    info.m_pPoi = m_pPoiDatabase;
    info.m_poiResult = m_selection;
    info.m_pMap = m_pContext->m_pMapData;
    info.m_caption = GetStdMsgParms(u"IDS_POILOCATION_18");
  }
  RunChildScreen(info, false);  // puts the input panel back as it was
}

void PoiDlg::AddToBookAndOpen() {
  if (!m_pContext->m_pendingDestination.Location.found) {
    ShowDetails(false);
    return;
  }
  // The book is read when its screen is made: a write that failed is told and
  // the screen stays.
  if (!AddPendingToAddressBook(*m_pContext, m_hWnd)) return;
  AddressBookDlg book;
  RunChildScreen(book, true);
  CloseScreen();
}

void PoiDlg::OpenMapCursor() {
  MapCursorDlg cursor;
  CBitmap* icon = m_mode == kMapMode && m_selection != -1 ? SelectedCategoryIcon() : nullptr;
  const SIZE size = icon ? BitmapSize(*icon) : SIZE{0, 0};
  if (size.cx > 0 && size.cy > 0) {
    const LocatedPoint& at = m_pContext->m_pendingDestination.Location;
    cursor.m_firstIcon = MapCursorIcon{icon, at.longitude, at.latitude, size.cx / 2, size.cy / 2};
  }
  RunChildScreen(cursor, true);
  CloseScreen();
}

// ---- Commands ---------------------------------------------------------------------------------

void PoiDlg::ChangeMode(int32_t mode) {
  if (m_mode == kListMode && mode != kListMode) m_listInputPanel = IsInputPanelVisible() ? 1 : 0;
  m_mode = mode;
  if (IsInputPanelVisible()) {
    ShowInputPanel(false, m_hWnd);  // the settings change lays the screen out
  } else {
    Layout();
  }
  InvalidateRect(nullptr, FALSE);
}

bool PoiDlg::OnScreenCommand(UINT command) {
  if (!HasDatabase()) return false;  // HOME only
  switch (command) {
    case kCmdToAddressBook:
      if (CommitSelection(true)) AddToBookAndOpen();
      return true;
    case kCmdItem:
      if (CommitSelection(true)) ShowDetails(true);
      return true;
    case kCmdOpenMapCursor:
      if (CommitSelection(true)) OpenMapCursor();
      return true;
    case kCmdPoiSort:
      SortResults();
      return true;
    case kCmdNavigate:
      if (CommitSelection(true) && !CloseWithDestination()) ShowDetails(false);
      return true;
    case kCmdShow:
      if (CommitSelection(true)) ChangeMode(kMapMode);
      return true;
    case kCmdPoiType:
    case kCmdPoiSettings: {
      m_selection = -1;
      const int32_t mode = command == kCmdPoiType ? kTreeMode : kPanelMode;
      if (m_mode != mode) ChangeMode(mode);
      return true;
    }
    case kCmdPoiList:
      RunSearch();
      return true;
    case kCmdSearch:
      ApplySearchText();
      return true;
    default:
      return false;
  }
}
