// The rows of a list of destinations painted at the small screen's width:
// each row's text and its address parts made (what tells its street and town
// from the Monaco map's others, where the build asks the map), then fitted to
// the row (the long ones given way as addresses) and drawn, as the list paints
// them. The same source builds against the build before, which asks no map.
#include <benchmark/benchmark.h>

#include <type_traits>
#include <vector>

#include "bench/bench_sample_device.h"
#include "bench/run_then_release.h"
#include "foundation/destination_record.h"
#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_fonts.h"
#include "map/ekr_map.h"
#include "platform/gdi/cdc.h"
#include "screens/book/address_book_dlg.h"
#if __has_include("map/telling_names.h")
#include "map/telling_names.h"
#endif

namespace {

// What DestinationEntryText says about a row's parts, whichever form it has.
template <class F>
struct PartsOf;
template <class R, class A, class B, class C, class... Rest>
struct PartsOf<R (*)(A, B, C, Rest...)> {
  using type = std::remove_pointer_t<C>;
};
using RowParts = PartsOf<decltype(&DestinationEntryText)>::type;

// A row's text and parts, told from the map's others where the build can
// (a template, so that the form the build lacks is never compiled).
template <class Map>
CString RowText(const DestinationRecord& row, RowParts& parts, Map& map) {
  if constexpr (requires { DestinationEntryText(row, u"", &parts, &map); }) {
    return DestinationEntryText(row, u"IDS_PREVDEST_CAP1", &parts, &map);
  } else {
    return DestinationEntryText(row, u"IDS_PREVDEST_CAP1", &parts);
  }
}

// The map's names read anew, as at the first row after the map opened.
template <class Map>
void ForgetTellingNames(Map& map) {
  if constexpr (requires { map.m_pTellingNames; }) {
    delete map.m_pTellingNames;
    map.m_pTellingNames = nullptr;
  }
}

std::vector<DestinationRecord> Rows() {
  struct Address {
    const char16_t *house, *street, *city, *zip, *country;
  };
  const Address addresses[] = {
      {u"11", u"Avenue Princesse Grace", u"Monaco", u"98000", u"Monaco"},
      {u"2", u"All\u00e9e des C\u00e8dres", u"Roquebrune-Cap-Martin", u"", u""},
      {u"4", u"All\u00e9e des Mimosas", u"Roquebrune-Cap-Martin", u"", u""},
      {u"115", u"Avenue de la C\u00f4te d'Azur", u"Roquebrune-Cap-Martin", u"06190", u"France"},
      {u"3", u"Boulevard du G\u00e9n\u00e9ral Leclerc", u"Beausoleil", u"06240", u"France"},
      {u"", u"Avenue des Anciens Combattants de l'Afrique du Nord", u"Beausoleil", u"", u""},
      {u"14", u"Zollstrasse", u"Schaan", u"9494", u"Liechtenstein"},
      {u"", u"Rue Grimaldi", u"Monaco", u"", u""},
  };
  std::vector<DestinationRecord> rows;
  for (int copy = 0; copy < 2; ++copy) {
    for (const Address& a : addresses) {
      DestinationRecord r;
      r.House = a.house;
      r.Street = a.street;
      r.City = a.city;
      r.Zip = a.zip;
      r.Country = a.country;
      rows.push_back(r);
    }
  }
  return rows;
}

// The 16 rows painted; `firstPaint`: each time as the first rows after the map opened.
void PaintRows(benchmark::State& state, bool firstPaint) {
  quen::bench::SampleDevice();
  CEKrMap map;
  if (!map.OpenForQuery(u"\\Maps\\Monaco\\WCE_A.MAP", u"\\Maps\\Monaco\\WCE_A.TAB")) {
    state.SkipWithError("the Monaco map does not open");
    return;
  }
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, 240, 32);
  CBitmap* old = dc.SelectObject(&bitmap);
  CFont* font = GetApplicationFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  const std::vector<DestinationRecord> rows = Rows();
  for (auto _ : state) {
    if (firstPaint) ForgetTellingNames(map);
    for (const DestinationRecord& row : rows) {
      RowParts parts{};
      const CString text = RowText(row, parts, map);
      RECT r{0, 0, 214, 20};
      benchmark::DoNotOptimize(DrawRowText(&dc, text, &r, DT_SINGLELINE, parts));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
  if (oldFont) dc.SelectObject(oldFont);
  dc.SelectObject(old);
  map.MapClose();
}

void BM_AddressRows(benchmark::State& state) { PaintRows(state, false); }
BENCHMARK(BM_AddressRows)->Unit(benchmark::kMicrosecond);

void BM_AddressRowsFirstPaint(benchmark::State& state) { PaintRows(state, true); }
BENCHMARK(BM_AddressRowsFirstPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return quen::bench::RunThenRelease(argc, argv, quen::bench::ReleaseSampleDevice);
}
