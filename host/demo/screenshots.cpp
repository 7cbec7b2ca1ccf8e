/*
 * Keeps the drive's screenshots and writes them out. Add drops a shot whose pixels match one
 * already kept and merges its label into that one. Write sorts the shots by time, saves each as a
 * numbered PNG, then lays all of them out on a contact sheet. The sheet is drawn on a 32-bit
 * top-down DIB through the drawing layer, so the captions can be rendered as text. The DIB is then
 * copied into an image and encoded as PNG. Shots hold three bytes a pixel, which the copy onto the
 * sheet reorders into the DIB's byte order.
 */
#include "host/demo/screenshots.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/base/textconv.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/display.h"

namespace quen::demo {

namespace {

constexpr int kGap = 8;            // pixels between and around the shots
constexpr int kCaptionLine = 17;   // the height of a caption's line
constexpr COLORREF kSheetColour = RGB(40, 40, 48);
constexpr COLORREF kCaptionColour = RGB(235, 235, 235);

// Lower-cases letters and digits and turns each run of other characters into one '-': "Turn left!"
// becomes "turn-left". The name stops growing at 40 characters, and a label with no letters or
// digits gives "shot".
std::string FileLabel(const std::string& label) {
  std::string s;
  for (char c : label) {
    if (std::isalnum(static_cast<unsigned char>(c))) s.push_back(static_cast<char>(std::tolower(c)));
    else if (!s.empty() && s.back() != '-') s.push_back('-');
    if (s.size() >= 40) break;
  }
  while (!s.empty() && s.back() == '-') s.pop_back();
  return s.empty() ? "shot" : s;
}

// A caption's text, centred in `box` and word-wrapped there (a prompt's words
// can be wider than a shot); with `measure` only its height is found.
int DrawCaption(HDC dc, RECT box, const std::string& text, bool measure = false) {
  const std::u16string wide = quen::Utf8ToUtf16(text);
  // Returns DrawTextW's text height; with DT_CALCRECT nothing is drawn, and the box's width bounds
  // the wrapping.
  return DrawTextW(dc, reinterpret_cast<const WCHAR*>(wide.c_str()), static_cast<int>(wide.size()), &box,
                   DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | (measure ? DT_CALCRECT : 0));
}

// Shot 3 at 12 s gives "3  at 12.0 s".
std::string TimeCaption(size_t number, double at) {
  char time[32];
  std::snprintf(time, sizeof time, "%zu  at %.1f s", number, at);
  return time;
}

}  // namespace

quen::imaging::Image CaptureScreenImage() {
  quen::imaging::Image image;
  // A failed capture yields a fresh empty image rather than a partly filled one.
  if (!quen::ui::CaptureScreen(&image)) image = quen::imaging::Image();
  return image;
}

bool WritePng(const quen::imaging::Image& image, const std::filesystem::path& file) {
  std::vector<uint8_t> png;
  // An empty image is refused before encoding, and the file is written only when encoding
  // succeeded.
  return !image.empty() && quen::imaging::EncodePng(image, &png) && quen::imaging::WriteImageFile(file, png);
}

bool Screenshots::Add(double at, const std::string& label, quen::imaging::Image image) {
  if (image.empty()) return false;
  // The screen unchanged since a shot (a prompt and an event at one moment) is not shown twice.
  const size_t bytes = static_cast<size_t>(image.width()) * image.height() * 3;
  for (Shot& s : m_shots) {
    if (s.image.width() == image.width() && s.image.height() == image.height() &&
        std::memcmp(s.image.Row(0), image.Row(0), bytes) == 0) {
      // An equal label is not repeated; otherwise "prompt" and "turn left" become "prompt; turn
      // left".
      if (s.label != label) s.label += "; " + label;
      return false;
    }
  }
  // The file stays empty until Write names it.
  m_shots.push_back(Shot{at, label, std::move(image), {}});
  return true;
}

bool Screenshots::Write(const std::filesystem::path& contactSheet, int columns) {
  if (m_shots.empty()) return false;
  // Stable, so shots taken at the same time keep the order in which they were added.
  std::stable_sort(m_shots.begin(), m_shots.end(), [](const Shot& a, const Shot& b) { return a.at < b.at; });
  // Numbers of one width, so that the files sort in the order they were taken.
  const int digits = std::max<int>(2, static_cast<int>(std::to_string(m_shots.size()).size()));
  for (size_t i = 0; i < m_shots.size(); ++i) {
    std::string number = std::to_string(i + 1);
    // Pads with zeros to that width, so 7 becomes "07".
    number.insert(0, static_cast<size_t>(digits) - std::min<size_t>(number.size(), digits), '0');
    m_shots[i].file = m_folder / (number + "-" + FileLabel(m_shots[i].label) + ".png");
    // Stops at the first file that cannot be written, and the sheet is not written then.
    if (!WritePng(m_shots[i].image, m_shots[i].file)) return false;
  }
  return WriteContactSheet(contactSheet, columns);
}

bool Screenshots::WriteContactSheet(const std::filesystem::path& file, int columns) const {
  if (m_shots.empty() || columns < 1) return false;
  int cellWidth = 0, cellHeight = 0;
  for (const Shot& s : m_shots) {
    cellWidth = std::max(cellWidth, s.image.width());
    cellHeight = std::max(cellHeight, s.image.height());
  }
  // Fewer shots than columns narrow the sheet: 3 shots with 5 columns give 3 columns in 1 row, and
  // 12 shots give 3 rows.
  columns = std::min<int>(columns, static_cast<int>(m_shots.size()));
  const int rows = (static_cast<int>(m_shots.size()) + columns - 1) / columns;

  // Drawn on a 32-bit DIB through the drawing layer, for the captions' text.
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  LOGFONTW face{};
  // The negative height asks for a character height of 12 units.
  face.lfHeight = -12;
  face.lfWeight = 400;
  const std::u16string faceName = u"DejaVu Sans";
  // The name is copied without a terminator; the zeroed LOGFONTW supplies it.
  std::copy(faceName.begin(), faceName.end(), face.lfFaceName);
  HFONT font = CreateFontIndirectW(&face);
  // When no font could be made, the context's default font draws the text.
  HGDIOBJ formerFont = font ? SelectObject(dc, font) : nullptr;
  // The captions' rows are as high as the longest one needs: the time, then the
  // label on as many lines as it takes in the shot's width.
  int captionHeight = 2 * kCaptionLine;
  for (size_t i = 0; i < m_shots.size(); ++i) {
    // Measured with the cell's width and zero height; DT_CALCRECT gives the height the wrapped
    // label needs.
    const int label = DrawCaption(dc, RECT{0, 0, cellWidth, 0}, m_shots[i].label, true);
    // One line for the time, the label's height and 2 pixels; never less than two caption lines,
    // which is 34 pixels.
    captionHeight = std::max(captionHeight, kCaptionLine + label + 2);
  }
  // Two columns of 640-pixel cells give 8 + 2 × 648 = 1304 pixels.
  const int width = kGap + columns * (cellWidth + kGap);
  const int height = kGap + rows * (cellHeight + captionHeight + kGap);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (formerFont) SelectObject(dc, formerFont);
    if (font) DeleteObject(font);
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    return false;
  }
  HGDIOBJ formerBitmap = SelectObject(dc, bitmap);
  HBRUSH background = CreateSolidBrush(kSheetColour);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, background);
  DeleteObject(background);

  // At four bytes a pixel, the DIB's rows need no padding.
  const size_t stride = static_cast<size_t>(width) * 4;
  auto* pixels = static_cast<uint8_t*>(bits);
  for (size_t i = 0; i < m_shots.size(); ++i) {
    const Shot& s = m_shots[i];
    // Shot index i goes to column i % columns and row i / columns: index 6 with 5 columns is
    // column 1, row 1.
    const int x = kGap + static_cast<int>(i % columns) * (cellWidth + kGap);
    const int y = kGap + static_cast<int>(i / columns) * (cellHeight + captionHeight + kGap);
    // A smaller shot sits at its cell's top left, and the rest of the cell keeps the sheet colour.
    for (int row = 0; row < s.image.height(); ++row) {
      const uint8_t* from = s.image.Row(row);
      uint8_t* to = pixels + static_cast<size_t>(y + row) * stride + static_cast<size_t>(x) * 4;
      for (int col = 0; col < s.image.width(); ++col) {
        to[4 * col] = from[3 * col + 2];  // blue, green, red, unused
        to[4 * col + 1] = from[3 * col + 1];
        to[4 * col + 2] = from[3 * col];
        to[4 * col + 3] = 0;
      }
    }
  }

  // A transparent background lets the captions lie on the sheet colour.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kCaptionColour);
  for (size_t i = 0; i < m_shots.size(); ++i) {
    const Shot& s = m_shots[i];
    const int x = kGap + static_cast<int>(i % columns) * (cellWidth + kGap);
    const int y = kGap + static_cast<int>(i / columns) * (cellHeight + captionHeight + kGap) + cellHeight;
    // The time goes on the first line below the shot, and the label wraps in the rest of the
    // caption row.
    DrawCaption(dc, RECT{x, y + 1, x + cellWidth, y + kCaptionLine}, TimeCaption(i + 1, s.at));
    DrawCaption(dc, RECT{x, y + kCaptionLine, x + cellWidth, y + captionHeight}, s.label);
  }
  if (formerFont) SelectObject(dc, formerFont);
  if (font) DeleteObject(font);
  // The font and bitmap are deselected before they are deleted, since a selected GDI object must
  // not be deleted.
  SelectObject(dc, formerBitmap);

  quen::imaging::Image sheet;
  const bool made = sheet.Create(width, height) &&
                    sheet.ImportMasked(bits, stride, stride * height, 32, 0xFF0000, 0x00FF00, 0x0000FF, false);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // Only a sheet that was made in full is written.
  return made && WritePng(sheet, file);
}

}  // namespace quen::demo
