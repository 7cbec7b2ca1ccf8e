// NMEA sentences from the receiver. Input: block size byte, then the stream.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/gps_stream_support.h"

namespace quen::fuzz {
namespace {

// The first input byte is the block size and the rest is the stream, which is how the seeds below
// are built.
void RunNmea(const uint8_t* data, size_t size) { FeedReceiver(2, data, size); }

std::vector<Input> NmeaSeeds() {
  std::vector<Input> seeds;
  for (const char* capture : {"gps/bu303-moving.log", "gps/garmin-geko201.log", "gps/haicom-305N.log",
                              "gps/telit-he910.log", "gps/track.nmea"}) {
    // Each capture gives two seeds, block size 255 and 6, each followed by up to 3000 bytes from
    // the capture's start; a capture yielding no bytes adds none.
    for (uint8_t block : {uint8_t{255}, uint8_t{6}}) {
      Input seed{block};
      const Input bytes = DataFileStart(capture, 3000);
      seed.insert(seed.end(), bytes.begin(), bytes.end());
      if (bytes.size() > 0) seeds.push_back(seed);
    }
  }
  // A hand-written seed: block size 0x20 (32), then one RMC and one GSV sentence, each ended by CR
  // LF.
  seeds.push_back(Bytes("\x20$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
                        "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n"));
  return seeds;
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(nmea, quen::fuzz::RunNmea, quen::fuzz::NmeaSeeds);
