// Map images through the module: each type decoded back and compared with the
// town it shows, odd and extreme sizes, every argument that is refused, the
// scale snapped to the view's, IQuen's two array forms, and the window's view
// the same after an image as before.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/imaging/imaging.h"
#include "tests/app/api_test_support.h"

namespace quen::windowtest {
namespace {

using quen::imaging::Image;

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const Image& image, int x, int y) {
  const uint8_t* p = image.Row(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool Dark(Rgb c) { return c.r + c.g + c.b < 3 * 96; }
bool White(Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; }

// Whether a dark pixel lies within `reach` pixels of (x, y) along the row or the column.
bool DarkAround(const Image& image, int x, int y, int reach, bool alongRow) {
  for (int d = -reach; d <= reach; ++d) {
    const int px = alongRow ? x + d : x, py = alongRow ? y : y + d;
    if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && Dark(PixelAt(image, px, py))) return true;
  }
  return false;
}

// The town's streets around b in an image centred on b at 1 m a pixel: a - b - c
// runs through the middle row, b - d 60 m down from the centre, nothing north.
void ExpectTheTown(const Image& image, const char* what) {
  SCOPED_TRACE(what);
  const int w = image.width(), h = image.height();
  EXPECT_TRUE(DarkAround(image, w / 4, h / 2, 2, false)) << "a - b west of the centre";
  EXPECT_TRUE(DarkAround(image, 3 * w / 4 - 8, h / 2, 2, false)) << "b - c east of it";
  EXPECT_TRUE(DarkAround(image, w / 2, h / 2 + 25, 2, true)) << "b - d below it";
  EXPECT_TRUE(DarkAround(image, w / 2, h / 2 + 55, 2, true)) << "b - d straight down, rows not sheared";
  for (const auto& [x, y] : {std::pair{w / 2, h / 2 - 40}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}})
    EXPECT_TRUE(White(PixelAt(image, x, y))) << "no road at " << x << ", " << y;
}

class MapImageTest : public ApiTest {
 protected:
  // IQuen2::GetMapImage centred on a place; the encoded bytes (none on error).
  std::vector<BYTE> Ask(QUENAPIIMAGEREQUEST request, QUENAPIIMAGEDATA& data, LONG& code) {
    data = QUENAPIIMAGEDATA{};
    code = 1;
    EXPECT_EQ(Quen2().GetMapImage(&request, &data, &code), S_OK);
    return TakeVector<BYTE>(data.Image);
  }
  QUENAPIIMAGEREQUEST Request(LONG width, LONG height, IMAGE_TYPE type, double scale = 1.0, char centre = 'b') {
    const fixture::GeoPoint p = At(centre);
    QUENAPIIMAGEREQUEST r{};
    r.Position = {p.longitude, p.latitude};
    r.ImageWidth = width;
    r.ImageHeight = height;
    r.ImageType = type;
    r.Scale = scale;
    return r;
  }

