// The address screens' controls, layout, painting, list and edit
// notifications, step changes and commands. The commit of a step and the
// destination record are in address_commit.cpp.
#include "screens/address/address_search_dlg.h"

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/address_index.h"
#include "map/ekr_map.h"
#include "map/map_view.h"
#include "map/marked_collections.h"
#include "navigation/context/navigation_context.h"
#include "platform/ui/cursor.h"
#include "screens/address/street_highlight.h"
#include "screens/map/map_cursor_dlg.h"

namespace {
// COLORREF values as the Windows GDI reads them: kMapFill backs the map area, the no-index pair
// colours the missing-data message, the address pair the title and house-range boxes.
constexpr COLORREF kMapFill = 0xC8FFC8;
constexpr COLORREF kNoIndexFill = 0xE3D3C9;
constexpr COLORREF kNoIndexText = 0x00FFFF;
constexpr COLORREF kAddressFill = 0xFFFFFF;
constexpr COLORREF kAddressText = 0x000000;
// A single centred line: a long title does not wrap.
constexpr UINT kAddressFormat = DT_CENTER | DT_SINGLELINE | DT_VCENTER;

// Both setters are called only when the state would change, so UpdateButtonStates and
// LayoutControls may run them on every pass.
void SetEnabledState(CStdButton& button, bool enabled) {
  if (button.m_bEnabled != enabled) button.SetEnabled(enabled);
}
void SetFrameState(CStdButton& button, bool frame) {
  if (button.m_bFocusFrame != frame) button.SetFocusFrame(frame);
}
}  // namespace

// Every id starts at -1, meaning nothing chosen; the screen opens in step 1 (the first list), and
// a saved panel state of 1 means the input panel is shown when the list steps are returned to.
AddressSearchDlg::AddressSearchDlg(CWnd* parent, const AddressScreenKind& kind)
    : DestinationScreen(parent, kind.timerId),
      m_asSearchCentre(0),
      m_step(1),
      m_streetId(-1),
      m_cityId(-1),
      m_zipId(-1),
      m_loadedStreetId(-1),
      m_loadedAreaId(-1),
      m_houseFrom(-1),
      m_houseTo(-1),
      m_savedPanelState(1),
      m_textRect{0, 0, 0, 0},
      m_editBusy(0),
      m_lastRefusal(nullptr),
      m_kind(kind) {
  m_arrowKeys = ArrowKeys::Pan;
  m_layoutOnSettingChange = true;
}

AddressSearchDlg::~AddressSearchDlg() = default;

CEKrMap* AddressSearchDlg::Map() const { return m_pContext ? m_pContext->m_pMapData : nullptr; }

MarkedCollections* AddressSearchDlg::StreetCollection() const {
  CEKrMapView* view = MapView();
  return view ? &view->m_collections[kStreetCollection] : nullptr;
}

// True only when streets and the kind's area type (zips or cities) both have entries; without it
// the screen builds only HOME and draws a message.
bool AddressSearchDlg::HasAddressIndex() const {
  const CEKrMap* map = Map();
  return map && map->m_streetCount > 0 && (m_kind.zips ? map->m_zipCount : map->m_cityCount) > 0;
}

// Ids below 1 never have areas, so -1 (nothing chosen) gives false without asking the map.
bool AddressSearchDlg::StreetHasAreas(int32_t street) const {
  CEKrMap* map = Map();
  return map && street > 0 && map->StreetHasCityOrZip(!m_kind.zips, m_kind.zips, static_cast<DWORD>(street));
}

bool AddressSearchDlg::AreaHasStreets(int32_t area) const {
  const CEKrMap* map = Map();
  if (!map) return false;
  const DWORD count = m_kind.zips ? map->m_zipCount : map->m_cityCount;
  // Example: with 50 cities, ids 0 and 51 are refused before the per-area street count is read.
  if (area < 1 || static_cast<DWORD>(area) > count) return false;
  return quen::IdValue(m_kind.zips ? map->m_streetsPerZip : map->m_streetsPerCity, static_cast<DWORD>(area)) > 0;
}

