// The street intersection screen: the step changes, SEARCH, the commit of a
// step into the pending destination (the crossing search and the fit of two
// streets that do not meet), the record, and the commands that use it.
#include <algorithm>

#include "foundation/destination_lists.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/intersections.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/ui/cursor.h"
#include "screens/address/intersection_dlg.h"
#include "screens/address/street_highlight.h"
#include "screens/book/address_book_dlg.h"
#include "screens/book/info_text_dlg.h"
#include "screens/map/map_cursor_dlg.h"

namespace {
// The indices in the map view's m_collections that hold the first and the second street's marked
// links; CommitStep clears both before each commit.
constexpr int kFirstStreetCollection = 1;
constexpr int kSecondStreetCollection = 2;

// Results whose point the screen marks as the crossing (CROSS or UNCROSS):
// the destination stays where it was placed and can be navigated to.
bool ShownAsFound(int result) {
  return result == kStreetsCross || result == kStreetsWithin25m || result == kStreetsWithin100m;
}
// Only these two results count as a found crossing; CommitTwoStreets fits both streets into view
// and flashes a notice for any other result.
bool Exact(int result) { return result == kStreetsCross || result == kStreetsWithin25m; }

// The Status text FillDestination writes for a result that is not exact; any result not listed
// gets the last key.
const WCHAR* StatusKey(int result) {
  switch (result) {
    case kStreetsWithin100m: return u"IDS_STREETCRS_MSG4_2";
    case kStreetsCrossTwice: return u"IDS_STREETCRS_MSG4_3";
    case kStreetsApart: return u"IDS_STREETCRS_MSG4_4";
    default: return u"IDS_STREETCRS_MSG4_5";
  }
}
}  // namespace

// ---- Step changes --------------------------------------------------------------------------

void IntersectionDlg::StorePanelState() { m_savedPanelState = IsInputPanelVisible() ? 1 : 0; }

// The step's wish for the input panel: laid out now when the panel already
// is so, else after the panel's change (its WM_WININICHANGE).
void IntersectionDlg::ApplyPanelState(bool shown) {
  if (IsInputPanelVisible() == shown) {
    Layout();
  } else {
    ShowInputPanel(shown, m_hWnd);
  }
  // The whole client area is repainted without erasing, whether the layout runs now or on the
  // panel's change.
  InvalidateRect(nullptr, FALSE);
}

// A filtered list shows all its items again, keeping the chosen one.
bool IntersectionDlg::RemoveFilter(CNameListBox& list, int32_t& chosen) {
  // An unfiltered list is left alone and false tells the caller that nothing changed.
  if (!list.m_bFiltered) return false;
  // ClearFilter gets the chosen id by pointer; whatever it leaves there becomes the chosen id.
  int32_t value = chosen;
  list.ClearFilter(&value, true);
  chosen = value;
  return true;
}

// CITY drops both street choices. Pressed in step 1 it only lifts a city filter. From steps 2 and
// 3 it saves the current panel state and then applies that same state, so the panel stays as it
// is. From step 4 nothing is saved, so the panel comes back as it was before SHOW hid it.
void IntersectionDlg::CityCommand() {
  m_street1Id = m_street2Id = -1;
  SetStreetButtons();
  if (m_step == 1) {
    if (RemoveFilter(m_cityList, m_cityId)) {
      SetStreetButtons();
      Layout();
    }
    return;
  }
  if (m_step == 2 || m_step == 3) StorePanelState();
  m_step = 1;
  ApplyPanelState(m_savedPanelState != 0);
}

// STREET_1 always drops the second street. Pressed again in step 2 it only lifts the first list's
// filter and refreshes the buttons.
void IntersectionDlg::Street1Command() {
  m_street2Id = -1;
  if (m_step == 2) {
    if (RemoveFilter(m_street1List, m_street1Id)) {
      m_street2Id = -1;
      Layout();
    }
    SetStreetButtons();
    return;
  }
  if (m_cityId < 0) {
    Flash(u"IDS_COMMONMSG05");
    return;
  }
  // Both street lists are refilled only when the city differs from the one m_loadedAreaId says
  // they hold, so returning to step 2 for the same city keeps the lists.
  if (m_cityId != m_loadedAreaId) {
    if (!CityHasStreets(m_cityId)) {
      Flash(u"IDS_COMMONMSG07");
      return;
    }
    m_loadedAreaId = m_cityId;
    CWaitCursor wait;
    // STREET_2 is disabled during the fill; if the city yields no streets, the return below skips
    // SetStreetButtons and the button stays disabled.
    m_btnStreet2.SetEnabled(false);
    m_street1List.FillStreetsOfCity(QueryMap(), static_cast<DWORD>(m_cityId));
    m_street2List.FillStreetsOfCity(QueryMap(), static_cast<DWORD>(m_cityId));
    m_street2Id = -1;  // the second street is chosen on STREET_2
  }
  if (m_street1List.m_nCount <= 0) {
    Flash(u"IDS_COMMONMSG07");
    return;
  }
  if (m_step == 1 || m_step == 3) StorePanelState();
  m_step = 2;
  int32_t value = -1;
  // With no first street chosen, the list's current selection is taken, so a commit works without
  // a click.
  if (m_street1Id < 0 && m_street1List.GetSelectedValue(value)) m_street1Id = value;
  SetStreetButtons();
  ApplyPanelState(m_savedPanelState != 0);
}

