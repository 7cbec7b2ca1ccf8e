// The map cursor screen: placing and describing the cursor, panning, turning,
// the commands, the tap that places the cursor, layout and painting.
#include "screens/map/map_cursor_dlg.h"

#include "foundation/destination_lists.h"
#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/link_address.h"
#include "map/map_icons.h"
#include "map/map_view.h"
#include "map/nearest_link.h"
#include "navigation/context/navigation_context.h"
#include "platform/sync/sync.h"
#include "platform/ui/cursor.h"
#include "screens/book/address_book_dlg.h"
#include "screens/book/info_text_dlg.h"

namespace {
constexpr COLORREF kCursorFill = 0xC8FFC8;  // RGB(200, 255, 200)
constexpr COLORREF kLabelFill = 0xC0C040;   // RGB(64, 192, 192)
// Each CLOCK or COUNTERCLOCK press turns the map by this many degrees, so twelve presses come full
// circle.
constexpr double kTurnStep = 30.0;
}  // namespace

MapCursorDlg::MapCursorDlg(CWnd* parent)
    : DestinationScreen(parent, kMapCursorTimer), m_asSearchCentre(0), m_labelShown(false), m_rotation(0.0) {
  // The arrow keys pan this screen's map instead of zooming it.
  m_arrowKeys = ArrowKeys::Pan;
}

void MapCursorDlg::CreateControls() {
  MakeTextButton(m_btnShow, u"SHOW", kCmdShow);
  MakeTextButton(m_btnNavigate, u"NAVIGATE", kCmdNavigate);
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  MakeTextButton(m_btnPoiList, u"POI_LIST", kCmdPoiList);
  MakeTextButton(m_btnCancel, u"CANCEL", kCmdCancel);
  MakeImageButton(m_btnZoomIn, u"ZOOMIN", kCmdZoomIn);
  MakeImageButton(m_btnZoomOut, u"ZOOMOUT", kCmdZoomOut);
  MakeImageButton(m_btnClock, u"CLOCK", kCmdClock);
  MakeImageButton(m_btnCounterClock, u"COUNTERCLOCK", kCmdCounterClock);
  MakeImageButton(m_btnItem, u"ITEM", kCmdItem);
  MakeImageButton(m_btnInfo, u"INFO", kCmdInfo, kBtnStyleToggle);
  MakeImageButton(m_btnLeft, u"LEFT", kCmdPanLeft);
  MakeImageButton(m_btnLeftTop, u"LEFTTOP", kCmdPanLeftTop);
  MakeImageButton(m_btnTop, u"TOP", kCmdPanTop);
  MakeImageButton(m_btnRightTop, u"RIGHTTOP", kCmdPanRightTop);
  MakeImageButton(m_btnRight, u"RIGHT", kCmdPanRight);
  MakeImageButton(m_btnRightDown, u"RIGHTDOWN", kCmdPanRightDown);
  MakeImageButton(m_btnDown, u"DOWN", kCmdPanDown);
  MakeImageButton(m_btnLeftDown, u"LEFTDOWN", kCmdPanLeftDown);
  MakeImageButton(m_btnToAddr, u"TOADDR", kCmdToAddressBook);
  // The flag is read as the opener set it; a later CANCEL or POI_LIST command overwrites it for
  // the opener to read back.
  OfferChooserButtons(m_asSearchCentre != 0, m_btnNavigate, m_btnHome, m_btnPoiList, m_btnCancel, &m_btnToAddr);
  LoadSymbol(m_flag, u"FLAG");
  LoadSymbol(m_hand, u"HAND");
  // The cursor starts at the pending destination's stored location, which is looked up again so
  // its texts match the current map.
  if (m_pContext) {
    const LocatedPoint& cursor = m_pContext->m_pendingDestination.Location;
    LocateCursor(cursor.longitude, cursor.latitude);
  }
}