CString AddressSearchDlg::AreaName(int32_t area) const {
  CString name;
  CEKrMap* map = Map();
  if (!map || area < 1) return name;
  if (m_kind.zips) {
    map->GetZipName(static_cast<DWORD>(area), name);
  } else {
    map->GetCityName(static_cast<DWORD>(area), name);
  }
  return name;
}

// ---- Creation and layout ----------------------------------------------------------------

void AddressSearchDlg::CreateControls() {
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  // The remaining controls are never created here, so UpdateButtonStates, which tests m_btnShow's
  // window, and the other index checks keep away from them.
  if (!HasAddressIndex()) {
    m_timerId = 0;  // HOME and the message only: nothing ticks
    return;
  }
  const uint16_t areaCommand = m_kind.zips ? kCmdZipCode : kCmdCity;
  MakeTextButton(m_btnStreet, u"STREET", kCmdStreet);
  MakeTextButton(m_btnArea, m_kind.zips ? u"ZIP_CODE" : u"CITY", areaCommand);
  MakeTextButton(m_btnHouse, u"HOUSE", kCmdHouse);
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
  OfferChooserButtons(m_asSearchCentre != 0, m_btnNavigate, m_btnHome, m_btnPoiList, m_btnCancel, &m_btnToAddr);
  CEKrMap* map = Map();
  // A placeholder: LayoutControls moves both lists to their real place.
  const RECT start{0, 0, 128, 128};
  m_streetList.Create(this, start, kCtlSecondList, kMsgSecondList, kNameListStreets);
  m_areaList.Create(this, start, kCtlFirstList, kMsgFirstList, kNameListAnsi);
  // Only the first list is filled now; the second is filled in GoToSecondStep for the chosen first
  // item.
  if (m_kind.areaFirst) {
    if (m_kind.zips) {
      m_areaList.FillAllZips(map);
    } else {
      m_areaList.FillAllCities(map);
    }
  } else {
    m_streetList.FillAllStreets(map);
  }
  m_search.Create(this, kMsgSearchEdit, kCtlSearchEdit, true);
  // Enter in the edit goes through EnterHouseNumber, which acts only in the house step.
  m_search.onEnter = [this] { return EnterHouseNumber(); };
  LoadSymbol(m_flag, u"FLAG");
  if (m_kind.areaFirst) LoadSymbol(m_areaSymbol, m_kind.zips ? u"ZIP" : u"CITY");
  LoadSymbol(m_streetSymbol, u"STREET");
  LoadSymbol(m_houseSymbol, u"HOUSE");
  FirstList().SelectIndex(0);  // the list tells its first item: chosen at once
  UpdateButtonStates();
}

