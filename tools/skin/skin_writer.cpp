/*
 * Turns a skin description into the interface folder's Quenlo.Inf and its bitmaps. Each bitmap
 * writer first places every picture on a Shelf, so that the Sheet can be created at its final
 * size. It then paints each glyph clipped to its place and records the same rectangle in the
 * shared InfText. WriteInterfaceSkin calls the writers in a fixed order, which is also the order
 * of the sections in Quenlo.Inf, and writes that file only after every bitmap has been saved.
 */
#include "tools/skin/skin_writer.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <stdexcept>

#include "foundation/dib_bitmap.h"
#include "platform/base/textconv.h"
#include "tools/fixture/installation.h"

namespace quen::skin {

namespace {

// The ring of the satellite view: the system places it at these points.
constexpr int kSatelliteCentre[2] = {117, 94};
// Twelve x, y pairs written after the centre in the ::S record; the description does not change
// them.
constexpr int kSatellitePoints[24] = {24,  63, 60,  43,  108, 32,  155, 31,  192, 38,  221, 57,
                                      212, 93, 175, 114, 130, 126, 80,  127, 41,  119, 13,  98};
// Rows of packed pictures are at most this wide (wider pictures get a row of their own).
constexpr int kSheetWidth = 240;
constexpr int kSwatch = 2;  // side of a caption colour sample

struct Placed {
  int x = 0, y = 0, width = 0, height = 0;
};

// Places rectangles left to right in rows.
class Shelf {
 public:
  // Starts a new row when the current one is not empty and the picture would pass kSheetWidth; the
  // first picture of a row is always placed there, so a wider one gets a row of its own. With
  // widths 100, 100 and 100, x is 0, then 100, then 200+100 > 240 wraps to x 0 below the tallest
  // picture of the first row.
  Placed Place(int width, int height) {
    if (m_x > 0 && m_x + width > kSheetWidth) {
      m_y += m_rowHeight;
      m_x = m_rowHeight = 0;
    }
    const Placed p{m_x, m_y, width, height};
    m_x += width;
    m_rowHeight = std::max(m_rowHeight, height);
    m_width = std::max(m_width, m_x);
    return p;
  }
  // At least one pixel each way, so a sheet with nothing placed still makes a valid bitmap.
  int Width() const { return std::max(m_width, 1); }
  int Height() const { return std::max(m_y + m_rowHeight, 1); }

 private:
  int m_x = 0, m_y = 0, m_rowHeight = 0, m_width = 0;
};

// A 24-bit bitmap being drawn, saved as a BMP file.
class Sheet {
 public:
  // A positive height makes a bottom-up DIB; the key colour fills the whole sheet, so every pixel
  // that no picture covers reads as key.
  Sheet(int width, int height, COLORREF background) {
    CDibBitmap::Info info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    if (!m_dib.CreateFromInfo(&info, nullptr)) throw std::runtime_error("cannot make a skin bitmap");
    m_dc = m_dib.GetMemoryDC(nullptr, false);
    if (!m_dc) throw std::runtime_error("cannot draw a skin bitmap");
    m_dc->FillSolidRect(0, 0, width, height, background);
  }
  CDC& dc() { return *m_dc; }
  // Releases the memory DC before writing, so dc() must not be used after Save.
  void Save(const std::u16string& path) {
    m_dib.ReleaseMemoryDC();
    if (!m_dib.SaveBmpFile(path.c_str())) throw std::runtime_error("cannot write " + Utf16ToUtf8(path));
  }