// Describes a position as the pending destination. It snaps the position to the nearest link for
// the address and line placement, and otherwise falls back to a plain point lookup.
void MapCursorDlg::LocateCursor(double longitude, double latitude) {
  if (!m_pContext) return;
  DestinationRecord& record = m_pContext->m_pendingDestination;
  LocatedPoint& point = record.Location;
  // The old texts are cleared first, so a placement that finds no address leaves none from the
  // previous position.
  record.ClearTexts();
  int32_t link = -1, percent = 0, side = 0;
  // The line position starts at the given point, in case the search returns without setting it.
  double lineLongitude = longitude, lineLatitude = latitude;
  CEKrMap* map = m_pContext->m_pMapData;
  if (map && FindNearestLinkNumber(*map, longitude, latitude, link, percent, side, lineLongitude, lineLatitude, false)) {
    CString names[3];
    // The search's side is passed on, so the house number comes from the side of the road the
    // point lies on.
    GetAddressForLink(map, link, side, percent, record.City, record.Zip, names[0], names[1], names[2], record.House);
    const CString also = CString(u" ") + GetStdMsgParms(u"IDS_MAPCURSORDLG_CAP3") + u" ";
    record.Street = names[0];
    // The extra names join with the IDS_MAPCURSORDLG_CAP3 text: "", "B" and "C" give "B <text> C".
    for (int i = 1; i < 3; ++i) {
      if (names[i].IsEmpty()) continue;
      if (!record.Street.IsEmpty()) record.Street += also;
      record.Street += names[i];
    }
    // The link and percentage are recorded on the line position. The coordinates are then set back
    // to the given ones, so the hand is drawn where it was put, not on the road.
    m_pContext->PlacePointOnLine(point, lineLongitude, lineLatitude, link, 0, percent, false, false, false);
    point.longitude = longitude;
    point.latitude = latitude;
  } else {
    // This branch runs with no map or no link near the point; if the lookup finds nothing, the
    // status text says so.
    m_pContext->LocatePoint(point, longitude, latitude, true, false);
    if (!point.found) record.Status = GetStdMsgParms(u"IDS_UTILS_MSG4");
  }
  record.Source = u"Map Cursor";
  // One beep in either branch whenever the point is still marked not found.
  if (!point.found) MessageBeep(0xFFFFFFFF);
}

// ---- Layout and painting ----------------------------------------------------------------

void MapCursorDlg::LayoutControls() {
  const int u = GetSizeUnit();
  const int W = m_clientRect.right, H = m_clientRect.bottom;
  // The flash strip is the band one unit tall just above the bottom row of buttons.
  m_flashStrip = RECT{0, H - 2 * u, W, H - u};
  m_btnZoomIn.MoveTo(0, 0);
  // The top-left row places ZOOMIN, ZOOMOUT, CLOCK, COUNTERCLOCK and ITEM one unit apart.
  m_btnZoomOut.MoveTo(u, 0);
  m_btnClock.MoveTo(2 * u, 0);
  m_btnCounterClock.MoveTo(3 * u, 0);
  m_btnItem.MoveTo(4 * u, 0);
  CStdButton* pad[3][3] = {{&m_btnLeftTop, &m_btnTop, &m_btnRightTop},
                           {&m_btnLeft, &m_btnInfo, &m_btnRight},
                           {&m_btnLeftDown, &m_btnDown, &m_btnRightDown}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) pad[row][column]->MoveTo(W - (3 - column) * u, row * u);
  m_btnToAddr.MoveTo(0, H - u);
  m_btnShow.MoveTo(u, H - m_btnShow.m_nHeight);
  // (u + W - width) / 2 centres the button between x = u and the right edge: W = 240, u = 40 and
  // width 80 give x = 100, spanning 100..180 around 140. POI_LIST takes the same spot.
  m_btnNavigate.MoveTo((u + W - m_btnNavigate.m_nWidth) / 2, H - m_btnNavigate.m_nHeight);
  m_btnPoiList.MoveTo((u + W - m_btnPoiList.m_nWidth) / 2, H - m_btnPoiList.m_nHeight);
  PlaceBottomRight(m_btnHome);
  // HOME and CANCEL share the bottom-right spot.
  PlaceBottomRight(m_btnCancel);
  // The screen's own turn, so that a resize does not undo CLOCK and COUNTERCLOCK.
  ApplyMapViewport(RECT{0, 0, W, H - u}, m_rotation);
  // The north arrow moves down one unit, below the top row of buttons.
  if (CEKrMapView* view = MapView()) view->m_northArrow.centreY += u;
  TakeFocus();
}

void MapCursorDlg::DrawScreen(CDC* dc) {
  dc->FillSolidRect(&m_clientRect, kCursorFill);
  DrawMapPreview(dc);
  CEKrMapView* view = MapView();
  // An icon is drawn only when its bitmap is loaded and there is a view to place it on.
  for (MapCursorIcon* icon : {&m_firstIcon, &m_secondIcon})
    if (icon->bitmap && view)
      DrawIconAtMapPosition(dc, view, &icon->longitude, &icon->latitude, icon->bitmap, icon->hotX, icon->hotY);
  if (m_pContext) {
    const LocatedPoint& cursor = m_pContext->m_pendingDestination.Location;
    m_hand.Draw(dc, view, cursor.longitude, cursor.latitude);
    m_flag.Draw(dc, view, m_pContext->m_pendingStart.longitude, m_pContext->m_pendingStart.latitude);
  }
  if (m_labelShown) {
    const int u = GetSizeUnit();
    // The label is one unit tall and lies 2 pixels above the flash strip's band.
    const RECT box{0, m_clientRect.bottom - 2 * u - 2, m_clientRect.right, m_clientRect.bottom - u - 2};
    DrawCenteredTextBox(m_labelText, box, dc, kLabelFill, 0, DT_CENTER | DT_SINGLELINE | DT_VCENTER, true);
  }
}