void AddressSearchDlg::LayoutControls() {
  PlaceBottomRight(m_btnHome);
  if (!HasAddressIndex()) return;
  // The grid is in size units S. Example with S 40 and client 0,0,480,400: title strip 40..80, top
  // buttons at 0, lists from 80 to 360, or to 320 when the input panel is shown so the edit and
  // search button fit at 320..360.
  const int S = GetSizeUnit();
  const LONG L = m_clientRect.left, T = m_clientRect.top, R = m_clientRect.right, B = m_clientRect.bottom;
  m_textRect = RECT{L, S, R - S, 2 * S};
  m_flashStrip = m_textRect;
  // Centres a button in the span L+S..R; example L 0, S 40, R 480 and width 120 gives x 200.
  auto centred = [&](const CStdButton& b) { return static_cast<int>((L + S + R - b.m_nWidth) / 2); };
  FirstButton().MoveTo(L + S, T);
  SecondButton().MoveTo(centred(SecondButton()), T);
  m_btnHouse.MoveTo(R - m_btnHouse.m_nWidth, T);
  m_btnShow.MoveTo(L + S, B - m_btnShow.m_nHeight);
  m_btnNavigate.MoveTo(centred(m_btnNavigate), B - m_btnNavigate.m_nHeight);
  m_btnPoiList.MoveTo(centred(m_btnPoiList), B - m_btnPoiList.m_nHeight);
  PlaceBottomRight(m_btnCancel);
  m_btnSearch.MoveTo(R - m_btnSearch.m_nWidth, B - 2 * S);
  m_btnItem.MoveTo(0, 0);
  m_btnMapCursor.MoveTo(R - S, T + S);
  m_btnToAddr.MoveTo(0, B - S);
  m_btnZoomIn.MoveTo(0, 2 * S);
  m_btnZoomOut.MoveTo(0, B - 2 * S);

  const bool panelShown = IsInputPanelVisible();
  const RECT listRect{L, T + 2 * S, R, panelShown ? B - 2 * S : B - S};
  m_streetList.Reposition(listRect);
  m_areaList.Reposition(listRect);

  const bool listStep = m_step == 1 || m_step == 2;
  RECT shown{};
  m_streetList.GetWindowRect(&shown);
  // In list steps the map viewport is as tall as the lists, lying behind them; in the house and
  // map steps it takes the client height less 3 S.
  const LONG height = listStep ? shown.bottom - shown.top : B - T - 3 * S;
  ApplyMapViewport(RECT{L, 2 * S, R, 2 * S + height}, 0.0);
  if (CEKrMapView* view = MapView()) view->m_northArrow.centreX = 3 * S / 2;

  m_btnZoomIn.ShowWindow(m_step == 4 ? SW_SHOW : SW_HIDE);
  m_btnZoomOut.ShowWindow(m_step == 4 ? SW_SHOW : SW_HIDE);
  // Both lists are hidden, then only the active one is shown in a list step.
  m_streetList.ShowWindow(SW_HIDE);
  m_areaList.ShowWindow(SW_HIDE);
  if (listStep) ActiveList().ShowWindow(SW_SHOW);
  if (m_step != 4) {
    // In list steps the edit stops short of the search button at the right.
    const LONG width = listStep ? R - m_btnSearch.m_nWidth - L : R - L;
    m_search.MoveWindow(L, B - 2 * S, width, S);
  }
  m_search.ShowWindow(m_step != 4 && panelShown ? SW_SHOW : SW_HIDE);
  m_btnSearch.ShowWindow(listStep && panelShown ? SW_SHOW : SW_HIDE);

  UpdateButtonStates();
  SetFrameState(FirstButton(), m_step == 1);
  SetFrameState(SecondButton(), m_step == 2);
  SetFrameState(m_btnHouse, m_step == 3);
  SetFrameState(m_btnShow, m_step == 4);
  if (listStep) SetFrameState(m_btnSearch, ActiveList().m_bFiltered);
  if (!m_editBusy) m_search.SetTextQuietly(CString());  // unless the edit is what changed
  TakeFocus();
}

// Area-first screens gate only HOUSE (needs a street) and STREET (needs an area with streets);
// street-first screens gate every destination button on an area being chosen, and CITY or ZIP on
// the street having areas.
void AddressSearchDlg::UpdateButtonStates() {
  if (!HasAddressIndex() || !m_btnShow.m_hWnd) return;
  if (m_kind.areaFirst) {
    SetEnabledState(m_btnHouse, m_streetId >= 0);
    SetEnabledState(m_btnStreet, AreaHasStreets(AreaId()));
    return;
  }
  const bool chosen = AreaId() >= 0;
  for (CStdButton* b : {&m_btnShow, &m_btnItem, &m_btnMapCursor, &m_btnToAddr, &m_btnNavigate, &m_btnPoiList,
                        &m_btnHouse})
    SetEnabledState(*b, chosen);
  SetEnabledState(m_btnArea, StreetHasAreas(m_streetId));
}

