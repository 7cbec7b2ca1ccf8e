// BMP files: the skin bitmaps' loader (every depth a DIB section holds), drawn
// and saved again, and the image decoder of 24-bit files. Input: the file.
#include "foundation/dib_bitmap.h"
#include "platform/fs/files.h"
#include "platform/gdi/cdc.h"
#include "platform/imaging/imaging.h"
#include "tests/fuzz/fuzz_support.h"

namespace quen::fuzz {
namespace {

void RunBmp(const uint8_t* data, size_t size) {
  imaging::Image image;
  imaging::DecodeBmp(data, size, &image);

  PutDeviceFile(u"\\Skin\\F.BMP", data, size);
  CDibBitmap dib;
  if (!dib.LoadBmpFile(u"\\Skin\\F.BMP")) return;
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  CBitmap canvas;
  canvas.CreateCompatibleBitmap(&screen, 16, 16);
  CBitmap* old = screen.SelectObject(&canvas);
  dib.DrawAt(&screen, 2, 3, false);
  dib.StretchTo(&screen, 0, 0, 7, 5, true);
  screen.SelectObject(old);
  dib.SaveBmpFile(u"\\Skin\\COPY.BMP");
}

// A DIB of every depth, its rows made by the loader's own writer.
std::vector<Input> BmpSeeds() {
  DeviceFolder();
  std::vector<Input> seeds;
  imaging::Image image;
  image.Create(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 15; ++x) image.Row(y)[x] = static_cast<uint8_t>(x * 17 + y * 40);
  Input encoded;
  imaging::EncodeBmp(image, &encoded);
  seeds.push_back(encoded);
  for (int bits : {1, 4, 8, 16, 32}) {
    CDibBitmap::Info info{};
    info.bmiHeader = BITMAPINFOHEADER{40, 5, 3, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 0, 0};
    CDibBitmap dib;
    if (!dib.CreateFromInfo(&info, nullptr) || !dib.SaveBmpFile(u"\\Skin\\SEED.BMP")) continue;
    std::vector<uint8_t> bytes;
    if (quen::fs::ReadWholeFile(u"\\Skin\\SEED.BMP", bytes)) seeds.push_back(bytes);
  }
  return seeds;
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(bmp, quen::fuzz::RunBmp, quen::fuzz::BmpSeeds);
