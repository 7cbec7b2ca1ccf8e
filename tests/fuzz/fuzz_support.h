// What the fuzz targets share: a device root of their own, inputs cut into the
// several files a reader opens together, and the test data the seeds come from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace quen::fuzz {

// A temporary device root, made on first use for the life of the process (in
// /dev/shm where there is one: targets write their input there on every run),
// and made the current root on every call. It is named after its process
// ("quen-fuzz-PID-XXXXXX") and holds a file locked while the process lives.
const std::filesystem::path& DeviceFolder();
inline constexpr char kOwnerLock[] = "owner.lock";
// Removes the device folders of runs that ended without removing their own
// (killed, or crashed on an input): those whose lock nobody holds. Folders of
// runs still going, in this checkout or another, are left alone.
void RemoveFoldersOfEndedRuns(const std::filesystem::path& base);
void RemoveFoldersOfEndedRuns();  // in /dev/shm, or /tmp without it

// Writes bytes as a device file ("\\Maps\\F\\WCE_A.MAP"), making its folders.
void PutDeviceFile(std::u16string_view devicePath, const uint8_t* data, size_t size);
inline void PutDeviceFile(std::u16string_view devicePath, const Input& bytes) {
  PutDeviceFile(devicePath, bytes.data(), bytes.size());
}

// Several files in one input: each part but the last is preceded by its length
// (4 bytes, little-endian), cut to what is left; the last takes the rest.
std::vector<Input> SplitInput(const uint8_t* data, size_t size, size_t parts);
Input JoinParts(const std::vector<Input>& parts);

// The start of a file of the repository's data folder (real captures), or of the
// repository; empty when it is missing.
Input DataFileStart(const std::string& relative, size_t limit);
Input SourceFile(const std::string& relative, size_t limit);

Input Bytes(std::string_view text);

}  // namespace quen::fuzz
