// The address screens' commit: the current choice (area, street, house)
// placed as the pending destination of the context copy, its record texts,
// and the address box's text.
#include <cstdint>

#include "foundation/std_messages.h"
#include "map/ekr_map.h"
#include "map/map_view.h"
#include "map/marked_collections.h"
#include "map/telling_names.h"
#include "navigation/context/navigation_context.h"
#include "platform/ui/cursor.h"
#include "screens/address/address_search_dlg.h"
#include "screens/address/house_number.h"
#include "screens/address/street_highlight.h"

namespace {

// Where the point could not be placed on the road network, the record says so.
void TellWhenNotPlaced(DestinationRecord& record) {
  if (!record.Location.found) record.Status = GetStdMsgParms(u"IDS_UTILS_MSG4");
}

void AppendPart(CString& text, const CString& part) {
  if (part.IsEmpty()) return;
  if (!text.IsEmpty()) text += u", ";
  text += part;
}

}  // namespace

bool AddressSearchDlg::CommitStep() {
  if (!Map() || !m_pContext) return false;
  if (FirstList().m_nCount <= 0) {
    Refuse(m_kind.firstListEmpty);
    return false;
  }
  if (!m_kind.areaFirst && m_step == 1) {
    Refuse(m_kind.commitInFirstStep);
    return false;
  }
  if (m_step == 4) {
    // The map step's destination is already made: the map comes back to it.
    if (CEKrMapView* view = MapView()) {
      view->m_centreLon = m_pContext->m_pendingDestination.Location.longitude;
      view->m_centreLat = m_pContext->m_pendingDestination.Location.latitude;
    }
    return true;
  }
  if (MarkedCollections* street = StreetCollection()) street->Clear();
  const bool both = m_streetId >= 0 && AreaId() >= 0;
  if (m_step == 3 && both) {
    if (!CommitHouse()) return false;
  } else if (m_step == 2 && SecondId() >= 0 && both) {
    if (!CommitStreet()) return false;
  } else if (m_step == 1 && m_kind.areaFirst && AreaId() >= 0) {
    if (!CommitArea()) return false;
  }
  FillDestination();
  return true;
}

bool AddressSearchDlg::CommitHouse() {
  CEKrMap* map = Map();
  CString text;
  m_search.GetWindowText(text);
  text.Trim();
  const int32_t number = ParseHouseNumber(text);
  // Compared unsigned: a negative number is out of every range.
  const auto house = static_cast<uint32_t>(number);
  const auto area = static_cast<DWORD>(AreaId());
  double longitude = 0.0, latitude = 0.0;
  int32_t link = -1, percent = 0, side = 0;
  CString otherArea;
  bool found = false;
  {
    CWaitCursor wait;
    found = house >= static_cast<uint32_t>(m_houseFrom) && house <= static_cast<uint32_t>(m_houseTo) &&
            map->FindHouseOnStreet(m_kind.zips ? 0 : area, m_kind.zips ? area : 0, static_cast<DWORD>(m_streetId),
                                   house, longitude, latitude, link, percent, side, &otherArea);
  }
  if (!found) {
    if (number != 0 || m_houseTo == 0) {
      Refuse(u"IDS_COMMONMSG08");
    } else if (m_houseFrom != 0) {
      Refuse(u"IDS_COMMONMSG21");
    }
    return false;
  }
  DestinationRecord& pending = m_pContext->m_pendingDestination;
  m_otherAreaText = otherArea;
  m_pContext->PlacePointOnLine(pending.Location, longitude, latitude, link, 2, percent, true, false, false);
  TellWhenNotPlaced(pending);
  m_houseText.Format(u"%d", number);
  return true;
}

// The street's links are marked and its point (half along its first link in
// the area) becomes the destination. A street with no link in the area has no
// point: it is refused, rather than leaving its name on the previous point.
bool AddressSearchDlg::CommitStreet() {
  MarkedCollections* collection = StreetCollection();
  const auto area = static_cast<DWORD>(AreaId());
  double longitude = 0.0, latitude = 0.0;
  if (!Map()->MarkStreetLinks(m_kind.zips ? 0 : area, m_kind.zips ? area : 0, static_cast<DWORD>(m_streetId),
                              collection, longitude, latitude)) {
    Refuse(u"IDS_STREETCITY_MSG2");
    return false;
  }
  DestinationRecord& pending = m_pContext->m_pendingDestination;
  m_pContext->LocatePoint(pending.Location, longitude, latitude, true, false);
  TellWhenNotPlaced(pending);
  if (collection) {
    StyleStreetHighlight(*collection, kStreetHighlightRed);
    ShowStreetHighlight(*collection);
  }
  return true;
}

// An area alone is a destination of the area-first screens: its position.
bool AddressSearchDlg::CommitArea() {
  CEKrMap* map = Map();
  const auto area = static_cast<DWORD>(AreaId());
  double longitude = 0.0, latitude = 0.0;
  const bool known =
      m_kind.zips ? map->GetZipPosition(area, longitude, latitude) : map->GetCityPosition(area, longitude, latitude);
  if (!known) {
    Refuse(m_kind.noAreaPosition);
    return false;
  }
  DestinationRecord& pending = m_pContext->m_pendingDestination;
  m_pContext->LocatePoint(pending.Location, longitude, latitude, true, false);
  TellWhenNotPlaced(pending);
  return true;
}

void AddressSearchDlg::FillDestination() {
  CEKrMap* map = Map();
  if (!map || !m_pContext) return;
  DestinationRecord& record = m_pContext->m_pendingDestination;
  record.ClearTexts();
  CString& areaText = m_kind.zips ? record.Zip : record.City;
  CString& otherAreaText = m_kind.zips ? record.City : record.Zip;
  if (m_kind.areaFirst) {
    if (AreaId() < 0) return;
    record.Source = m_kind.source;
    m_areaList.GetSelectedText(areaText);
    if (m_streetId < 0) return;
    map->MakeStreetName(static_cast<DWORD>(m_streetId), record.Street);
  } else {
    if (m_streetId < 0) return;
    record.Source = m_kind.source;
    map->MakeStreetName(static_cast<DWORD>(m_streetId), record.Street);
    if (AreaId() < 0) return;
    areaText = AreaName(AreaId());
  }
  if (m_houseText.IsEmpty()) return;
  record.House = m_houseText;
  if (!m_otherAreaText.IsEmpty()) otherAreaText = m_otherAreaText;
}

// House number, street, area and the house's other area, as far as chosen.
CString AddressSearchDlg::AddressText(AddressLine* line) const {
  CString text;
  if (line) *line = AddressLine{};
  CEKrMap* map = Map();
  const int32_t first = m_kind.areaFirst ? AreaId() : m_streetId;
  if (!map || first < 0) return text;
  const bool house = !m_houseText.IsEmpty();
  if (house) AppendPart(text, m_houseText);
  CString street;
  if (m_streetId >= 0) {
    map->MakeStreetName(static_cast<DWORD>(m_streetId), street);
    AppendPart(text, street);
  }
  AddressLine parts;
  parts.streetEnd = text.GetLength();
  parts.streetStart = parts.streetEnd - street.GetLength();
  const CString area = AreaId() >= 0 ? AreaName(AreaId()) : CString();
  AppendPart(text, area);
  parts.townEnd = text.GetLength();
  if (house) AppendPart(text, m_otherAreaText);
  if (line && m_streetId >= 0) {
    quen::TellRowApart(map, street.str(), area.str(), m_kind.zips, parts);
    *line = parts;
  }
  return text;
}
