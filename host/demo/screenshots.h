// The drive's pictures: screenshots of the window saved as PNG files, numbered
// in the order taken, and one contact sheet of them all with their times and
// what they show.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/imaging/imaging.h"

namespace quen::demo {

struct Shot {
  double at = 0.0;    // simulated seconds
  std::string label;  // "start", "turn left", "arrival"
  quen::imaging::Image image;
  std::filesystem::path file;
};

// The screen now, as an image (empty when it cannot be read).
quen::imaging::Image CaptureScreenImage();

bool WritePng(const quen::imaging::Image& image, const std::filesystem::path& file);

class Screenshots {
 public:
  explicit Screenshots(std::filesystem::path folder) : m_folder(std::move(folder)) {}

  // Keeps `image`, taken at `at`; false when it is empty or the same as one
  // already kept (a prompt and an event at one moment show the same screen):
  // that one is then shown once, under both labels.
  bool Add(double at, const std::string& label, quen::imaging::Image image);
  // Captures the screen and keeps it.
  bool Take(double at, const std::string& label) { return Add(at, label, CaptureScreenImage()); }

  // Writes the shots in the order of their times as numbered files,
  // "03-turn-left.png", and the contact sheet: all of them in rows of up to
  // `columns`, each with its time and label beneath. False when a file cannot
  // be written.
  bool Write(const std::filesystem::path& contactSheet, int columns = 5);
  const std::vector<Shot>& shots() const { return m_shots; }

 private:
  bool WriteContactSheet(const std::filesystem::path& file, int columns) const;

  std::filesystem::path m_folder;
  std::vector<Shot> m_shots;
};

}  // namespace quen::demo
