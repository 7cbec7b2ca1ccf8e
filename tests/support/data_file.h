// The real extracts and receiver captures the tests read, from the repository's
// data folder. A missing file stops the test with one line that names it,
// rather than with whatever a reader makes of no bytes.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace quen::test {

inline std::filesystem::path DataFile(const std::filesystem::path& relative) {
  const std::filesystem::path path = std::filesystem::path(QUEN_DATA_DIR) / relative;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw std::runtime_error("missing data file " + path.string() + " (see data/README.md)");
  }
  return path;
}

}  // namespace quen::test
