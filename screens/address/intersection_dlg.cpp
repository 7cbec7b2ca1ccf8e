// The street intersection screen: creation, layout by step, the lists' and the
// search edit's notifications, focus and painting.
#include "screens/address/intersection_dlg.h"

#include <algorithm>

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/address_index.h"
#include "map/intersections.h"
#include "map/map_view.h"
#include "map/telling_names.h"
#include "navigation/context/navigation_context.h"

namespace {
// Background fills: kMapFill goes under the map preview, and kNoIndexFill surrounds the message
// shown when the map has no address index. The address box is drawn in kAddressText on
// kAddressFill.
constexpr COLORREF kMapFill = 0xC8FFC8;
constexpr COLORREF kNoIndexFill = 0xE3D3C9;
constexpr COLORREF kAddressFill = 0xFFFFFF;
constexpr COLORREF kAddressText = 0x000000;
}  // namespace

// Starts at step 1 with nothing chosen: every id is -1, there is no crossing answer, and the input
// panel is recorded as shown for the return to a list step.
IntersectionDlg::IntersectionDlg(CWnd* parent)
    : ScreenFrame(parent, kIntersectionTimer),
      m_asSearchCentre(0),
      m_step(1),
      m_cityId(-1),
      m_street1Id(-1),
      m_street2Id(-1),
      m_loadedAreaId(-1),
      m_crossingResult(kStreetsNoAnswer),
      m_street1Point{0.0, 0.0},
      m_street2Point{0.0, 0.0},
      m_savedPanelState(1),
      m_editBusy(0),
      m_textRect{0, 0, 0, 0} {
  // Arrow keys pan the map, and a setting change lays the screen out again.
  m_arrowKeys = ArrowKeys::Pan;
  m_layoutOnSettingChange = true;
}

// Null when no context was set; the callers shown here check for that.
CEKrMap* IntersectionDlg::QueryMap() const { return m_pContext ? m_pContext->m_pMapData : nullptr; }

// An index needs both cities and streets. A map with cities but no streets still counts as having
// none, and DrawScreen then shows the street message.
bool IntersectionDlg::HasAddressIndex() const {
  const CEKrMap* map = QueryMap();
  return map && map->m_cityCount > 0 && map->m_streetCount > 0;
}

// City ids run from 1 to m_cityCount. With 40 cities, the ids 0, -1 and 41 all give false before
// the per-city street count is read.
bool IntersectionDlg::CityHasStreets(int32_t city) const {
  const CEKrMap* map = QueryMap();
  if (!map || city < 1 || static_cast<DWORD>(city) > map->m_cityCount) return false;
  return quen::IdValue(map->m_streetsPerCity, static_cast<DWORD>(city)) > 0;
}

// Step 4, the map, has no list, so callers treat null as the map step.
CNameListBox* IntersectionDlg::ActiveList() {
  switch (m_step) {
    case 1: return &m_cityList;
    case 2: return &m_street1List;
    case 3: return &m_street2List;
    default: return nullptr;
  }
}

// Refusals flash in the address box with the standard message for the key.
void IntersectionDlg::Flash(const WCHAR* key, DWORD hold) { FlashRefusal(m_textRect, GetStdMsgParms(key), hold); }

// ---- Creation ------------------------------------------------------------------------------

