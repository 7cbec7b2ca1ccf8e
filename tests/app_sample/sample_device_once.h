// The sample device with the real maps (Monaco, Liechtenstein, and Krems and
// Harrisburg for the addresses), built once for every test of this program;
// the receiver's port leads nowhere.
#pragma once

#include <filesystem>
#include <memory>

#include "tests/support/pseudo_terminal.h"
#include "tools/osm/sample_device.h"
#include "tests/support/data_file.h"

namespace quen::test {

inline quen::osm::TemporarySampleDevice& SampleDeviceOnce() {
  static std::unique_ptr<quen::osm::TemporarySampleDevice> device;
  if (!device) {
    device = std::make_unique<quen::osm::TemporarySampleDevice>(
        std::vector<std::filesystem::path>{DataFile("osm/monaco.osm.pbf"), DataFile("osm/liechtenstein.osm.pbf"),
                                           DataFile("osm-more/krems.osm.gz"), DataFile("osm-more/harrisburg.osm.pbf")},
        QUEN_SOURCE_DIR);
    MapPort(u"COM1:", "/nonexistent/quen-no-port");
  }
  return *device;
}

}  // namespace quen::test
