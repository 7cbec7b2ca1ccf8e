// Projection between degrees and map dots, set up when a map is opened.
#include "map/projection.h"

#include <cmath>

#include "foundation/error_report.h"
#include "map/ekr_map.h"

namespace {

// A dot value truncated to 32 bits; the inside tests keep it within 0 ..
// extent, so the clamp only guards against files and callers gone wrong.
DWORD TruncateDot(double v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 4294967295u;
  return static_cast<DWORD>(v);
}

}  // namespace

bool CEKrMap::MakeProjectionSettings() {
  if (!IsOpen()) return false;
  const MapGlobals& g = *m_pEntry->pGlobals;
  m_pHeader = reinterpret_cast<const MapHeader*>(g.mapView);
  m_pScales = reinterpret_cast<const MapScale*>(g.mapView + m_pHeader->scalesOffset + kBlockTextSize);
  m_pPages = reinterpret_cast<const MapPage*>(g.mapView + m_pHeader->pagesOffset + kBlockTextSize);
  const MapHeader& h = *m_pHeader;

  m_cosRefLat = std::cos(h.referenceLatitude * quen::kRadiansPerDegree);
  m_degPerDotLat = h.dotSize * quen::kDegreesPerMetre;
  m_degPerDotLon = m_degPerDotLat / m_cosRefLat;
  m_dotsPerDegLon = 1.0 / m_degPerDotLon;
  m_dotsPerDegLat = 1.0 / m_degPerDotLat;

  m_useLimitRect = 0;
  DegToDot(h.east, h.north, m_extentX, m_extentY);
  if (h.limitNorth == 0.0 && h.limitSouth == 0.0) {
    m_useLimitRect = 0;
    m_limitDeg[0] = h.west;
    m_limitDeg[1] = h.east;
    m_limitDeg[2] = h.south;
    m_limitDeg[3] = h.north;
  } else {
    // The rectangle is cut to the map's extent: outside it there are no dots.
    m_useLimitRect = 1;
    m_limitDeg[0] = std::fmax(h.limitWest, h.west);
    m_limitDeg[1] = std::fmin(h.limitEast, h.east);
    m_limitDeg[2] = std::fmax(h.limitSouth, h.south);
    m_limitDeg[3] = std::fmin(h.limitNorth, h.north);
    DegToDot(m_limitDeg[0], m_limitDeg[2], m_limitDots[0], m_limitDots[2]);
    DegToDot(m_limitDeg[1], m_limitDeg[3], m_limitDots[1], m_limitDots[3]);
  }

  m_pTab = reinterpret_cast<const TabHeader*>(g.tabView);
  CopyTabDirectory();
  std::free(m_pCityPages);
  std::free(m_pZipPages);
  std::free(m_pLinkPages);
  m_pCityPages = m_pZipPages = m_pLinkPages = nullptr;
  if (!BuildPageList(m_cityPageCodes, kPageClassCity, true, u"Bad city page # is found!", m_pCityPages) ||
      !BuildPageList(m_zipPageCodes, kPageClassZip, true, u"Bad zip page # is found!", m_pZipPages) ||
      !BuildPageList(m_linkPageCodes, kPageClassLink, false, u"Bad link page # is found!", m_pLinkPages))
    return false;
  m_pCachedPage = nullptr;
  m_cachedFirst = m_cachedLast = -1;
  return true;
}

bool CEKrMap::DegToDot(double longitude, double latitude, DWORD& x, DWORD& y) {
  if (!m_isOpen || !m_pHeader) {
    ReportApplicationError(kErrorMapNotOpen, u"Map is not open!", u"DegToDot Call Error:", true);
    return false;
  }
  const MapHeader& h = *m_pHeader;
  double west = h.west, east = h.east, south = h.south, north = h.north;
  if (m_useLimitRect) {
    west = m_limitDeg[0];
    east = m_limitDeg[1];
    south = m_limitDeg[2];
    north = m_limitDeg[3];
  }
  const bool inside = longitude >= west && longitude <= east && latitude >= south && latitude <= north;
  if (!inside) {
    longitude = h.centreLongitude;
    latitude = h.centreLatitude;
  }
  x = TruncateDot((longitude - h.west) * m_dotsPerDegLon + 0.5);
  y = TruncateDot((latitude - h.south) * m_dotsPerDegLat + 0.5);
  return inside;
}

bool CEKrMap::DotToDeg(double x, double y, double& longitude, double& latitude) {
  if (!m_isOpen || !m_pHeader) {
    ReportApplicationError(kErrorMapNotOpen, u"Map is not open!", u"DotToDeg Call Error:", true);
    return false;
  }
  const MapHeader& h = *m_pHeader;
  double xMin = 0, yMin = 0, xMax = m_extentX, yMax = m_extentY;
  if (m_useLimitRect) {
    xMin = m_limitDots[0];
    xMax = m_limitDots[1];
    yMin = m_limitDots[2];
    yMax = m_limitDots[3];
  }
  if (x >= xMin && y >= yMin && x <= xMax && y <= yMax) {
    longitude = h.west + x * m_degPerDotLon;
    latitude = h.south + y * m_degPerDotLat;
    return true;
  }
  longitude = h.centreLongitude;
  latitude = h.centreLatitude;
  return false;
}

bool CEKrMap::GetMapLimits(double& west, double& south, double& east, double& north, double& degPerDotLat,
                           double& cosRefLat, double& centreLongitude, double& centreLatitude) {
  if (!m_isOpen || !m_pHeader) return false;
  const MapHeader& h = *m_pHeader;
  west = h.west;
  south = h.south;
  east = h.east;
  north = h.north;
  degPerDotLat = h.dotSize * quen::kDegreesPerMetre;
  cosRefLat = m_cosRefLat;
  centreLongitude = h.centreLongitude;
  centreLatitude = h.centreLatitude;
  return true;
}