void IntersectionDlg::CreateControls() {
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  // Without an index only HOME is made, and LayoutControls and DrawScreen take the same early way
  // out.
  if (!HasAddressIndex()) {
    m_timerId = 0;  // only HOME and the message: nothing to tick
    return;
  }
  MakeTextButton(m_btnCity, u"CITY", kCmdCity);
  MakeTextButton(m_btnStreet1, u"STREET_1", kCmdIntersectionStreet1);
  MakeTextButton(m_btnStreet2, u"STREET_2", kCmdIntersectionStreet2);
  MakeTextButton(m_btnShow, u"SHOW", kCmdShow);
  MakeTextButton(m_btnNavigate, u"NAVIGATE", kCmdNavigate);
  MakeTextButton(m_btnPoiList, u"POI_LIST", kCmdPoiList);
  MakeTextButton(m_btnCancel, u"CANCEL", kCmdCancel);
  MakeImageButton(m_btnSearch, u"SEARCH", kCmdSearch);
  MakeImageButton(m_btnItem, u"ITEM", kCmdItem);
  MakeImageButton(m_btnMapCursor, u"MAPCUR", kCmdOpenMapCursor);
  MakeImageButton(m_btnToAddr, u"TOADDR", kCmdToAddressBook);
  MakeImageButton(m_btnZoomIn, u"ZOOMIN", kCmdZoomIn);
  MakeImageButton(m_btnZoomOut, u"ZOOMOUT", kCmdZoomOut);
  // The chooser of a search centre ends with POI_LIST or CANCEL.
  (m_asSearchCentre ? m_btnNavigate : m_btnPoiList).ShowWindow(SW_HIDE);
  (m_asSearchCentre ? m_btnHome : m_btnCancel).ShowWindow(SW_HIDE);
  // Adding to the address book is refused while choosing a search centre. STREET_2 waits for a
  // first street, which SetStreetButtons checks.
  m_btnToAddr.SetEnabled(!m_asSearchCentre);
  m_btnStreet2.SetEnabled(false);

  // A placeholder size only: LayoutControls repositions every list.
  const RECT start{0, 0, 128, 128};
  m_cityList.Create(this, start, kCtlFirstList, kMsgFirstList, kNameListAnsi);
  m_street1List.Create(this, start, kCtlFirstField, kMsgIntersectionFirst, kNameListStreets);
  m_street2List.Create(this, start, kCtlSecondField, kMsgIntersectionSecond, kNameListStreets);
  m_search.Create(this, kMsgSearchEdit, kCtlSearchEdit, true);
  LoadSymbol(m_flag, u"FLAG");
  LoadSymbol(m_citySymbol, u"CITY");
  LoadSymbol(m_street, u"STREET");
  LoadSymbol(m_cross, u"CROSS");
  LoadSymbol(m_uncross, u"UNCROSS");
  LoadSymbol(m_pin, u"PIN");
  // The fill selects the first city, whose notification chooses it.
  m_cityList.FillAllCities(QueryMap());
  m_cityList.SelectIndex(0);
  // Sets STREET_1 and STREET_2 from whatever m_cityId and m_street1Id hold after the fill.
  SetStreetButtons();
}

// ---- Layout ----------------------------------------------------------------------------------