void AddressSearchDlg::TakeFocus() {
  if (!m_hWnd || !m_search.m_hWnd || !m_streetList.m_hWnd || !m_areaList.m_hWnd) return;
  CWnd* target = this;
  // The edit wins while the panel and edit are shown, then the active list in a list step, else
  // the screen itself; SetFocus is called only when the focus must move.
  if (IsInputPanelVisible() && m_search.IsWindowVisible()) {
    target = &m_search;
  } else if (m_step == 1 || m_step == 2) {
    target = &ActiveList();
  }
  if (CWnd::GetFocus() != target) target->SetFocus();
}

// ---- Painting and the timer --------------------------------------------------------------

void AddressSearchDlg::DrawScreen(CDC* dc) {
  const CEKrMap* map = Map();
  if (!HasAddressIndex()) {
    // The list that is missing first: streets, cities or zips.
    const bool noStreets = !map || map->m_streetCount == 0;
    const WCHAR* streetsKey = u"IDS_STREETZIP_MSG6";
    const WCHAR* areasKey = m_kind.zips ? u"IDS_ZIPSTREET_MSG6" : u"IDS_USUADDRESS_MSG6";
    const bool noAreas = !map || (m_kind.zips ? map->m_zipCount : map->m_cityCount) == 0;
    // Area-first screens report a missing area list before streets, street-first screens the
    // reverse. Example: a street-first zip screen with streets but no zips shows
    // IDS_ZIPSTREET_MSG6.
    const WCHAR* key = m_kind.areaFirst ? (noAreas ? areasKey : streetsKey) : (noStreets ? streetsKey : areasKey);
    RECT box = m_clientRect;
    DrawTextBox(GetStdMsgParms(key), &box, DT_CENTER, dc, false, kNoIndexFill, kNoIndexText, kNoIndexFill,
                kApplicationFontKind);
    return;
  }
  // Painted back to front: fill, map, the map-step marker, the start flag from the house step on,
  // then the title and, in the house step, the range box over the map.
  dc->FillSolidRect(&m_clientRect, kMapFill);
  DrawMapPreview(dc);
  CEKrMapView* view = MapView();
  if (m_pContext) {
    if (m_step == 4) {
      const LocatedPoint& at = m_pContext->m_pendingDestination.Location;
      if (ScreenSymbol* marker = MapMarker()) marker->Draw(dc, view, at.longitude, at.latitude);
    }
    if (m_step >= 3) m_flag.Draw(dc, view, m_pContext->m_pendingStart.longitude, m_pContext->m_pendingStart.latitude);
  }
  // A title too long for its box gives way in its street: the area stays.
  AddressLine line;
  const CString title = AddressText(&line);
  DrawCenteredTextBox(title, m_textRect, dc, kAddressFill, kAddressText, kAddressFormat, true, line);
  if (m_step == 3) {
    const int S = GetSizeUnit();
    const RECT box{m_clientRect.left, m_clientRect.top + 2 * S, m_clientRect.right, m_clientRect.top + 3 * S};
    CString range;
    // Example: with a range of 1 to 99 the box reads the message text followed by #1 -> #99.
    range.Format(u"%s #%d -> #%d", GetStdMsgParms(u"IDS_COMMONMSG09"), m_houseFrom, m_houseTo);
    DrawCenteredTextBox(range, box, dc, kAddressFill, kAddressText, kAddressFormat, true);
  }
}

// The marker of the destination in the map step: the house, else the street,
// else (area-first screens) the area.
ScreenSymbol* AddressSearchDlg::MapMarker() {
  if (!m_houseText.IsEmpty()) return &m_houseSymbol;
  // Street-first screens need the area as well as the street, so a street alone gives no marker;
  // example: street chosen, area -1 and no house gives null.
  if (m_kind.areaFirst ? m_streetId >= 0 : AreaId() >= 0) return &m_streetSymbol;
  if (m_kind.areaFirst && AreaId() >= 0) return &m_areaSymbol;
  return nullptr;
}