// In step 3 a press on a filtered second list only lifts the filter; otherwise step 3 needs both a
// city and a first street.
void IntersectionDlg::Street2Command() {
  if (m_step == 3 && RemoveFilter(m_street2List, m_street2Id)) {
    Layout();
    return;
  }
  if (m_cityId < 0 || m_street1Id < 0) {
    Flash(u"IDS_STREETCRS_MSG3");
    return;
  }
  if (m_step == 1 || m_step == 2) StorePanelState();
  m_step = 3;
  int32_t value = -1;
  if (m_street2Id < 0 && m_street2List.GetSelectedValue(value)) m_street2Id = value;
  ApplyPanelState(m_savedPanelState != 0);
}

// The map step is entered only after a successful commit, with the panel hidden. The panel state
// is not saved from step 4, so a repeated SHOW keeps the state saved before the panel was hidden.
void IntersectionDlg::ShowCommand() {
  if (!CommitStep()) return;
  if (m_step != 4) StorePanelState();
  m_step = 4;
  ApplyPanelState(false);
}

// The text filters only the active step's list. The chosen id follows the filter's selection and
// is -1 when GetSelectedValue yields none. Step 4 filters nothing.
void IntersectionDlg::SearchActiveList() {
  CString text;
  m_search.GetWindowText(text);
  {
    CWaitCursor wait;
    int32_t value = -1;
    if (m_step == 1) {
      m_cityList.ApplyFilter(text);
      m_cityId = m_cityList.GetSelectedValue(value) ? value : -1;
    } else if (m_step == 2) {
      m_street1List.ApplyFilter(text);
      m_street1Id = m_street1List.GetSelectedValue(value) ? value : -1;
    } else if (m_step == 3) {
      m_street2List.ApplyFilter(text);
      m_street2Id = m_street2List.GetSelectedValue(value) ? value : -1;
    }
    SetStreetButtons();
  }
  Layout();
  InvalidateRect(&m_textRect, FALSE);
}

// ---- Commit ------------------------------------------------------------------------------------

void IntersectionDlg::LocatePending(double longitude, double latitude) {
  // LocatePoint places the point in the record's Location; Status gets the standard message only
  // when the point is not found.
  DestinationRecord& record = m_pContext->m_pendingDestination;
  m_pContext->LocatePoint(record.Location, longitude, latitude, true, false);
  if (!record.Location.found) record.Status = GetStdMsgParms(u"IDS_UTILS_MSG4");
}

// Step 4 only recentres the view on the placed destination. Step 3 searches the crossing, step 2
// places the first street and step 1 places the city; the texts are filled after each. A city list
// with no items refuses every commit.
bool IntersectionDlg::CommitStep() {
  CEKrMap* map = QueryMap();
  CEKrMapView* view = MapView();
  if (!m_pContext || !map || !view) return false;
  if (m_cityList.m_nCount <= 0) {
    Flash(u"IDS_STREETCRS_MSG6");
    return false;
  }
  DestinationRecord& record = m_pContext->m_pendingDestination;
  if (m_step == 4) {
    view->m_centreLon = record.Location.longitude;
    view->m_centreLat = record.Location.latitude;
    return true;
  }
  // A street cannot cross itself, so this is refused before the collections are cleared, and the
  // old highlight stays.
  if (m_step == 3 && m_street2Id >= 0 && m_street2Id == m_street1Id) {
    Flash(u"IDS_STREETCRS_MSG4_0", kFlashHoldLong);
    return false;
  }
  MarkedCollections& first = view->m_collections[kFirstStreetCollection];
  MarkedCollections& second = view->m_collections[kSecondStreetCollection];
  // Both highlights are cleared on every commit, so a step that marks nothing, such as step 1,
  // leaves no old streets on the map.
  first.Clear();
  second.Clear();
  if (m_step == 3 && m_street2Id >= 0 && m_street1Id >= 0 && m_cityId >= 0) {
    CommitTwoStreets(*map, first, second);
  } else if (m_step == 2 && m_street1Id >= 0 && m_cityId >= 0) {
    double longitude = 0.0, latitude = 0.0;
    const bool found = map->MarkStreetLinks(static_cast<DWORD>(m_cityId), 0, static_cast<DWORD>(m_street1Id), &first,
                                            longitude, latitude);
    StyleStreetHighlight(first, kStreetHighlightRed);
    ShowStreetHighlight(first);
    // When MarkStreetLinks returns no point, the pending location stays where it was, but the
    // street's texts are still written.
    if (found) LocatePending(longitude, latitude);
  } else if (m_step == 1 && m_cityId >= 0) {
    double longitude = 0.0, latitude = 0.0;
    if (!map->GetCityPosition(static_cast<DWORD>(m_cityId), longitude, latitude)) {
      Flash(u"IDS_STREETCITY_MSG2");
      return false;
    }
    LocatePending(longitude, latitude);
  }
  // This is also reached when the step has no choice yet, for example step 1 with no city:
  // FillDestination then only clears the texts, and the commit still succeeds.
  FillDestination();
  return true;
}