void IntersectionDlg::LayoutControls() {
  // HOME is placed before the index check, since it exists in both cases.
  PlaceBottomRight(m_btnHome);
  if (!HasAddressIndex()) return;
  const int S = GetSizeUnit();
  const LONG L = m_clientRect.left, T = m_clientRect.top, R = m_clientRect.right, B = m_clientRect.bottom;
  // The address box is the second row, from S to 2S, and it doubles as the strip where refusals
  // flash.
  m_textRect = RECT{L, S, R - S, 2 * S};
  m_flashStrip = m_textRect;
  // Centres a button between L + S and R. With L 0, S 20, R 240 and width 80 it goes to 90,
  // spanning 90 to 170 around the midpoint 130.
  auto middle = [&](const CStdButton& b) { return static_cast<int>((L + S + R - b.m_nWidth) / 2); };
  m_btnCity.MoveTo(L + S, T);
  m_btnStreet1.MoveTo(middle(m_btnStreet1), T);
  m_btnStreet2.MoveTo(R - m_btnStreet2.m_nWidth, T);
  m_btnShow.MoveTo(L + S, B - m_btnShow.m_nHeight);
  // NAVIGATE and POI_LIST share a place, and CreateControls hid one of them.
  m_btnNavigate.MoveTo(middle(m_btnNavigate), B - m_btnNavigate.m_nHeight);
  m_btnPoiList.MoveTo(middle(m_btnPoiList), B - m_btnPoiList.m_nHeight);
  PlaceBottomRight(m_btnCancel);
  m_btnSearch.MoveTo(R - m_btnSearch.m_nWidth, B - 2 * S);
  m_btnItem.MoveTo(0, 0);
  m_btnMapCursor.MoveTo(R - S, T + S);
  m_btnToAddr.MoveTo(0, B - S);
  m_btnZoomIn.MoveTo(0, 2 * S);
  m_btnZoomOut.MoveTo(0, B - 2 * S);

  const bool panelShown = IsInputPanelVisible();
  // Lists start below the buttons and the address box, at T + 2S. With the input panel up they
  // stop at B - 2S, leaving the search row free.
  const RECT lists{L, T + 2 * S, R, panelShown ? B - 2 * S : B - S};
  for (CNameListBox* list : {&m_cityList, &m_street1List, &m_street2List}) list->Reposition(lists);

  RECT cityRect{};
  m_cityList.GetWindowRect(&cityRect);
  // The map preview takes the lists' height on list steps and grows on step 4. With T 0, B 320 and
  // S 20 it is 260 high, running from 40 to 300.
  const LONG height = m_step == 4 ? B - T - 3 * S : cityRect.bottom - cityRect.top;
  ApplyMapViewport(RECT{L, 2 * S, R, 2 * S + height}, 0.0);
  if (CEKrMapView* view = MapView()) view->m_northArrow.centreX = 3 * S / 2;

  // Only the current step's list is visible. On step 4 all three lists hide and the zoom buttons
  // show instead.
  CNameListBox* active = ActiveList();
  for (CNameListBox* list : {&m_cityList, &m_street1List, &m_street2List})
    list->ShowWindow(list == active ? SW_SHOW : SW_HIDE);
  m_search.MoveWindow(L, B - 2 * S, R - m_btnSearch.m_nWidth - L, S);
  // The search edit and SEARCH show only on a list step with the input panel up.
  const bool editShown = active && panelShown;
  m_search.ShowWindow(editShown ? SW_SHOW : SW_HIDE);
  m_btnSearch.ShowWindow(editShown ? SW_SHOW : SW_HIDE);
  m_btnZoomIn.ShowWindow(active ? SW_HIDE : SW_SHOW);
  m_btnZoomOut.ShowWindow(active ? SW_HIDE : SW_SHOW);

  SetStreetButtons();
  // Each step frames its own button: CITY on step 1, STREET_1 on 2, STREET_2 on 3 and SHOW on 4. A
  // frame is changed only where it differs.
  const std::pair<CStdButton*, int32_t> frames[] = {
      {&m_btnCity, 1}, {&m_btnStreet1, 2}, {&m_btnStreet2, 3}, {&m_btnShow, 4}};
  for (const auto& [button, step] : frames)
    if (button->m_bFocusFrame != (m_step == step)) button->SetFocusFrame(m_step == step);
  // SEARCH is framed while the active list is filtered.
  if (active && m_btnSearch.m_bFocusFrame != active->m_bFiltered) m_btnSearch.SetFocusFrame(active->m_bFiltered);
  // A layout that happens during a prefix search keeps the typed text; otherwise the edit is
  // emptied.
  if (!m_editBusy) ClearSearchQuietly();
  TakeFocus();
}

// STREET_1 needs a city with streets, STREET_2 a first street.
void IntersectionDlg::SetStreetButtons() {
  // A city without streets disables STREET_1 even if a street id is left over, while STREET_2
  // follows m_street1Id alone.
  const bool street1 = CityHasStreets(m_cityId), street2 = m_street1Id >= 0;
  if (m_btnStreet1.m_bEnabled != street1) m_btnStreet1.SetEnabled(street1);
  if (m_btnStreet2.m_bEnabled != street2) m_btnStreet2.SetEnabled(street2);
}