void AddressSearchDlg::OnScreenTimer() {
  // The map shows in the house and map steps; the lists cover it otherwise.
  if (m_pContext && m_pContext->OnMapTimer() && (m_step == 3 || m_step == 4)) InvalidateRect(nullptr, FALSE);
}

// ---- Notifications -------------------------------------------------------------------------

LRESULT AddressSearchDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // List and edit notifications are handled only once m_state is at least 1 (edit changes need 2)
  // and an index exists; every message still reaches ScreenFrame.
  if (m_state >= 1 && HasAddressIndex()) {
    if (message == kMsgSecondList) OnStreetListChange();
    if (message == kMsgFirstList) OnAreaListChange();
    if (message == kMsgSearchEdit && m_state == 2) OnSearchChange();
  }
  return ScreenFrame::WindowProc(message, wParam, lParam);
}

void AddressSearchDlg::OnStreetListChange() {
  if (!m_kind.areaFirst) AreaRef() = -1;  // another street: its areas are to be chosen again
  m_streetId = -1;
  m_houseText.Empty();
  int32_t value = -1;
  // m_streetId stays -1 when the list is empty or reports no selection.
  if (m_streetList.m_nCount > 0 && m_streetList.GetSelectedValue(value)) m_streetId = value;
  AfterNotification();
}

void AddressSearchDlg::OnAreaListChange() {
  if (m_kind.areaFirst) m_streetId = -1;  // another area: its streets are to be chosen again
  AreaRef() = -1;
  m_houseText.Empty();
  int32_t value = -1;
  if (m_areaList.m_nCount > 0 && m_areaList.GetSelectedValue(value)) AreaRef() = value;
  AfterNotification();
}

// Shared tail of both list notifications: buttons, edit, title strip and focus follow the new
// choice.
void AddressSearchDlg::AfterNotification() {
  UpdateButtonStates();
  if (!m_editBusy) m_search.SetTextQuietly(CString());  // unless the edit is what changed
  if (m_hWnd) InvalidateRect(&m_textRect, FALSE);
  TakeFocus();
}

// A typed text selects the first name it begins (the list's own notification
// then changes the choice).
void AddressSearchDlg::OnSearchChange() {
  if (m_step != 1 && m_step != 2) return;
  // Held at 1 while SelectPrefix runs, so a list notification raised during it keeps the typed
  // text in the edit.
  m_editBusy = 1;
  CString text;
  m_search.GetWindowText(text);
  ActiveList().SelectPrefix(text);
  m_editBusy = 0;
  InvalidateRect(&m_textRect, FALSE);
  TakeFocus();
}

// ---- Step changes --------------------------------------------------------------------------

void AddressSearchDlg::Refuse(const WCHAR* key) {
  // The key is kept, then shown as a flash over the title strip.
  m_lastRefusal = key;
  FlashRefusal(m_textRect, GetStdMsgParms(key));
}

// Saved only when a list step is left, so coming back to a list step restores the panel as the
// user had it.
void AddressSearchDlg::StorePanelState() { m_savedPanelState = IsInputPanelVisible() ? 1 : 0; }