 private:
  CDibBitmap m_dib;
  CDC* m_dc = nullptr;
};

RECT Box(const Placed& p) { return RECT{p.x, p.y, p.x + p.width, p.y + p.height}; }

// Within its own place on the sheet: a stroke reaching past it (a handle, a
// ray) would show as a stray mark in the picture beside it.
void Paint(const SkinDescription& d, CDC& dc, const std::string& glyph, const Placed& at, COLORREF ink) {
  const RECT box = Box(at);
  dc.IntersectClipRect(&box);
  // at() throws std::out_of_range when the description has no glyph of that name.
  PaintGlyph(dc, d.glyphs.at(glyph), box, ink);
  // Clears all clipping, so any clip region the caller had set is not restored.
  dc.SelectClipRgn(nullptr);
}

// A nine-piece frame: the face's fill, a dark outline and a bevel inside it.
void PaintFrame(CDC& dc, const Placed& p, const FaceColours& f) {
  dc.FillSolidRect(p.x, p.y, p.width, p.height, f.fill);
  // r and b are the last pixel column and row inside the place: x 0 with width 10 gives r 9.
  const int r = p.x + p.width - 1, b = p.y + p.height - 1;
  auto line = [&](COLORREF colour, int x0, int y0, int x1, int y1) {
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
    dc.SetPixel(x1, y1, colour);  // lines leave out their last point
    dc.SelectObject(old);
  };
  line(f.dark, p.x, p.y, r, p.y);
  line(f.dark, p.x, b, r, b);
  line(f.dark, p.x, p.y, p.x, b);
  line(f.dark, r, p.y, r, b);
  // Light top and left one pixel in, then dark bottom and right starting two pixels in, so the
  // light corner at (x+1, y+1) is kept.
  line(f.light, p.x + 1, p.y + 1, r - 1, p.y + 1);
  line(f.light, p.x + 1, p.y + 1, p.x + 1, b - 1);
  line(f.dark, p.x + 2, b - 1, r - 1, b - 1);
  line(f.dark, r - 1, p.y + 2, r - 1, b - 1);
}

// Converts UTF-8 text to the platform's ANSI code page by way of UTF-16.
std::string Ansi(const std::string& utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8)); }

// The lines of "Quenlo.Inf" as the sheets are drawn.
class InfText {
 public:
  InfText() {
    m_s << "Quenlo interface description, made with quenskin from data/skin/quenlo.skin: edit that file.\r\n"
        << "{:Main Interface Elements:}\r\n";
  }
  void Comment(const std::string& text) { m_s << "\r\n// " << text << "\r\n"; }
  // Writes the tag, then each value after ", " through operator<<: Record("::P", "k", 1, 2) gives
  // "::P, k, 1, 2" and CRLF, with strings written as they stand.
  template <typename... Values>
  void Record(const char* tag, const Values&... values) {
    m_s << tag;
    ((m_s << ", " << values), ...);
    m_s << "\r\n";
  }
  void Line(const std::string& text) { m_s << text << "\r\n"; }
  std::string str() const { return m_s.str(); }

 private:
  std::ostringstream m_s;
};

// Places the three faces of every button, then every picture, on one shelf before making the
// sheet, because the sheet's size depends on all of them. Faces 0, 1 and 2 are normal, pressed and
// disabled, each inked with that face's glyph colour, so d.faces needs three entries.
void WriteStandardBitmaps(const SkinDescription& d, const std::u16string& folder, InfText& inf) {
  Shelf shelf;
  std::vector<std::array<Placed, 3>> buttons;
  for (size_t i = 0; i < d.imageButtons.size(); ++i) {
    std::array<Placed, 3> faces;
    for (Placed& p : faces) p = shelf.Place(d.imageWidth, d.imageHeight);
    buttons.push_back(faces);
  }
  std::vector<Placed> pictures;
  for (const Picture& p : d.pictures) pictures.push_back(shelf.Place(p.width, p.height));
  Sheet sheet(shelf.Width(), shelf.Height(), d.key);

  inf.Comment(
      "Image buttons: key, alignment, normal, pressed and disabled pictures (x, y, width, height) in Quenlo.Bmp");
  for (size_t i = 0; i < d.imageButtons.size(); ++i) {
    const ImageButton& b = d.imageButtons[i];
    for (int face = 0; face < 3; ++face) Paint(d, sheet.dc(), b.glyph, buttons[i][face], d.faces[face].glyph);
    const auto& [n, p, x] = buttons[i];
    inf.Record("::B", b.key, b.alignment, n.x, n.y, n.width, n.height, p.x, p.y, p.width, p.height, x.x, x.y, x.width,
               x.height);
  }
  inf.Comment("Pictures: key, x, y, width, height in Quenlo.Bmp, anchor x and y");
  for (size_t i = 0; i < d.pictures.size(); ++i) {
    const Picture& p = d.pictures[i];
    const Placed& at = pictures[i];
    Paint(d, sheet.dc(), p.glyph, at, d.faces[0].glyph);
    inf.Record("::P", p.key, at.x, at.y, at.width, at.height, p.anchorX, p.anchorY);
  }
  sheet.Save(folder + u"\\Quenlo.Bmp");
}