// ---- Commands, keys and taps --------------------------------------------------------

void MapCursorDlg::CentreOnCursor() {
  CEKrMapView* view = MapView();
  // With no view or no context the map stays where it is.
  if (!view || !m_pContext) return;
  view->m_centreLon = m_pContext->m_pendingDestination.Location.longitude;
  view->m_centreLat = m_pContext->m_pendingDestination.Location.latitude;
}

bool MapCursorDlg::OnScreenCommand(UINT command) {
  const int s = m_panStep;
  // Computed before the switch, from the cursor's found flag as it stands when the command
  // arrives.
  const bool onRoads = m_pContext && m_pContext->m_pendingDestination.Location.found;
  switch (command) {
    // Screen y grows downward, so a negative step pans up.
    case kCmdPanTop: PanMap(0, -s); return true;
    case kCmdPanLeft: PanMap(-s, 0); return true;
    case kCmdPanDown: PanMap(0, s); return true;
    case kCmdPanRight: PanMap(s, 0); return true;
    case kCmdPanLeftTop: PanMap(-s, -s); return true;
    case kCmdPanRightTop: PanMap(s, -s); return true;
    case kCmdPanLeftDown: PanMap(-s, s); return true;
    case kCmdPanRightDown: PanMap(s, s); return true;
    case kCmdClock:
    case kCmdCounterClock:
      m_rotation += command == kCmdClock ? kTurnStep : -kTurnStep;
      // The turn wraps into 0..360: 330 + 30 = 360 becomes 0, and 0 - 30 = -30 becomes 330.
      if (m_rotation >= 360.0) m_rotation = 0.0;
      if (m_rotation < 0.0) m_rotation += 360.0;
      if (CEKrMapView* view = MapView()) view->m_rotation = m_rotation;
      return true;
    case kCmdToAddressBook:
      CentreOnCursor();
      // Only a cursor placed on a found point goes into the address book; otherwise its details
      // are shown.
      if (onRoads) {
        AddToBookAndOpen();
      } else {
        ShowDestinationDetails(nullptr);
      }
      return true;
    case kCmdItem:
      CentreOnCursor();
      ShowDestinationDetails(u"IDS_MAPCURSURDLG_CAP1");
      return true;
    case kCmdNavigate:
      CentreOnCursor();
      // If the screen cannot close with this destination, its details are shown instead.
      if (!CloseWithDestination()) ShowDestinationDetails(nullptr);
      return true;
    case kCmdShow:
      CentreOnCursor();
      return true;
    case kCmdCancel:
      // CANCEL leaves the flag at 0, while POI_LIST sets it to 1 after centring on the cursor, so
      // the opener can tell the two apart.
      m_asSearchCentre = 0;
      CloseScreen();
      return true;
    case kCmdPoiList:
      CentreOnCursor();
      m_asSearchCentre = 1;
      CloseScreen();
      return true;
    default:
      return false;
  }
}

LRESULT MapCursorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tap places the cursor only in state 2 with INFO toggled on; every other message goes to
  // the frame.
  if (message == WM_LBUTTONUP && m_state == 2 && m_btnInfo.m_nToggleState == 1) {
    // INFO on: this tap places the cursor (a tap off the map gives the centre).
    CEKrMapView* view = MapView();
    double longitude = 0.0, latitude = 0.0;
    // A point the view cannot convert falls back to the map's centre.
    if (view && !view->ScreenToDeg(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), longitude, latitude)) {
      longitude = view->m_centreLon;
      latitude = view->m_centreLat;
    }
    // Without a view no cursor is placed, but INFO is still switched off and the label hidden.
    if (view) LocateCursor(longitude, latitude);
    m_btnInfo.SetToggleState(0);
    m_labelShown = false;
    InvalidateRect(nullptr, FALSE);
    // The tap is recorded as the latest input.
    m_lastInputTick = GetTickCount();
    // The message goes to CDialog directly, so ScreenFrame's own handling of this tap is skipped.
    return CDialog::WindowProc(message, wParam, lParam);
  }
  return ScreenFrame::WindowProc(message, wParam, lParam);
}
