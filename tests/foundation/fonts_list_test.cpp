/*
 * Checks a font face list that lives for the whole process and is built on first use.
 * ReturnLogfont builds the list from a device context and fills a LOGFONTW. FindLogfont looks up
 * an index without regard to case, and FreeLogfontList empties the list. Each test frees the list
 * before and after it runs and draws on a memory DC, so every test starts with no list built. The
 * expected faces come from the system's own enumeration of font families.
 */
#include "foundation/fonts_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/textconv.h"

namespace {

// Passing a null family to EnumFontFamiliesW gives one call per installed family. The callback
// appends each face name to the vector passed through LPARAM, and returning 1 lets the enumeration
// go on to the end.
std::vector<std::u16string> EnumeratedFaces(HDC dc) {
  std::vector<std::u16string> faces;
  EnumFontFamiliesW(
      dc, nullptr,
      [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param) {
        reinterpret_cast<std::vector<std::u16string>*>(param)->push_back(font->lfFaceName);
        return 1;
      },
      reinterpret_cast<LPARAM>(&faces));
  return faces;
}

class FontsListTest : public ::testing::Test {
 protected:
  // The list lives for the whole process (loading an interface builds it), so
  // each test starts from none.
  void SetUp() override {
    FreeLogfontList();
    dc_ = CreateCompatibleDC(nullptr);
  }
  void TearDown() override {
    FreeLogfontList();
    DeleteDC(dc_);
  }
  HDC dc_ = nullptr;
};

}  // namespace

TEST_F(FontsListTest, FindsInstalledFacesWithoutRegardToCase) {
  const auto faces = EnumeratedFaces(dc_);
  ASSERT_FALSE(faces.empty());
  EXPECT_EQ(FindLogfont(u"Tahoma"), -1);  // not built yet
  LOGFONTW font{};
  BYTE trueType = 0;
  // The count returned is expected to match the enumerated families. The lowercase request
  // resolves to the installed spelling, and the face is reported as TrueType.
  EXPECT_EQ(ReturnLogfont(dc_, u"tahoma", &font, &trueType), static_cast<int>(faces.size()));
  EXPECT_EQ(std::u16string(font.lfFaceName), u"Tahoma");
  EXPECT_EQ(trueType, 1);
  for (const auto& face : faces) {
    const int index = FindLogfont(face.c_str());
    ASSERT_GE(index, 0);
    ReturnLogfont(dc_, face.c_str(), &font, &trueType);
    EXPECT_EQ(std::u16string(font.lfFaceName), face);
  }
}

TEST_F(FontsListTest, MissingFaceGivesTheAlphabeticallyFirst) {
  auto faces = EnumeratedFaces(dc_);
  std::u16string first = faces.front();
  for (const auto& f : faces) {
    // lstrcmpiW ignores case, so this finds the first face in case-insensitive order, which a
    // missing face is expected to fall back to.
    if (lstrcmpiW(f.c_str(), first.c_str()) < 0) first = f;
  }
  LOGFONTW font{};
  ReturnLogfont(dc_, u"No Such Face At All", &font, nullptr);
  EXPECT_EQ(std::u16string(font.lfFaceName), first);
  EXPECT_EQ(FindLogfont(u"No Such Face At All"), -1);
  EXPECT_EQ(FindLogfont(nullptr), -1);
}

TEST_F(FontsListTest, FreedListIsBuiltAgain) {
  LOGFONTW font{};
  ASSERT_GT(ReturnLogfont(dc_, u"Tahoma", &font, nullptr), 0);
  FreeLogfontList();
  // Once the list is freed, lookups fail until ReturnLogfont builds it again.
  EXPECT_EQ(FindLogfont(u"Tahoma"), -1);
  EXPECT_GT(ReturnLogfont(dc_, u"Tahoma", &font, nullptr), 0);
  EXPECT_GE(FindLogfont(u"TAHOMA"), 0);
}
