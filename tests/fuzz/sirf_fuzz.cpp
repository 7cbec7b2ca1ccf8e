// SiRF binary frames from the receiver. Input: block size byte, then the stream.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/gps_stream_support.h"

namespace quen::fuzz {
namespace {

void RunSirf(const uint8_t* data, size_t size) { FeedReceiver(1, data, size); }

std::vector<Input> SirfSeeds() {
  std::vector<Input> seeds;
  const Input capture = DataFileStart("gps/sbn-v13.sbn", 1 << 20);
  // A few windows of the real capture, each cut at its own place.
  for (size_t start : {size_t{0}, size_t{5000}, size_t{20000}}) {
    if (start >= capture.size()) break;
    Input seed{static_cast<uint8_t>(start % 251)};
    seed.insert(seed.end(), capture.begin() + start, capture.begin() + std::min(capture.size(), start + 3000));
    seeds.push_back(seed);
  }
  seeds.push_back({0xFF, 0xA0, 0xA2, 0x00, 0x02, 0x04, 0x00, 0x00, 0x04, 0xB0, 0xB3});
  return seeds;
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(sirf, quen::fuzz::RunSirf, quen::fuzz::SirfSeeds);
