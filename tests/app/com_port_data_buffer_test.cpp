// The port-data buffer between the GPS reader thread and the window's thread:
// every byte appended is delivered once, in order, or counted as given up.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/module/com_port_data_buffer.h"

namespace {

TEST(ComPortDataBuffer, ReaderAndWindowThreadShareTheBytes) {
  ComPortDataBuffer buffer;
  buffer.CreateArray(ComPortDataBuffer::kCapacity, 0);
  // Each block is filled with its number, so the numbers must fit a byte.
  constexpr int kBlocks = 250, kBlockSize = 300;
  std::thread reader([&buffer] {
    std::vector<BYTE> block(kBlockSize);
    for (int b = 0; b < kBlocks; ++b) {
      for (int i = 0; i < kBlockSize; ++i) block[i] = static_cast<BYTE>(b);
      buffer.Append(block.data(), kBlockSize);
    }
  });
  std::vector<BYTE> delivered;
  auto takeAll = [&] {
    ComPortDataBuffer::Delivery d;
    if (buffer.Take(d)) delivered.insert(delivered.end(), d.bytes.begin(), d.bytes.end());
  };
  for (int i = 0; i < 2000; ++i) takeAll();
  reader.join();
  takeAll();
  EXPECT_EQ(delivered.size() + buffer.DroppedBytes(), static_cast<uint64_t>(kBlocks) * kBlockSize);
  // Whole blocks, in the order they were read.
  ASSERT_EQ(delivered.size() % kBlockSize, 0u);
  for (size_t i = 1; i < delivered.size(); ++i) ASSERT_LE(delivered[i - 1], delivered[i]) << i;
}

}  // namespace