// Frames fill the top row at x = face*fw, marks fill the row below at y = fh, and three caption
// swatches stack at swatchX, to the right of both rows. With fw 20 and mw 12, swatchX is 60 and
// the sheet is 62 wide; its height is at least 6, so all swatches fit.
void WriteButtonFrames(const SkinDescription& d, const std::u16string& folder, InfText& inf) {
  const int fw = d.frameWidth, fh = d.frameHeight, mw = d.mark.width, mh = d.mark.height;
  const int swatchX = 3 * std::max(fw, mw);
  Sheet sheet(swatchX + kSwatch, std::max(fh + mh, 3 * kSwatch), d.key);
  // The 28 values of the ::C record, with C1 at index 0.
  int c[28] = {};
  for (int face = 0; face < 3; ++face) {
    const Placed frame{face * fw, 0, fw, fh}, mark{face * mw, fh, mw, mh};
    PaintFrame(sheet.dc(), frame, d.faces[face]);
    Paint(d, sheet.dc(), d.mark.glyph, mark, d.faces[face].caption);
    sheet.dc().FillSolidRect(swatchX, face * kSwatch, kSwatch, kSwatch, d.faces[face].caption);
    c[2 * face] = frame.x;      // C1, C3, C5
    c[2 * face + 1] = frame.y;  // C2, C4, C6
    c[8 + 2 * face] = mark.x;   // C9, C11, C13
    c[9 + 2 * face] = mark.y;   // C10, C12, C14
    c[14 + 2 * face] = mark.x;  // C15 to C20: not read by the system; the same places
    c[15 + 2 * face] = mark.y;
    c[22 + 2 * face] = swatchX;  // C23 to C28: caption colours
    c[23 + 2 * face] = face * kSwatch;
  }
  c[6] = fh;  // C7 height and C8 width of a frame
  c[7] = fw;
  c[20] = mh;  // C21 height and C22 width of a mark
  c[21] = mw;
  std::ostringstream line;
  line << "::C";
  for (int v : c) line << ", " << v;
  inf.Comment("Button frames, marks and caption colours in QuenloBtn.Bmp (normal, pressed, disabled)");
  inf.Line(line.str());
  sheet.Save(folder + u"\\QuenloBtn.Bmp");
}

// Lays out the icons as the pictures of Quenlo.Bmp are laid out, and inks them all with face 0's
// glyph colour.
void WriteSettingsIcons(const SkinDescription& d, const std::u16string& folder, InfText& inf) {
  Shelf shelf;
  std::vector<Placed> placed;
  for (const Picture& p : d.icons) placed.push_back(shelf.Place(p.width, p.height));
  Sheet sheet(shelf.Width(), shelf.Height(), d.key);
  inf.Comment("Settings icons: key, x, y, width, height in SetIcons.Bmp");
  for (size_t i = 0; i < d.icons.size(); ++i) {
    Paint(d, sheet.dc(), d.icons[i].glyph, placed[i], d.faces[0].glyph);
    inf.Record("::I", d.icons[i].key, placed[i].x, placed[i].y, placed[i].width, placed[i].height);
  }
  sheet.Save(folder + u"\\SetIcons.Bmp");
}