  // What the image borrows of the view.
  struct ViewFields {
    uint32_t scale;
    double longitude, latitude, rotation;
    int32_t x, y, width, height;
    bool operator==(const ViewFields&) const = default;
  };
  ViewFields Fields() {
    const CEKrMapView& v = View();
    return {v.m_scale, v.m_centreLon, v.m_centreLat, v.m_rotation, v.m_viewport.x, v.m_viewport.y,
            v.m_viewport.width, v.m_viewport.height};
  }
};

TEST_F(MapImageTest, EachTypeDecodesToTheTown) {
  ASSERT_EQ(Start(), kQuenDone);
  const int w = 201, h = 161;  // odd: rows of the 16-bit bitmap carry padding
  QUENAPIIMAGEDATA data{};
  LONG code = 1;

  const std::vector<BYTE> bmp = Ask(Request(w, h, IMAGE_BMP), data, code);
  ASSERT_EQ(code, kQuenDone);
  EXPECT_EQ(data.ImageSize, static_cast<LONG>(bmp.size()));
  EXPECT_EQ(data.ImageType, IMAGE_BMP);
  EXPECT_EQ(data.ImageWidth, w);
  EXPECT_EQ(data.ImageHeight, h);
  EXPECT_EQ(data.Scale, 1.0) << "1 m a pixel is one of the view's scales";
  const fixture::MapDescription& d = device_.ascii.description;
  EXPECT_NEAR(data.MapCos, std::cos((d.south + d.north) / 2 * M_PI / 180.0), 1e-9);

  // The file: a 14-byte header "BM" with the file size, a 40-byte header of
  // 24-bit rows from the bottom, each padded to 4 bytes.
  ASSERT_GE(bmp.size(), 54u);
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  std::memcpy(&file, bmp.data(), sizeof file);
  std::memcpy(&info, bmp.data() + sizeof file, sizeof info);
  // Copied out of the packed header before they are compared.
  const WORD type = file.bfType;
  const DWORD fileSize = file.bfSize, offset = file.bfOffBits;
  EXPECT_EQ(type, 0x4D42);
  EXPECT_EQ(fileSize, bmp.size());
  EXPECT_EQ(offset, 54u);
  EXPECT_EQ(info.biSize, 40u);
  EXPECT_EQ(info.biWidth, w);
  EXPECT_EQ(info.biHeight, h);
  EXPECT_EQ(info.biBitCount, 24);
  EXPECT_EQ(info.biCompression, 0u);
  EXPECT_EQ(bmp.size(), 54u + static_cast<size_t>((w * 3 + 3) / 4 * 4) * h);
  Image fromBmp;
  ASSERT_TRUE(quen::imaging::DecodeBmp(bmp.data(), bmp.size(), &fromBmp));
  ExpectTheTown(fromBmp, "BMP");

  const std::vector<BYTE> png = Ask(Request(w, h, IMAGE_PNG), data, code);
  ASSERT_EQ(code, kQuenDone);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  Image fromPng;
  ASSERT_TRUE(quen::imaging::DecodePng(png.data(), png.size(), &fromPng));
  ASSERT_EQ(fromPng.width(), w);
  ASSERT_EQ(fromPng.height(), h);
  for (int y = 0; y < h; y += 7) {
    EXPECT_EQ(std::memcmp(fromPng.Row(y), fromBmp.Row(y), 3 * w), 0) << "row " << y << ": PNG is lossless";
  }

  const std::vector<BYTE> jpeg = Ask(Request(w, h, IMAGE_JPEG), data, code);
  ASSERT_EQ(code, kQuenDone);
  ASSERT_GE(jpeg.size(), 2u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  Image fromJpeg;
  ASSERT_TRUE(quen::imaging::DecodeJpeg(jpeg.data(), jpeg.size(), &fromJpeg));
  ASSERT_EQ(fromJpeg.width(), w);
  ASSERT_EQ(fromJpeg.height(), h);
  for (const auto& [x, y] : {std::pair{w / 2, h / 2 - 40}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}})
    EXPECT_TRUE(Near(PixelAt(fromJpeg, x, y), PixelAt(fromBmp, x, y), 12)) << x << ", " << y;
}

// Any size the canvas holds gives a whole image of that size.
TEST_F(MapImageTest, SizesUpToTheCanvas) {
  ASSERT_EQ(Start(), kQuenDone);
  const int side = View().m_canvas.width;
  ASSERT_EQ(View().m_canvas.height, side);
  const std::pair<LONG, LONG> sizes[] = {{1, 1}, {2, 3}, {7, 5}, {123, 9}, {side, side}, {side - 1, side - 3}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    QUENAPIIMAGEDATA data{};
    LONG code = 1;
    const std::vector<BYTE> png = Ask(Request(w, h, IMAGE_PNG), data, code);
    ASSERT_EQ(code, kQuenDone);
    Image image;
    ASSERT_TRUE(quen::imaging::DecodePng(png.data(), png.size(), &image));
    EXPECT_EQ(image.width(), w);
    EXPECT_EQ(image.height(), h);
    if (w > 200 && h > 200) ExpectTheTown(image, "the whole canvas");
  }
}

TEST_F(MapImageTest, EveryArgumentIsChecked) {
  ASSERT_EQ(Start(), kQuenDone);
  RenderWhole();
  const int side = View().m_canvas.width;
  const fixture::MapDescription& d = device_.ascii.description;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const fixture::GeoPoint b = At('b');
  struct Case {
    const char* what;
    double longitude, latitude;
    LONG width, height;
    double scale;
    LONG type;
    LONG code;
  };
  const Case cases[] = {
      {"zero scale", b.longitude, b.latitude, 50, 50, 0.0, IMAGE_PNG, kQuenBadScale},
      {"negative scale", b.longitude, b.latitude, 50, 50, -2.0, IMAGE_PNG, kQuenBadScale},
      {"scale no number", b.longitude, b.latitude, 50, 50, nan, IMAGE_PNG, kQuenBadScale},
      {"on the western limit", d.west, b.latitude, 50, 50, 1.0, IMAGE_PNG, kQuenOutsideMap},
      {"on the eastern limit", d.east, b.latitude, 50, 50, 1.0, IMAGE_PNG, kQuenOutsideMap},
      {"on the southern limit", b.longitude, d.south, 50, 50, 1.0, IMAGE_PNG, kQuenOutsideMap},
      {"on the northern limit", b.longitude, d.north, 50, 50, 1.0, IMAGE_PNG, kQuenOutsideMap},
      {"centre no number", nan, b.latitude, 50, 50, 1.0, IMAGE_PNG, kQuenOutsideMap},
      {"far away", -120.0, 40.0, 50, 50, 1.0, IMAGE_PNG, kQuenOutsideMap},
      {"no width", b.longitude, b.latitude, 0, 50, 1.0, IMAGE_PNG, kQuenFailed},
      {"negative height", b.longitude, b.latitude, 50, -50, 1.0, IMAGE_PNG, kQuenFailed},
      {"huge width", b.longitude, b.latitude, 0x7FFFFFFF, 50, 1.0, IMAGE_PNG, kQuenFailed},
      {"huge both", b.longitude, b.latitude, 65536, 65536, 1.0, IMAGE_PNG, kQuenFailed},
      {"wider than the canvas", b.longitude, b.latitude, side + 1, 50, 1.0, IMAGE_PNG, kQuenFailed},
      {"taller than the canvas", b.longitude, b.latitude, 50, side + 1, 1.0, IMAGE_PNG, kQuenFailed},
      {"type 3", b.longitude, b.latitude, 50, 50, 1.0, 3, kQuenBadImageType},
      {"type -1", b.longitude, b.latitude, 50, 50, 1.0, -1, kQuenBadImageType},
      {"huge scale: the largest there is", b.longitude, b.latitude, 50, 50, 1e300, IMAGE_PNG, kQuenDone},
      {"infinite scale: the same", b.longitude, b.latitude, 50, 50, std::numeric_limits<double>::infinity(),
       IMAGE_PNG, kQuenDone},
  };
  const ViewFields before = Fields();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QUENAPIIMAGEREQUEST r{};
    r.Position = {c.longitude, c.latitude};
    r.ImageWidth = c.width;
    r.ImageHeight = c.height;
    r.ImageType = static_cast<IMAGE_TYPE>(c.type);
    r.Scale = c.scale;
    QUENAPIIMAGEDATA data{};
    LONG code = 1;
    const std::vector<BYTE> image = Ask(r, data, code);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Fields(), before) << "the view is given back as it was";
    if (c.code != kQuenDone) {
      EXPECT_EQ(data.ImageSize, 0);
      EXPECT_TRUE(image.empty());
    } else {
      EXPECT_GE(data.Scale, 1000.0) << "snapped to the map's largest scale";
      EXPECT_TRUE(std::isfinite(data.Scale));
    }
    // Refused before the view was touched: the caller's scale comes back.
    if (c.code == kQuenBadScale || c.code == kQuenOutsideMap || c.code == kQuenFailed) {
      EXPECT_TRUE(data.Scale == c.scale || (std::isnan(data.Scale) && std::isnan(c.scale)));
    }
  }
}