void IntersectionDlg::ClearSearchQuietly() {
  // Nothing is done before the edit exists or when it is already empty.
  if (!m_search.m_hWnd || m_search.GetWindowTextLength() == 0) return;
  m_search.SetTextQuietly(CString());
}

void IntersectionDlg::TakeFocus() {
  if (!m_hWnd) return;
  // Until all lists and the edit exist, the base class decides. This is the case without an index,
  // where CreateControls makes none of them.
  if (!m_cityList.m_hWnd || !m_street1List.m_hWnd || !m_street2List.m_hWnd || !m_search.m_hWnd) {
    ScreenFrame::TakeFocus();
    return;
  }
  CWnd* target = this;
  // Order of preference: the visible search edit when the panel is up, else the active list, else
  // the screen itself on step 4.
  if (IsInputPanelVisible() && m_search.IsWindowVisible()) {
    target = &m_search;
  } else if (CNameListBox* list = ActiveList()) {
    target = list;
  }
  if (CWnd::GetFocus() != target) target->SetFocus();
}

// ---- Notifications -----------------------------------------------------------------------

void IntersectionDlg::AfterChoice() {
  // Shared tail of each list notification. The street buttons follow the new ids, the search edit
  // empties unless the change came from typing, and only the address box is repainted.
  SetStreetButtons();
  if (!m_editBusy) ClearSearchQuietly();
  if (m_hWnd) InvalidateRect(&m_textRect, FALSE);
  TakeFocus();
}

LRESULT IntersectionDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Notifications are handled only once m_state reaches 1 and an index exists. Every message,
  // handled or not, still goes on to ScreenFrame.
  const bool live = m_state >= 1 && HasAddressIndex();
  int32_t value = -1;
  if (live && message == kMsgFirstList) {
    // A new city clears both streets and a new first street clears the second, so a later id never
    // outlives the choice it depends on. An empty list or no selected value leaves the id at -1.
    m_street2Id = m_street1Id = m_cityId = -1;
    if (m_cityList.m_nCount > 0 && m_cityList.GetSelectedValue(value)) m_cityId = value;
    AfterChoice();
  } else if (live && message == kMsgIntersectionFirst) {
    m_street2Id = m_street1Id = -1;
    if (m_street1List.m_nCount > 0 && m_street1List.GetSelectedValue(value)) m_street1Id = value;
    AfterChoice();
  } else if (live && message == kMsgIntersectionSecond) {
    m_street2Id = -1;
    if (m_street2List.m_nCount > 0 && m_street2List.GetSelectedValue(value)) m_street2Id = value;
    AfterChoice();
  } else if (live && message == kMsgSearchEdit && m_state == 2) {
    if (CNameListBox* list = ActiveList()) {
      CString text;
      m_search.GetWindowText(text);
      // While this is set, AfterChoice and LayoutControls leave the edit's text alone, so a list
      // notification caused by SelectPrefix does not wipe what is being typed.
      m_editBusy = 1;
      list->SelectPrefix(text);
      m_editBusy = 0;
      InvalidateRect(&m_textRect, FALSE);
      TakeFocus();
    }
  }
  return ScreenFrame::WindowProc(message, wParam, lParam);
}

// ---- Painting -----------------------------------------------------------------------------

CString IntersectionDlg::AddressText(AddressLine* line) const {
  // Both streets read "second + first, city", one street reads "first, city", a city alone is just
  // its name, and no city gives an empty text.
  CString text;
  // The line is reset first, so callers get an empty one where no street is named.
  if (line) *line = AddressLine{};
  if (m_cityId < 0) return text;
  CString city;
  m_cityList.GetSelectedText(city);
  CEKrMap* map = QueryMap();
  if (m_street1Id >= 0 && map) {
    CString first;
    map->MakeStreetName(static_cast<DWORD>(m_street1Id), first);
    if (m_street2Id >= 0) {
      map->MakeStreetName(static_cast<DWORD>(m_street2Id), text);
      text += u" + ";
    }
    text += first;
    if (line) {
      *line = AddressLine{0, text.GetLength(), text.GetLength() + 2 + city.GetLength()};
      quen::TellRowApart(map, text.str(), city.str(), false, *line);
    }
    text += u", ";
  }
  text += city;
  return text;
}

