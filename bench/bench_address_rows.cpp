// The rows of a list of destinations painted at the small screen's width:
// each row's text and its address parts made, then fitted to the row (the
// long ones given way as addresses) and drawn, as the list paints them.
#include <benchmark/benchmark.h>

#include <type_traits>
#include <vector>

#include "foundation/destination_record.h"
#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_fonts.h"
#include "platform/gdi/cdc.h"
#include "screens/book/address_book_dlg.h"

namespace {

// What DestinationEntryText says about a row's parts, whichever form it has.
template <class F>
struct PartsOf;
template <class R, class A, class B, class C>
struct PartsOf<R (*)(A, B, C)> {
  using type = std::remove_pointer_t<C>;
};
using RowParts = PartsOf<decltype(&DestinationEntryText)>::type;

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

void BM_AddressRows(benchmark::State& state) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, 240, 32);
  CBitmap* old = dc.SelectObject(&bitmap);
  CFont* font = GetApplicationFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  const std::vector<DestinationRecord> rows = Rows();
  for (auto _ : state) {
    for (const DestinationRecord& row : rows) {
      RowParts parts{};
      const CString text = DestinationEntryText(row, u"IDS_PREVDEST_CAP1", &parts);
      RECT r{0, 0, 214, 20};
      benchmark::DoNotOptimize(DrawRowText(&dc, text, &r, DT_SINGLELINE, parts));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
  if (oldFont) dc.SelectObject(oldFont);
  dc.SelectObject(old);
}
BENCHMARK(BM_AddressRows)->Unit(benchmark::kMicrosecond);

}  // namespace