// Each tick read moves the clock half a second: every render call runs out of
// its time at once.
class SlowClock : public quen::TestClock {
 public:
  DWORD TickCount() override {
    Advance(500);
    return TestClock::TickCount();
  }
};

// A map that cannot be drawn whole in the render calls allowed gives no image
// rather than a half-drawn one.
TEST_F(MapImageTest, HalfDrawnMapGivesNoImage) {
  ASSERT_EQ(Start(), kQuenDone);
  RenderWhole();
  const ViewFields before = Fields();
  SlowClock slow;
  quen::SetClock(&slow);
  QUENAPIIMAGEDATA data{};
  LONG code = 1;
  // Another scale than the window's: the canvas must be drawn anew.
  const std::vector<BYTE> image = Ask(Request(60, 60, IMAGE_PNG, 2.0), data, code);
  quen::SetClock(&clock_);
  EXPECT_EQ(code, kQuenFailed);
  EXPECT_TRUE(image.empty());
  EXPECT_EQ(data.ImageSize, 0);
  EXPECT_EQ(Fields(), before);
  Ask(Request(60, 60, IMAGE_PNG, 2.0), data, code);
  EXPECT_EQ(code, kQuenDone) << "in time again";
}

// The scale is one of the view's: GetCurrentMapState's divided by 42 comes back
// as it is; one between two of them comes back as the nearer the view chose.
TEST_F(MapImageTest, ScaleSnapsToTheView) {
  ASSERT_EQ(Start(), kQuenDone);
  QUENAPIMAPSTATE state{};
  Quen2().GetCurrentMapState(&state);
  const double viewScale = state.Scale / kMapScaleConstant;
  QUENAPIIMAGEDATA data{};
  LONG code = 1;
  Ask(Request(40, 40, IMAGE_BMP, viewScale), data, code);
  ASSERT_EQ(code, kQuenDone);
  EXPECT_EQ(data.Scale, viewScale);
  Ask(Request(40, 40, IMAGE_BMP, viewScale * 1.2), data, code);
  EXPECT_EQ(data.Scale, viewScale);
  Ask(Request(40, 40, IMAGE_BMP, viewScale * 1.9), data, code);
  EXPECT_EQ(data.Scale, viewScale * 2);
}

