/*
 * Reads an OpenStreetMap extract and writes a device map folder from it. The extract is framed and
 * its roads are built into a network that is cut at houses. Addresses, areas and one label set per
 * entry of kLabelStretch are then built from that network and frame, and all of them go into one
 * map description. Building the map and tab files from that description yields each road's line
 * number, and both the road graph and the point-of-interest file need those numbers, so they are
 * built afterwards. Each finished stage is reported by name. The gathered counts and sizes are
 * returned, and the caller may also take what the files were written from.
 */
#include "tools/osm/sample_map.h"

#include <chrono>
#include <stdexcept>

#include "platform/fs/files.h"
#include "tools/fixture/installation.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/map_writer.h"
#include "tools/osm/address_model.h"
#include "tools/osm/area_model.h"
#include "tools/osm/default_centre.h"
#include "tools/osm/graph_from_network.h"
#include "tools/osm/house_cuts.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/osm_description.h"
#include "tools/osm/road_network.h"
#include "tools/osm/sample_poi.h"
#include "tools/osm/street_labels.h"

namespace quen::osm {

std::string MapNameFor(const std::filesystem::path& extract) {
  std::string name = extract.filename().string();
  // find returns npos when there is no dot, and substr then keeps the whole name.
  name = name.substr(0, name.find('.'));
  // The cast to unsigned char keeps toupper defined for bytes above 127; a file name starting with
  // a dot leaves the name empty, so it is skipped.
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

std::string TitleFor(const std::filesystem::path& extract) {
  return MapNameFor(extract) + " (OpenStreetMap contributors, ODbL)";
}

SampleMapReport BuildSampleMap(const std::filesystem::path& extract, const std::u16string& folder,
                               const Progress& progress, SampleMapParts* parts) {
  const auto start = std::chrono::steady_clock::now();
  // Each stage is reported as complete (100), and only when a progress callback was given.
  auto step = [&](const char* stage) {
    if (progress) progress(stage, 100);
  };
  OsmData data = ReadExtract(extract, progress);
  const MapFrame frame = FrameAround(data);
  RoadNetwork network = BuildRoadNetwork(data, frame);
  // The links are cut before the addresses are built, so the addresses are placed on the cut
  // network.
  CutLinksAtHouses(data, frame, network);
  step("road network");
  const AddressModel address = BuildAddresses(data, frame, network);
  step("addresses");
  const std::vector<DrawnArea> areas = BuildAreas(data, frame);
  step("areas");
  std::vector<std::vector<LabelLine>> labels;
  // One label set per stretch length (400, 1500, 4000 metres), in that order; BuildStreetLabels
  // turns metres into dots with frame.dotSize.
  for (double stretch : kLabelStretch) labels.push_back(BuildStreetLabels(network, frame.dotSize, stretch));

  const std::string title = TitleFor(extract);
  fixture::MapDescription description = DescribeMap(frame, network, address, areas, labels, ToMapText(title));
  // This replaces any centre that DescribeMap set.
  description.centre = DefaultCentre(frame, network, address);
  fixture::MapFiles files;
  try {
    files = fixture::BuildMapFiles(description);
  } catch (const std::exception& e) {
    // A build failure is rethrown as std::runtime_error with the stage named, whatever exception
    // type BuildMapFiles threw.
    throw std::runtime_error(std::string("cannot build the map: ") + e.what());
  }
  step("map and tab files");
  // This needs files.linkOfRoad, so it must follow BuildMapFiles.
  const std::vector<uint8_t> graph = BuildGraphBytes(network, files.linkOfRoad);
  step("road graph");
  fixture::WriteGraphBytes(graph, folder);
  fixture::WriteFilePair(files, folder);
  // The point-of-interest file is built against the finished map bytes and link numbers, so it
  // comes after the map files.
  const SamplePoiReport pois = WriteSamplePoiFile(extract, frame, network, files, folder);
  step("points of interest");
  const std::string titleText = ToMapText(title);
  fixture::WriteDeviceFile(folder + u"\\WCE.TXT", titleText);

  SampleMapReport report;
  report.links = network.links.size();
  report.peaks = static_cast<size_t>(network.peakCount - 1);
  report.cities = address.cities.size();
  report.zips = address.zips.size();
  report.streets = address.streets.size();
  report.areas = areas.size();
  report.housesPlaced = address.placedAddresses;
  report.housesUnplaced = address.unplacedAddresses;
  report.mapBytes = files.map.size();
  report.tabBytes = files.tab.size();
  report.graphBytes = graph.size();
  report.pois = pois.points;
  report.poiBytes = pois.bytes;
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The moves come only after the report has read its sizes from network and files, because moving
  // first would leave those counts taken from moved-from objects.
  if (parts) {
    parts->description = std::move(description);
    parts->roads = std::move(data.roads);
    parts->network = std::move(network);
    parts->lineOfLink = std::move(files.linkOfRoad);
  }
  return report;
}

}  // namespace quen::osm