void IntersectionDlg::CommitTwoStreets(CEKrMap& map, MarkedCollections& first, MarkedCollections& second) {
  const DWORD city = static_cast<DWORD>(m_cityId);
  // Each street's links go into its own collection. m_streetPointKnown records whether
  // MarkStreetLinks returned a point, written as longitude then latitude into m_street1Point or
  // m_street2Point.
  m_streetPointKnown[0] =
      map.MarkStreetLinks(city, 0, static_cast<DWORD>(m_street1Id), &first, m_street1Point[0], m_street1Point[1]);
  m_streetPointKnown[1] =
      map.MarkStreetLinks(city, 0, static_cast<DWORD>(m_street2Id), &second, m_street2Point[0], m_street2Point[1]);
  // Without an answer the search writes no point: the destination stays.
  const LocatedPoint& pending = m_pContext->m_pendingDestination.Location;
  double longitude = pending.longitude, latitude = pending.latitude;
  m_crossingResult = map.FindStreetIntersection(first, second, longitude, latitude);
  // LocatePending runs for every result, so a search without an answer places the previous point
  // again.
  LocatePending(longitude, latitude);
  const bool exact = Exact(m_crossingResult);
  if (!exact) FitBothStreets(map, first, second);
  // Exact results and the others are drawn with different highlight arguments (3, 1 against 4, 2):
  // red for the first street, blue for the second.
  StyleStreetHighlight(first, kStreetHighlightRed, exact ? 3 : 4, exact ? 1 : 2);
  StyleStreetHighlight(second, kStreetHighlightBlue, exact ? 3 : 4, exact ? 1 : 2);
  ShowStreetHighlight(first);
  ShowStreetHighlight(second);
  if (!exact) Flash(u"IDS_STREETCRS_MSG4_1", kFlashHoldLong);
}

// Both streets in view: the box of their links; the destination goes to its
// centre unless the streets come within 100 m (the search's point stays).
void IntersectionDlg::FitBothStreets(CEKrMap& map, const MarkedCollections& first, const MarkedCollections& second) {
  const int32_t minX = std::min(first.m_minX, second.m_minX), maxX = std::max(first.m_maxX, second.m_maxX);
  const int32_t minY = std::min(first.m_minY, second.m_minY), maxY = std::max(first.m_maxY, second.m_maxY);
  if (minX > maxX || minY > maxY) return;  // neither street has links here
  double west = 0.0, south = 0.0, east = 0.0, north = 0.0;
  map.DotToDeg(minX, minY, west, south);
  map.DotToDeg(maxX, maxY, east, north);
  CEKrMapView* view = MapView();
  // FindScaleForPoints writes a scale that fits the box to the viewport width into this local
  // copy. The copy is applied only when the destination moves to the box centre, so for
  // kStreetsWithin100m the view keeps its scale.
  uint32_t scale = view->m_scale;
  view->FindScaleForPoints(west, south, east, north, m_mapViewport.right - m_mapViewport.left, scale);
  if (m_crossingResult == kStreetsWithin100m) return;
  // The centre is the plain average, e.g. west 10.0 and east 10.2 give longitude 10.1.
  LocatePending((west + east) / 2.0, (south + north) / 2.0);
  view->m_scale = scale;
}

void IntersectionDlg::FillDestination() {
  DestinationRecord& record = m_pContext->m_pendingDestination;
  record.ClearTexts();
  if (m_cityId < 0) return;
  record.Source = u"Street Intersection";
  m_cityList.GetSelectedText(record.City);
  CEKrMap* map = QueryMap();
  if (m_street1Id < 0 || !map) return;
  CString first;
  map->MakeStreetName(static_cast<DWORD>(m_street1Id), first);
  // With a second street, Street reads second + first: choosing A then B gives "B + A".
  if (m_street2Id >= 0) {
    map->MakeStreetName(static_cast<DWORD>(m_street2Id), record.Street);
    record.Street += u" + ";
  }
  record.Street += first;
  // Only a step-3 result that is not exact writes Status. Results within 100 m keep
  // Location.found; all others clear it, so the point counts as not placed.
  if (m_step == 3 && m_street2Id >= 0 && !Exact(m_crossingResult)) {
    record.Status = GetStdMsgParms(StatusKey(m_crossingResult));
    if (!ShownAsFound(m_crossingResult)) record.Location.found = 0;
  }
}