// IQuen hands the bytes as VT_UI1 elements, or with Flag 4 as VARIANTs of VT_UI1.
TEST_F(MapImageTest, IQuenArrayForms) {
  for (const LONG flag : {0, 4}) {
    SCOPED_TRACE(flag);
    Close();
    device_ = fixture::LayOutWindowDevice(TownDevice());
    ASSERT_EQ(Open(flag), kQuenDone);
    const fixture::GeoPoint b = At('b');
    VARIANT scale, cos, image, size;
    VariantInit(&scale);
    scale.vt = VT_R8;
    scale.dblVal = 1.0;
    LONG code = 1;
    ASSERT_EQ(quen_->GetMapImage(b.longitude, b.latitude, 33, 21, &scale, IMAGE_BMP, &cos, &image, &size, &code),
              S_OK);
    ASSERT_EQ(code, kQuenDone);
    EXPECT_EQ(scale.vt, VT_R8);
    EXPECT_EQ(scale.dblVal, 1.0);
    EXPECT_EQ(cos.vt, VT_R8);
    EXPECT_EQ(size.vt, VT_I4);
    ASSERT_EQ(image.vt, VT_ARRAY | (flag ? VT_VARIANT : VT_UI1));
    ASSERT_EQ(static_cast<LONG>(image.parray->rgsabound[0].cElements), size.lVal);
    BYTE first[2];
    for (int i = 0; i < 2; ++i) {
      if (flag) {
        const VARIANT& element = static_cast<const VARIANT*>(image.parray->pvData)[i];
        EXPECT_EQ(element.vt, VT_UI1);
        first[i] = element.bVal;
      } else {
        first[i] = static_cast<const BYTE*>(image.parray->pvData)[i];
      }
    }
    EXPECT_EQ(first[0], 'B');
    EXPECT_EQ(first[1], 'M');
    VariantClear(&image);

    // On an error the image stays empty.
    quen_->GetMapImage(b.longitude, b.latitude, 33, 21, &scale, 7, &cos, &image, &size, &code);
    EXPECT_EQ(code, kQuenBadImageType);
    EXPECT_EQ(image.vt, VT_EMPTY);
    EXPECT_EQ(size.lVal, 0);
  }
}

// The window shows the same map after an image elsewhere, at another scale, as
// before: centre, scale, viewport and rotation given back, the canvas drawn again.
TEST_F(MapImageTest, ViewIsTheSameAfterAnImage) {
  ASSERT_EQ(Start(), kQuenDone);
  View().m_rotation = 30.0;  // as the heading-up view turns it
  const DotPoint b = device_.ascii.places.at('b');
  const fixture::GeoPoint centre = fixture::DotsToDegrees(device_.ascii.description, b.x + 30, b.y + 10);
  View().m_centreLon = centre.longitude;
  View().m_centreLat = centre.latitude;
  RenderWhole();
  NavDlg& w = Window();
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const RECT map = w.m_mapRect;
  auto screen = [&] {
    std::vector<COLORREF> pixels;
    for (int y = map.top; y < map.bottom; y += 3)
      for (int x = map.left; x < map.right; x += 3) pixels.push_back(quen::ui::WindowPixel(&w, x, y));
    return pixels;
  };
  const std::vector<COLORREF> shown = screen();
  const ViewFields before = Fields();

  QUENAPIIMAGEDATA data{};
  LONG code = 1;
  Ask(Request(150, 130, IMAGE_PNG, 4.0, 'c'), data, code);
  ASSERT_EQ(code, kQuenDone);
  EXPECT_EQ(Fields(), before);
  EXPECT_EQ(View().m_renderState, 1u) << "drawn again whole";
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_EQ(screen(), shown);
}

}  // namespace
}  // namespace quen::windowtest