void AddressSearchDlg::ApplyPanelWish(bool shown) {
  // With no change of visibility the screen is laid out here; otherwise showing or hiding the
  // panel triggers the layout.
  if (IsInputPanelVisible() == shown) {
    Layout();
  } else {
    ShowInputPanel(shown, m_hWnd);  // the settings change lays the screen out
  }
  if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

void AddressSearchDlg::GoToFirstStep() {
  SecondId() = -1;
  m_houseText.Empty();
  if (m_step != 1) {
    // Only leaving step 2 saves the panel state: steps 3 and 4 force it, so their state is not
    // saved.
    if (m_step == 2) StorePanelState();
    m_step = 1;
    ApplyPanelWish(m_savedPanelState != 0);
  } else if (FirstList().m_bFiltered) {
    // Pressing the first step's button while in it clears the list's filter and lays out again.
    FirstList().ClearFilter(&FirstId(), true);
    Layout();
  }
}

void AddressSearchDlg::GoToSecondStep() {
  m_houseText.Empty();
  if (m_step == 2) {
    if (SecondList().m_bFiltered) {
      SecondList().ClearFilter(&SecondId(), true);
      Layout();
    }
    return;
  }
  if (FirstId() < 0) {
    Refuse(m_kind.noFirstChoice);
    return;
  }
  // The second list is refilled only when the first choice differs from the one it was loaded for.
  // Example: street 12 loaded, back to step 1 and forward again with 12: no refill, and the
  // cleared SecondId is taken from the list's current selection below.
  if (FirstId() != LoadedId()) {
    if (!(m_kind.areaFirst ? AreaHasStreets(FirstId()) : StreetHasAreas(FirstId()))) {
      Refuse(m_kind.nothingForSecond);
      return;
    }
    LoadedId() = FirstId();
    CWaitCursor wait;
    SecondId() = -1;
    CEKrMap* map = Map();
    const auto id = static_cast<DWORD>(FirstId());
    if (m_kind.areaFirst) {
      if (m_kind.zips) {
        m_streetList.FillStreetsOfZip(map, id);
      } else {
        m_streetList.FillStreetsOfCity(map, id);
      }
    } else if (m_kind.zips) {
      m_areaList.FillZipsOfStreet(map, id);
    } else {
      m_areaList.FillCitiesOfStreet(map, id);
    }
  }
  // An empty list offers nothing to choose: the screen stays where it is.
  if (SecondList().m_nCount <= 0) {
    Refuse(m_kind.nothingForSecond);
    return;
  }
  // Only from step 1: coming back from steps 3 or 4 keeps the state saved earlier.
  if (m_step == 1) StorePanelState();
  if (SecondId() < 0) {
    int32_t value = -1;
    SecondList().GetSelectedValue(value);
    SecondId() = value;
  }
  m_step = 2;
  ApplyPanelWish(m_savedPanelState != 0);
}

void AddressSearchDlg::GoToHouseStep() {
  // CommitStep runs first and may refuse; it also places the pending destination for the current
  // choice.
  if (m_step == 3 || !CommitStep()) return;
  CEKrMap* map = Map();
  if (m_streetId < 0 || AreaId() < 0 || !map) {
    Refuse(m_kind.houseWithoutBoth);
    return;
  }
  DWORD lowest = 0, highest = 0;
  {
    CWaitCursor wait;
    const auto area = static_cast<DWORD>(AreaId());
    map->GetHouseRangeForStreet(m_kind.zips ? 0 : area, m_kind.zips ? area : 0, static_cast<DWORD>(m_streetId),
                                lowest, highest);
  }
  // Either end 0 is refused: the street gives no usable range.
  if (lowest == 0 || highest == 0) {
    Refuse(u"IDS_COMMONMSG06");
    return;
  }
  m_houseFrom = static_cast<int32_t>(lowest);
  m_houseTo = static_cast<int32_t>(highest);
  if (m_step <= 2) StorePanelState();
  m_step = 3;
  // The house step always shows the panel for typing the number; the range is stored first so
  // DrawScreen can print it.
  ApplyPanelWish(true);
}

void AddressSearchDlg::GoToMapStep() {
  if (!CommitStep()) return;
  if (m_step <= 2) StorePanelState();
  m_step = 4;
  ApplyPanelWish(false);
}

bool AddressSearchDlg::EnterHouseNumber() {
  if (m_step != 3 || !m_hWnd) return false;
  // Enter acts as the chooser's POI list button or as NAVIGATE, and only if that button is
  // enabled; the key counts as handled in the house step either way.
  CStdButton& button = m_asSearchCentre ? m_btnPoiList : m_btnNavigate;
  if (button.m_bEnabled) SendMessage(WM_COMMAND, MAKEWPARAM(button.m_nCommandId, 0), 0);
  return true;
}

// Without the input panel the house step's field is hidden: Enter is the screen's.
void AddressSearchDlg::OnScreenKeyUp(UINT key) {
  if (key == VK_RETURN) EnterHouseNumber();
}

void AddressSearchDlg::Search() {
  if (m_step == 1 || m_step == 2) {
    CString text;
    m_search.GetWindowText(text);
    CWaitCursor wait;
    CNameListBox& list = ActiveList();
    list.ApplyFilter(text);
    // value starts at -1, so the choice becomes -1 unless GetSelectedValue writes one.
    int32_t value = -1;
    list.GetSelectedValue(value);
    (m_step == 1 ? FirstId() : SecondId()) = value;
  }
  Layout();
}

// ---- Commands -------------------------------------------------------------------------------

bool AddressSearchDlg::OnScreenCommand(UINT command) {
  if (!HasAddressIndex() || !m_pContext) return false;  // HOME alone, the frame's
  const UINT areaCommand = m_kind.zips ? kCmdZipCode : kCmdCity;
  if (command == kCmdStreet || command == areaCommand) {
    // True for the first step's button. Example: STREET on a street-first screen gives true !=
    // false, the first step; on an area-first screen, true != true, the second.
    const bool first = (command == kCmdStreet) != m_kind.areaFirst;
    if (first) {
      GoToFirstStep();
    } else {
      GoToSecondStep();
    }
  } else {
    switch (command) {
      case kCmdHouse:
        GoToHouseStep();
        break;
      case kCmdShow:
        GoToMapStep();
        break;
      case kCmdSearch:
        Search();
        break;
      case kCmdToAddressBook:
        if (!CommitStep()) break;
        // A point not placed on the road network goes to the details instead of the address book.
        if (m_pContext->m_pendingDestination.Location.found) {
          AddToBookAndOpen();
        } else {
          ShowDestinationDetails(nullptr);  // its Status says why
        }
        break;
      case kCmdItem:
        if (CommitStep()) ShowDestinationDetails(u"IDS_COMMONMSG10");
        break;
      case kCmdOpenMapCursor:
        if (CommitStep()) OpenMapCursor();
        break;
      case kCmdNavigate:
        if (CommitStep() && !CloseWithDestination()) ShowDestinationDetails(nullptr);
        break;
      case kCmdPoiList:
        if (CommitStep()) {
          // The flag set to 1 is what this screen leaves behind on close; CANCEL clears it.
          m_asSearchCentre = 1;
          CloseScreen();
        }
        break;
      case kCmdCancel:
        m_asSearchCentre = 0;
        CloseScreen();
        break;
      default:
        return false;  // HOME, ZOOMIN and ZOOMOUT: the frame's
    }
  }
  // Button states follow the new choice after every handled command, if the window still exists.
  if (m_hWnd) UpdateButtonStates();
  return true;
}

void AddressSearchDlg::OpenMapCursor() {
  MapCursorDlg cursor;
  cursor.m_pContext = m_pContext;
  cursor.m_asSearchCentre = m_asSearchCentre;
  // Only the map step hands its marker to the cursor screen, and only when the symbol's bitmap
  // loaded.
  ScreenSymbol* marker = m_step == 4 ? MapMarker() : nullptr;
  if (marker && marker->bitmap.GetSafeHandle()) {
    const LocatedPoint& at = m_pContext->m_pendingDestination.Location;
    cursor.m_firstIcon = MapCursorIcon{&marker->bitmap, at.longitude, at.latitude, marker->anchorX, marker->anchorY};
  }
  RunChildScreen(cursor, true);
  // The child's search-centre and navigate choices are taken over, and this screen closes whatever
  // was chosen there.
  m_asSearchCentre = cursor.m_asSearchCentre;
  m_navigate = cursor.m_navigate;
  CloseScreen();
}

void AddressSearchDlg::OnScreenDestroy() {
  // The highlight leaves the map the main window shares.
  if (MarkedCollections* street = StreetCollection()) street->Clear();
}
