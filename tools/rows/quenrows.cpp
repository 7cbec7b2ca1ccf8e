// Every named street of the project's four maps drawn as rows and titles of
// the previous destinations and the address book by the live window
// (offscreen), at 240x320 and 480x640, and the texts it drew read back.
//   quenrows [-v] [-l] [MAP...]
// Prints, for each size, list and kind of destination, how many rows and
// titles read exactly like another place's, cut their town to a beginning
// another town of the map has, lost the zip that is their town, lost their
// city, cut their street to a letter or nothing, or show the zip while their
// street is cut; -v lists each such row, -l every row and title drawn.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/api/quen_api.h"
#include "app/interfaces/quendll.h"
#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "map/map_view.h"
#include "platform/base/textconv.h"
#include "platform/registry/registry.h"
#include "platform/serial/serial.h"
#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "tools/osm/project_maps.h"
#include "tools/osm/sample_device.h"
#include "tools/rows/drawn_rows.h"
#include "tools/rows/row_measures.h"
#include "tools/rows/street_destinations.h"

namespace {

using namespace quen::rows;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{240, 320}, {480, 640}};

// What a host writes after the town on each map.
HostPlace HostPlaceOf(const std::string& map) {
  if (map == "Krems") return {u"Nieder\u00f6sterreich", u"\u00d6sterreich"};
  if (map == "Harrisburg") return {u"PA", u"USA"};
  return {u"", quen::Utf8ToUtf16(map)};
}

void PrintHeader() {
  std::printf("%-9s %-13s %-8s %-12s %-5s %6s %5s %5s %8s %7s %9s %7s %8s\n", "size", "map", "list", "kind", "what",
              "shown", "cut", "alike", "town:as", "zip:lost", "town:lost", "street", "zip+cut");
}

void Print(const char* size, const std::string& map, const char* list, const char* kind, const char* what,
           const RowFigures& f) {
  std::printf("%-9s %-13s %-8s %-12s %-5s %6zu %5zu %5zu %8zu %7zu %9zu %7zu %8zu\n", size, map.c_str(), list, kind,
              what, f.shown, f.cut, f.alike, f.townAsAnother, f.zipLost, f.townLost, f.streetGone, f.zipWhileCut);
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false, listed = false;
  std::vector<std::string> maps;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else if (std::strcmp(argv[i], "-l") == 0) {
      listed = true;
    } else if (argv[i][0] != '-') {
      maps.emplace_back(argv[i]);
    } else {
      std::fprintf(stderr, "usage: %s [-v] [-l] [MAP...]\n", argv[0]);
      return 2;
    }
  }
  setenv("QUENLO_DISPLAY", "offscreen", 0);
  setenv("QUENLO_SOUND", "silent", 0);
  setenv("QUENLO_FSYNC", "0", 0);
  try {
    std::vector<std::filesystem::path> extracts;
    std::vector<std::string> names;
    for (const quen::osm::ProjectExtract& e : quen::osm::kProjectExtracts) {
      if (!maps.empty() && std::find(maps.begin(), maps.end(), e.name) == maps.end()) continue;
      extracts.push_back(std::filesystem::path(QUEN_DATA_DIR) / e.relative);
      names.emplace_back(e.name);
    }
    quen::osm::TemporarySampleDevice device(extracts, QUEN_SOURCE_DIR);
    // No receiver: the port leads nowhere.
    quen::registry::WriteString(HKEY_LOCAL_MACHINE, quen::serial::kPortTableKey, u"COM1:", u"/nonexistent/quenrows");
    size_t boxes = 0;
    quen::ui::SetMessageBoxPolicy([&](const quen::ui::MessageBoxRecord& box) {
      ++boxes;
      return quen::ui::CloseAnswerOf(box.type);
    });
    PrintHeader();
    for (const Size& size : kSizes) {
      const std::string sizeName = std::to_string(size.width) + "x" + std::to_string(size.height);
      quen::ui::SetScreenSize(size.width, size.height);
      RowFigures total[2][2];  // by list, rows / titles
      for (const std::string& map : names) {
        device.Choose(map);
        IQuen* quen = nullptr;
        if (CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&quen)) != S_OK) throw std::runtime_error("no module");
        LONG result = 1;
        quen->CreateQuenloWindow(0, &result);
        NavDlg* window = static_cast<CQuen*>(quen)->api().m_pMainWnd;
        if (result != kQuenDone || !window || !window->m_pMapView) {
          quen->Release();
          throw std::runtime_error("the window does not start on " + map);
        }
        const std::vector<StreetDestination> destinations = StreetDestinations(*window->m_pMapView, HostPlaceOf(map));
        const std::vector<std::u16string> towns = TownNames(*window->m_pMapView);
        std::vector<DestinationRecord> records;
        for (const StreetDestination& d : destinations) records.push_back(d.record);
        for (List list : {List::Previous, List::Book}) {
          const std::vector<DrawnRow> drawn = DrawRows(*window, list, records);
          for (size_t i = 0; listed && i < drawn.size(); ++i)
            std::printf("    %s %s %s row \"%s\" title \"%s\"\n", sizeName.c_str(), ListName(list),
                        KindName(destinations[i].kind), quen::Utf16ToUtf8(drawn[i].row).c_str(),
                        quen::Utf16ToUtf8(drawn[i].title).c_str());
          for (Kind kind : kKinds) {
            for (bool titles : {false, true}) {
              const RowFigures f = MeasureRows(destinations, drawn, kind, titles, towns);
              Print(sizeName.c_str(), map, ListName(list), KindName(kind), titles ? "title" : "row", f);
              total[list == List::Book][titles] += f;
              if (verbose)
                for (const std::string& line : f.examples) std::printf("    %s\n", line.c_str());
            }
          }
        }
        quen->Release();
        quen::ui::PumpMessages();
      }
      for (List list : {List::Previous, List::Book})
        for (bool titles : {false, true})
          Print(sizeName.c_str(), "all", ListName(list), "all", titles ? "title" : "row",
                total[list == List::Book][titles]);
    }
    std::printf("shown: entries drawn; cut: drawn otherwise than whole; alike: reading exactly as another place's "
                "of its kind; town:as: the town cut to a beginning another town of the map has; zip:lost: a "
                "street+zip row without its zip; town:lost: without its city or a cut of it; street: the street "
                "cut to a letter or nothing; zip+cut: the zip shown while the street is cut. %zu boxes answered.\n",
                boxes);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenrows: %s\n", e.what());
    return 1;
  }
}
