// The results of the list search: their order, details, telephone and position.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "foundation/name_order.h"
#include "foundation/std_messages.h"
#include "map/ekr_map.h"
#include "map/poi/ekr_poi.h"
#include "map/poi/poi_text.h"

namespace {

// Quicksort of [first, last] with the middle element as pivot. `less(i, j)`
// compares elements, `swap(i, j)` exchanges them (and what moves along). The
// smaller side is sorted first by recursion, the larger one by the loop, so the
// depth stays logarithmic whatever the data.
template <typename Less, typename Swap>
void QuickSort(int32_t first, int32_t last, Less&& less, Swap&& swap) {
  while (first < last) {
    int32_t i = first, j = last;
    // first + (last - first) / 2 cannot overflow where (first + last) / 2 could.
    int32_t pivot = first + (last - first) / 2;
    while (i <= j) {
      while (less(i, pivot)) ++i;
      while (less(pivot, j)) --j;
      // Hoare partition: i stops at an element not below the pivot, j at one not above it.
      if (i <= j) {
        if (i != j) {
          swap(i, j);
          // The pivot moves with the swap.
          if (pivot == i) pivot = j;
          else if (pivot == j) pivot = i;
        }
        // Both step past the pair; when i == j that element equals the pivot and is simply passed.
        ++i;
        --j;
      }
    }
    // E.g. partitioning [0, 9] into j 3 and i 5: 3 < 4, so [0, 3] recurses and the loop goes on
    // with first 5.
    if (j - first < last - i) {
      QuickSort(first, j, less, swap);
      first = i;
    } else {
      QuickSort(i, last, less, swap);
      last = j;
    }
  }
}

// The lines with their values, by key values or by names ignoring case.
void SortByKeyValues(int32_t* keys, CString** lines, int32_t* values, int32_t count) {
  // A count of 0 gives last -1, so nothing is sorted.
  QuickSort(
      0, count - 1, [keys](int32_t a, int32_t b) { return keys[a] < keys[b]; },
      [&](int32_t a, int32_t b) {
        std::swap(keys[a], keys[b]);
        std::swap(lines[a], lines[b]);
        std::swap(values[a], values[b]);
      });
}

void SortByNames(CString** lines, int32_t* values, int32_t count) {
  // Lines are ordered by CompareNames on their texts; each value moves with its line.
  QuickSort(
      0, count - 1, [lines](int32_t a, int32_t b) { return CompareNames(lines[a]->str(), lines[b]->str()) < 0; },
      [&](int32_t a, int32_t b) {
        std::swap(lines[a], lines[b]);
        std::swap(values[a], values[b]);
      });
}

}  // namespace

void CEKrPoi::SortResultsByDistance(CString** lines, int32_t* values, int32_t centreX, int32_t centreY) {
  if (m_resultCount <= 0 || !lines || !values) return;
  // Without memory the order stays as it is.
  auto* d = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(m_resultCount)));
  if (!d) return;
  for (int32_t j = 0; j < m_resultCount; ++j) {
    const int32_t v = values[j];
    // Values are 1-based result numbers into m_pResults.
    if (v < 1 || v > m_resultCount) {
      d[j] = std::numeric_limits<int32_t>::max();  // a value of no result goes last
      continue;
    }
    const PoiResult& r = m_pResults[v - 1];
    const double dx = static_cast<double>(r.x) - centreX, dy = static_cast<double>(r.y) - centreY;
    // Euclidean distance in dots, truncated: dx 3 and dy 4 give 5, a distance of 5.9 gives 5.
    d[j] = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
  }
  // lines and values must each hold at least m_resultCount entries.
  SortByKeyValues(d, lines, values, m_resultCount);
  std::free(d);
}

void CEKrPoi::SortResultsByName(CString** lines, int32_t* values) {
  if (m_resultCount <= 0 || !lines || !values) return;
  SortByNames(lines, values, m_resultCount);
}

bool CEKrPoi::GetResultPosition(int32_t n, int32_t& x, int32_t& y) const {
  // n is a 1-based result number, as in the values of SearchPoi.
  if (n < 1 || n > m_resultCount) return false;
  x = m_pResults[n - 1].x;
  y = m_pResults[n - 1].y;
  return true;
}

void CEKrPoi::MakePoiDetailsText(int32_t n, CString& text, CEKrMap* map) {
  text.Empty();
  if (n < 1 || n > m_resultCount || !m_pFile) return;
  const PoiResult& result = m_pResults[n - 1];
  // The record and its street link are found again from the result's entry and point.
  const auto e = static_cast<DWORD>(result.entry), i = static_cast<DWORD>(result.point);
  text = CString(GetStdMsgParms(u"IDS_COMMONMSG18")) + u":\r\n";
  CString phone, address, house, street, city;
  PoiRecord record;
  const int decoded = DecodeRecord(e, i, record);
  if (decoded < 0) ReportBrokenPoiRecord(*this);
  if (decoded > 0) {
    // Names stand on their own lines, with the message line between them.
    const CString also = CString(u"\r\n") + GetStdMsgParms(u"IDS_MAPCURSORDLG_CAP3") + u"\r\n";
    for (int k = 0; k < record.nameCount; ++k) {
      if (k > 0) text += also;
      text += PoiFieldText(record.Name(k));
    }
    phone = PoiFieldText(record.Phone());
    address = PoiFieldText(record.Address());
    house = PoiFieldText(record.House());
  }
  const DWORD w = StreetLink(e, i);
  // The street is looked up even when the record has an address, but it is shown only when there
  // is none.
  if (w != 0 && map) {
    map->GetRoadNameForLink(static_cast<int32_t>(w - 1), street);
    if (!street.IsEmpty()) map->GetLinkCityZip(static_cast<int32_t>(w - 1), &city, nullptr);
  }
  text += CString(u"\r\n\r\n") + GetStdMsgParms(u"IDS_POILOCATION_19") + u":\r\n";
  // The address, with the city when known; otherwise house, street and city.
  if (!address.IsEmpty()) {
    text += address;
    if (!city.IsEmpty()) text += u", " + city;
  } else if (!street.IsEmpty()) {
    if (!house.IsEmpty()) text += house + u", ";
    text += street;
    if (!city.IsEmpty()) text += u", " + city;
  }
  text += u"\r\n\r\n";
  if (!phone.IsEmpty()) text += CString(GetStdMsgParms(u"IDS_POILOCATION_14")) + u": " + phone;
}

void CEKrPoi::MakePoiPhoneText(int32_t n, CString& text) {
  text.Empty();
  if (n < 1 || n > m_resultCount || !m_pFile) return;
  const PoiResult& result = m_pResults[n - 1];
  PoiRecord record;
  const int decoded = DecodeRecord(static_cast<DWORD>(result.entry), static_cast<DWORD>(result.point), record);
  if (decoded < 0) ReportBrokenPoiRecord(*this);
  // A broken or empty record gives no phone line at all.
  if (decoded <= 0) return;
  text = CString(GetStdMsgParms(u"IDS_POILOCATION_14")) + u": " + PoiFieldText(record.Phone());
}