// ---- Commands ------------------------------------------------------------------------------------

void IntersectionDlg::TakeResult() { m_chosenLocation = m_pContext->m_pendingDestination.Location; }

// The pending record on the information screen; the input panel as it was.
void IntersectionDlg::ShowDetails(const WCHAR* captionKey) {
  InfoTextDlg info;
  info.m_pRecord = &m_pContext->m_pendingDestination;
  if (captionKey) info.m_caption = GetStdMsgParms(captionKey);
  RunChildScreen(info, false);
}

void IntersectionDlg::ToAddressBook() {
  // An unplaced destination is not added; the details screen shows its Status instead.
  if (!m_pContext->m_pendingDestination.Location.found) {
    ShowDetails(nullptr);
    return;
  }
  // The book is read when it is made: the new entry goes in first.
  if (!AddPendingToAddressBook(*m_pContext, m_hWnd)) return;
  AddressBookDlg book;
  RunChildScreen(book, true);
  // After the book closes, m_navigate decides whether the pending location becomes the result;
  // this screen closes either way.
  if (m_navigate) TakeResult();
  CloseScreen();
}

void IntersectionDlg::OpenMapCursor() {
  MapCursorDlg cursor;
  cursor.m_asSearchCentre = m_asSearchCentre;
  // Only the map step hands over its markers, at most two. A marker whose symbol has no bitmap
  // handle passes a null bitmap.
  if (m_step == 4) {
    const std::vector<IntersectionMarker> markers = MapMarkers();
    MapCursorIcon* icons[] = {&cursor.m_firstIcon, &cursor.m_secondIcon};
    for (size_t i = 0; i < markers.size() && i < 2; ++i) {
      const IntersectionMarker& marker = markers[i];
      icons[i]->bitmap = marker.symbol->bitmap.GetSafeHandle() ? &marker.symbol->bitmap : nullptr;
      icons[i]->longitude = marker.longitude;
      icons[i]->latitude = marker.latitude;
      icons[i]->hotX = marker.symbol->anchorX;
      icons[i]->hotY = marker.symbol->anchorY;
    }
  }
  RunChildScreen(cursor, true);
  // The cursor screen's search-centre flag is copied back. A result is taken when it or m_navigate
  // is set, and this screen then closes in every case.
  m_asSearchCentre = cursor.m_asSearchCentre;
  if (m_navigate || m_asSearchCentre) TakeResult();
  CloseScreen();
}

bool IntersectionDlg::OnScreenCommand(UINT command) {
  if (!HasAddressIndex() || !m_pContext) return false;  // HOME alone, handled by the frame
  switch (command) {
    case kCmdCity:
      CityCommand();
      return true;
    case kCmdIntersectionStreet1:
      Street1Command();
      return true;
    case kCmdIntersectionStreet2:
      Street2Command();
      return true;
    case kCmdShow:
      ShowCommand();
      return true;
    case kCmdSearch:
      SearchActiveList();
      return true;
    case kCmdItem:
      // ITEM, TOADDR and MAPCUR all commit first; a refused commit has already flashed its reason,
      // so nothing more is done.
      if (CommitStep()) ShowDetails(u"IDS_COMMONMSG10");
      return true;
    case kCmdToAddressBook:
      if (CommitStep()) ToAddressBook();
      return true;
    case kCmdOpenMapCursor:
      if (CommitStep()) OpenMapCursor();
      return true;
    case kCmdNavigate:
      if (!CommitStep()) return true;
      TakeResult();
      // When closing with the destination fails, the chosen location is reset and the details show
      // the record's Status.
      if (!CloseWithDestination()) {
        m_chosenLocation = LocatedPoint{};
        ShowDetails(nullptr);
      }
      return true;
    case kCmdPoiList: {
      // POI_LIST accepts only a placed point; otherwise the details show why and the screen stays
      // open.
      const bool committed = CommitStep();
      if (committed && m_pContext->m_pendingDestination.Location.found) {
        m_asSearchCentre = 1;
        TakeResult();
        CloseScreen();
      } else {
        ShowDetails(nullptr);
      }
      return true;
    }
    case kCmdCancel:
      // CANCEL clears the search-centre flag, so the opener sees that no centre was chosen.
      m_asSearchCentre = 0;
      CloseScreen();
      return true;
    default:
      return false;
  }
}