void WriteDrawing(const SkinDescription& d, const Drawing& drawing, const std::u16string& path) {
  // The background is 0, black rather than the key colour, and the drawing fills the whole sheet.
  Sheet sheet(drawing.width, drawing.height, 0);
  Paint(d, sheet.dc(), drawing.glyph, Placed{0, 0, drawing.width, drawing.height}, d.faces[0].glyph);
  sheet.Save(path);
}

// The ::S record is built from the fixed constants above, not from the description.
void WriteValues(const SkinDescription& d, InfText& inf) {
  inf.Comment("The layout unit in pixels, the display values, the application font");
  inf.Line("SIZE=" + std::to_string(d.sizeUnit));
  inf.Record("::D", d.display[0], d.display[1], d.display[2]);
  inf.Record("::F", d.appFace, d.appHeight, d.appWeight);
  inf.Comment("Manoeuvre panel and list sizes; their font, big and small height and weight");
  inf.Record("::V", d.maneuverSizes[0], d.maneuverSizes[1], d.maneuverSizes[2], d.maneuverSizes[3], d.maneuverFace,
             d.maneuverFont[0], d.maneuverFont[1], d.maneuverFont[2], d.maneuverFont[3]);
  std::ostringstream sky;
  sky << "::S, " << kSatelliteCentre[0] << ", " << kSatelliteCentre[1];
  for (int v : kSatellitePoints) sky << ", " << v;
  inf.Comment("The satellite view's centre and ring in Satellites.Bmp");
  inf.Line(sky.str());
}

void WriteTextButtons(const SkinDescription& d, InfText& inf) {
  inf.Comment(
      "Text buttons: key, width, format (alignment L/C/R, then M multi-line or F fixed font), mark, font face, "
      "font height, caption");
  for (const TextButton& b : d.textButtons) {
    // Only the caption is converted to ANSI; the other fields are streamed as they are.
    inf.Record("::T", b.key, b.width, b.format, b.mark, b.face, b.fontHeight, Ansi(b.caption));
  }
}

void WriteSettings(const SkinDescription& d, InfText& inf) {
  inf.Comment("Settings list: key, page, kind (H heading, L left, R right), icon, caption");
  for (const SettingItem& s : d.settings) inf.Record("::Q", s.key, s.page, s.kind, s.icon, Ansi(s.caption));
}

}  // namespace

std::filesystem::path SampleSkinDescription(const std::filesystem::path& sourceDir) {
  return sourceDir / "data" / "skin" / "quenlo.skin";
}

void WriteInterfaceSkin(const SkinDescription& d, const std::u16string& folder) {
  // An empty folder skips making it and gives paths such as "\Quenlo.Bmp" at the device root.
  if (!folder.empty() && !fixture::MakeDeviceFolder(folder))
    throw std::runtime_error("cannot make " + Utf16ToUtf8(folder));
  InfText inf;
  // The call order sets the order of the sections in Quenlo.Inf; a throw from any bitmap leaves
  // the earlier bitmaps written and no Quenlo.Inf.
  WriteValues(d, inf);
  WriteButtonFrames(d, folder, inf);
  WriteTextButtons(d, inf);
  WriteStandardBitmaps(d, folder, inf);
  WriteSettingsIcons(d, folder, inf);
  WriteSettings(d, inf);
  WriteDrawing(d, d.satellites, folder + u"\\Satellites.Bmp");
  WriteDrawing(d, d.about, folder + u"\\About.Bmp");
  if (!fixture::WriteDeviceFile(folder + u"\\Quenlo.Inf", inf.str()))
    throw std::runtime_error("cannot write " + Utf16ToUtf8(folder) + "\\Quenlo.Inf");
}

void WriteInterfaceSkin(const std::filesystem::path& description, const std::u16string& folder) {
  // Loads the description from the file, then writes it as the overload above does.
  WriteInterfaceSkin(LoadSkinDescription(description), folder);
}

}  // namespace quen::skin
