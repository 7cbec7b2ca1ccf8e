// The sample device of the benchmarks that start the window on real maps:
// Monaco and Liechtenstein (no voice set), made once for the program on first
// use; the receiver's port leads nowhere.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/registry/registry.h"
#include "platform/serial/serial.h"
#include "tools/osm/sample_device.h"

namespace quen::bench {

inline std::unique_ptr<quen::osm::TemporarySampleDevice>& SampleDeviceSlot() {
  static std::unique_ptr<quen::osm::TemporarySampleDevice> device;
  return device;
}

inline quen::osm::TemporarySampleDevice& SampleDevice() {
  auto& device = SampleDeviceSlot();
  if (!device) {
    const std::filesystem::path data = std::filesystem::path(QUEN_DATA_DIR) / "osm";
    device = std::make_unique<quen::osm::TemporarySampleDevice>(
        std::vector<std::filesystem::path>{data / "monaco.osm.pbf", data / "liechtenstein.osm.pbf"}, QUEN_SOURCE_DIR);
    quen::registry::WriteString(HKEY_LOCAL_MACHINE, quen::serial::kPortTableKey, u"COM1:",
                                u"/nonexistent/quen-no-port");
  }
  return *device;
}

// Removes the device, after the runs and before the engine's own globals go.
inline void ReleaseSampleDevice() { SampleDeviceSlot().reset(); }

}  // namespace quen::bench
