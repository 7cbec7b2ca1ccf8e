// Choosing the search centre: the centre panel's button runs the matching
// screen as a chooser (the map cursor for the current position, the address
// screens, the address book); a point accepted there becomes the centre and
// the search runs, a chooser closed without one puts the panel's mark back.
#include "foundation/std_messages.h"
#include "map/ekr_map.h"
#include "navigation/context/navigation_context.h"
#include "screens/address/address_screens.h"
#include "screens/address/intersection_dlg.h"
#include "screens/book/address_book_dlg.h"
#include "screens/map/map_cursor_dlg.h"
#include "screens/poi/poi_dlg.h"

void PoiDlg::ChooseCentre() {
  if (!m_pContext) return;
  const int32_t mode = m_panel.m_centreMode;
  DWORD x = 0, y = 0;
  bool accepted = false;
  if (mode == kCentreCurrentLocation) {
    // The start point is the centre at once, whatever the map cursor then does.
    const LocatedPoint& start = m_pContext->m_pendingStart;
    DestinationRecord& pending = m_pContext->m_pendingDestination;
    m_pContext->LocatePoint(pending.Location, start.longitude, start.latitude, false, false);
    if (!pending.Location.found) pending.Status = GetStdMsgParms(u"IDS_UTILS_MSG4");
    if (m_pContext->m_pMapData && m_pContext->m_pMapData->DegToDot(start.longitude, start.latitude, x, y)) {
      m_centreX = static_cast<int32_t>(x);
      m_centreY = static_cast<int32_t>(y);
    }
    MapCursorDlg cursor;
    accepted = RunCentreChooser(cursor, cursor.m_asSearchCentre, x, y);
  } else if (mode == kCentreAddressBook) {
    AddressBookDlg book;
    accepted = RunCentreChooser(book, book.m_asSearchCentre, x, y);
  } else {
    accepted = ChooseCentreByAddress(mode, x, y);
  }
  if (!m_hWnd) return;
  if (accepted) {
    m_panel.m_savedCentreMode = mode;
    m_panel.UpdateMarks();
    m_centreX = static_cast<int32_t>(x);
    m_centreY = static_cast<int32_t>(y);
    OnScreenCommand(kCmdPoiList);
    if (m_hWnd) TakeFocus();
  } else {
    m_panel.m_centreMode = m_panel.m_savedCentreMode;
    m_panel.UpdateMarks();
  }
}

// Runs `chooser` on the context copy with its own view, which is given back
// afterwards. True when it accepted a point: the pending destination, as map
// dots in x and y.
bool PoiDlg::RunCentreChooser(ScreenFrame& chooser, uint8_t& asSearchCentre, DWORD& x, DWORD& y) {
  m_pContext->SaveViewState();
  asSearchCentre = 1;
  RunChildScreen(chooser, true);
  const bool accepted = asSearchCentre != 0;
  const LocatedPoint& chosen = m_pContext->m_pendingDestination.Location;
  if (m_pContext->m_pMapData) m_pContext->m_pMapData->DegToDot(chosen.longitude, chosen.latitude, x, y);
  m_pContext->RestoreViewState();
  return accepted;
}

// The address screens and the street intersection as choosers.
template <class Screen>
bool PoiDlg::RunAddressChooser(DWORD& x, DWORD& y) {
  Screen screen;
  return RunCentreChooser(screen, screen.m_asSearchCentre, x, y);
}

bool PoiDlg::ChooseCentreByAddress(int32_t centreMode, DWORD& x, DWORD& y) {
  switch (centreMode) {
    case kCentreCityStreet:
      return RunAddressChooser<CityStreetDlg>(x, y);
    case kCentreZipStreet:
      return RunAddressChooser<ZipStreetDlg>(x, y);
    case kCentreStreetCity:
      return RunAddressChooser<StreetCityDlg>(x, y);
    case kCentreStreetZip:
      return RunAddressChooser<StreetZipDlg>(x, y);
    case kCentreIntersection:
      return RunAddressChooser<IntersectionDlg>(x, y);
    default:
      return false;
  }
}
