/*
 * Writes the point-of-interest file of a map folder. Points are read from the extract and
 * described against the map's frame, road network and road-to-line numbers. The file is then built
 * against the finished map bytes and written into the folder. The report gives the file's size,
 * the number of categories and the total of points over them.
 */
#include "tools/osm/sample_poi.h"

#include <stdexcept>

#include "tools/fixture/poi_writer.h"
#include "tools/osm/poi_model.h"
#include "tools/osm/poi_reader.h"

namespace quen::osm {

SamplePoiReport WriteSamplePoiFile(const std::filesystem::path& extract, const MapFrame& frame,
                                   const RoadNetwork& network, const fixture::MapFiles& files,
                                   const std::u16string& folder) {
  // Reading and describing happen outside the try, so their exceptions reach the caller without
  // the added context.
  const fixture::PoiDescription description =
      DescribePointsOfInterest(ReadPointsOfInterest(extract), frame, network, files.linkOfRoad);
  SamplePoiReport report;
  try {
    const fixture::PoiFile file = fixture::BuildPoiFile(description, files.map);
    fixture::WritePoiBytes(file.bytes, folder);
    report.bytes = file.bytes.size();
  } catch (const std::exception& e) {
    // Build and write failures are rethrown as std::runtime_error with the file named.
    throw std::runtime_error(std::string("cannot build the point-of-interest file: ") + e.what());
  }
  report.categories = description.categories.size();
  for (const fixture::PoiCategory& c : description.categories) report.points += c.points.size();
  return report;
}

}  // namespace quen::osm
