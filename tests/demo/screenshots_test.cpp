// The drive's contact sheet: every shot with its time and what it shows
// beneath it, a long prompt's words on as many lines as they take.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/demo/screenshots.h"
#include "tests/support/text_layout_check.h"

namespace quen::demo {
namespace {

quen::imaging::Image Plain(uint8_t grey) {
  quen::imaging::Image image;
  image.Create(240, 320);
  for (int y = 0; y < image.height(); ++y) std::fill_n(image.Row(y), image.width() * 3, grey);
  return image;
}

std::filesystem::path EmptyFolder(const char* name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(Screenshots, TheContactSheetCutsNoCaption) {
  const std::filesystem::path folder = EmptyFolder("quen-contact-sheet");
  Screenshots shots(folder);
  ASSERT_TRUE(shots.Add(1.0, "start", Plain(40)));
  const std::string prompt = "after 400 metres, turn slightly right onto the roundabout, then take the third exit";
  ASSERT_TRUE(shots.Add(43.7, prompt, Plain(90)));
  ASSERT_TRUE(shots.Add(178.0, "arrival", Plain(140)));

  quen::test::TextLayoutRecorder recorder;
  ASSERT_TRUE(shots.Write(folder / "sheet.png", 2));
  std::string all;
  for (const std::string& fault : recorder.Faults()) all += fault + "\n";
  EXPECT_TRUE(all.empty()) << all;
  int drawn = 0;
  for (const quen::gdi::DrawnText& t : recorder.Texts()) {
    if (quen::Utf16ToUtf8(t.text) != prompt) continue;
    ++drawn;
    EXPECT_LE(t.ink.right - t.ink.left, 240) << "within its shot's width";
    EXPECT_GE(t.ink.bottom - t.ink.top, 3 * 14) << "on three lines or more";
  }
  EXPECT_EQ(drawn, 1);
  if (const char* pictures = std::getenv("QUEN_SCREEN_PICTURES"))
    std::filesystem::copy_file(folder / "sheet.png", std::filesystem::path(pictures) / "contact-sheet.png",
                               std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove_all(folder);
}

TEST(Screenshots, AScreenUnchangedSinceAShotIsShownOnceUnderBothLabels) {
  const std::filesystem::path folder = EmptyFolder("quen-same-screen");
  Screenshots shots(folder);
  ASSERT_TRUE(shots.Add(1.0, "turn left", Plain(40)));
  EXPECT_FALSE(shots.Add(1.5, "start", Plain(40)));
  ASSERT_TRUE(shots.Write(folder / "sheet.png", 2));
  ASSERT_EQ(shots.shots().size(), 1u);
  EXPECT_EQ(shots.shots()[0].file.filename(), "01-turn-left-start.png");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quen::demo