// Empty without a context. CITY, STREET, CROSS and UNCROSS all stand at the pending destination.
std::vector<IntersectionMarker> IntersectionDlg::MapMarkers() {
  std::vector<IntersectionMarker> markers;
  if (!m_pContext) return markers;
  const LocatedPoint& at = m_pContext->m_pendingDestination.Location;
  auto atDestination = [&](ScreenSymbol& symbol, const WCHAR* key) {
    markers.push_back(IntersectionMarker{&symbol, key, at.longitude, at.latitude});
  };
  // With no second street the marker follows the deepest choice made. kStreetsNoAnswer and any
  // result not listed here fall through to the PINs.
  if (m_street2Id < 0) {
    if (m_street1Id >= 0) {
      atDestination(m_street, u"STREET");
    } else if (m_cityId >= 0) {
      atDestination(m_citySymbol, u"CITY");
    }
  } else if (m_crossingResult == kStreetsCross) {
    atDestination(m_cross, u"CROSS");
  } else if (m_crossingResult == kStreetsWithin25m || m_crossingResult == kStreetsWithin100m) {
    atDestination(m_uncross, u"UNCROSS");
  } else {
    // A street without links in the city has no point, so it gets no PIN.
    if (m_streetPointKnown[0])
      markers.push_back(IntersectionMarker{&m_pin, u"PIN", m_street1Point[0], m_street1Point[1]});
    if (m_streetPointKnown[1])
      markers.push_back(IntersectionMarker{&m_pin, u"PIN", m_street2Point[0], m_street2Point[1]});
  }
  return markers;
}

void IntersectionDlg::DrawScreen(CDC* dc) {
  const CEKrMap* map = QueryMap();
  if (!HasAddressIndex()) {
    // Without an index the screen is only a message: one when there is no map or no cities,
    // another when cities exist but streets do not.
    const bool noCities = !map || map->m_cityCount == 0;
    RECT box = m_clientRect;
    DrawTextBox(GetStdMsgParms(noCities ? u"IDS_USUADDRESS_MSG6" : u"IDS_STREETZIP_MSG6"), &box, DT_CENTER, dc, false,
                kNoIndexFill, kScreenTextYellow, kNoIndexFill, kApplicationFontKind);
    return;
  }
  // The fill goes down first and the map preview is drawn over it.
  dc->FillSolidRect(&m_clientRect, kMapFill);
  DrawMapPreview(dc);
  CEKrMapView* view = MapView();
  // Markers, and the FLAG at the pending start, are drawn only on the map step, over the preview.
  if (m_step == 4 && m_pContext) {
    for (const IntersectionMarker& marker : MapMarkers())
      marker.symbol->Draw(dc, view, marker.longitude, marker.latitude);
    m_flag.Draw(dc, view, m_pContext->m_pendingStart.longitude, m_pContext->m_pendingStart.latitude);
  }
  // A title too long for its box gives way in its streets: the city stays.
  AddressLine line;
  const CString title = AddressText(&line);
  DrawCenteredTextBox(title, m_textRect, dc, kAddressFill, kAddressText, DT_CENTER | DT_SINGLELINE | DT_VCENTER, true,
                      line);
}

void IntersectionDlg::OnScreenDestroy() {
  // The highlights leave the shared map view.
  if (CEKrMapView* view = MapView()) {
    // Collection 1 holds the first street's links and collection 2 the second's.
    view->m_collections[1].Clear();
    view->m_collections[2].Clear();
  }
}
