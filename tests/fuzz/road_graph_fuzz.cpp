// The road graph file: the load, which lines lead on (read from the file or
// found from the graph), then a quickest and a shortest route between lines
// chosen by the input's last bytes. Input: the graph file.
#include <cstdlib>

#include "navigation/road_graph.h"
#include "navigation/route_search.h"
#include "platform/ui/messagebox.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/real_map_seeds.h"
#include "tools/fixture/graph_writer.h"

namespace quen::fuzz {
namespace {

void RunRoadGraph(const uint8_t* data, size_t size) {
  PutDeviceFile(u"\\G\\WCE_A.DAT", data, size);
  RoadGraph graph;
  graph.m_showMessages = true;
  if (graph.LoadGraph(u"\\G\\WCE_A.DAT") && graph.m_lineCount > 0) {
    const int lines = graph.m_lineCount;
    const uint8_t a = size > 0 ? data[size - 1] : 0, b = size > 1 ? data[size - 2] : 0;
    const bool parts = graph.m_parts.Make(graph);
    for (int criterion : {kCriterionQuickest, kCriterionShortest}) {
      const LinePosition start{a % lines, a & 1 ? 1 : 2, 50};
      const LinePosition destination{(b * 7) % lines, b & 1 ? -1 : 2, 30};
      if (parts) {
        graph.m_parts.StartLeadsOn(start);
        graph.m_parts.DestinationLeadsOn(destination);
        graph.m_parts.PieceOf(destination.line);
      }
      RouteSummary summary{};
      RouteSearchError code = 0;
      std::free(FindPath(graph, start, destination, summary, criterion, &code, nullptr, nullptr));
    }
  }
  quen::ui::ClearRecordedMessageBoxes();
}

std::vector<Input> RoadGraphSeeds() {
  using fixture::GraphLine;
  fixture::GraphDescription g;
  // A square with a diagonal, a one-way street, a dead end and a roundabout.
  g.lines = {GraphLine{1, 2, 0, false, 100, 10}, GraphLine{2, 3, -1, false, 120, 12}, GraphLine{3, 4, 0, false, 130, 13},
             GraphLine{4, 1, 0, false, 140, 14}, GraphLine{1, 3, 1, false, 150, 9},   GraphLine{5, 4, 0, false, 60, 6},
             GraphLine{6, 7, 1, true, 30, 3},    GraphLine{7, 8, 1, true, 30, 3},     GraphLine{8, 6, 1, true, 30, 3},
             GraphLine{3, 6, 0, false, 80, 8}};
  g.peakCount = 9;
  g.classStarts = {0, 6};
  std::vector<Input> seeds;
  for (int format : {10, 11, 12, 13}) {
    for (bool offsets : {false, true}) {
      if (format == 13 && offsets) continue;
      fixture::GraphDescription d = g;
      d.timesInTenths = format >= 12;
      seeds.push_back(fixture::BuildGraphFile(d, {format, offsets}));
      if (format >= 12 && !offsets) {  // with the lines' kinds and which lines lead on
        d.lineKinds = d.lineParts = true;
        seeds.push_back(fixture::BuildGraphFile(d, {format, offsets}));
      }
    }
  }
  for (const RealMapFiles& files : RealMaps()) seeds.push_back(files.graph);
  return seeds;
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(road_graph, quen::fuzz::RunRoadGraph, quen::fuzz::RoadGraphSeeds);
