// DIB sections, object descriptions and handle safety.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/platform/gdi_test_util.h"

namespace quen::test {
namespace {

struct Info {
  BITMAPINFOHEADER h;
  RGBQUAD colours[256];
};

Info Header(int width, int height, int bpp, DWORD compression = BI_RGB) {
  Info info{};
  info.h = BITMAPINFOHEADER{40, width, height, 1, static_cast<WORD>(bpp), compression, 0, 0, 0, 0, 0};
  return info;
}

HBITMAP MakeDib(const Info& info, void** bits = nullptr) {
  return CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}

TEST(GdiObjects, DibSectionsKeepTheirLayout) {
  {  // Bottom-up 24 bits: the first row in memory is the bottom row.
    void* bits = nullptr;
    HBITMAP dib = MakeDib(Header(2, 3, 24), &bits);
    ASSERT_NE(dib, nullptr);
    TestSurface s(dib, 2, 3);
    SetPixel(s.dc(), 0, 2, RGB(1, 2, 3));
    const auto* b = static_cast<const uint8_t*>(bits);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[1], 2);
    EXPECT_EQ(b[2], 1);
    DIBSECTION ds{};
    EXPECT_EQ(GetObject(dib, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBmih.biHeight, 3);
  }
  {  // 8 bits with a colour table: reads give the table's colours, writes the nearest entry.
    Info info = Header(4, 1, 8);
    info.h.biClrUsed = 3;
    info.colours[0] = RGBQUAD{0, 0, 0, 0};
    info.colours[1] = RGBQUAD{0, 0, 200, 0};
    info.colours[2] = RGBQUAD{200, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = MakeDib(info, &bits);
    ASSERT_NE(dib, nullptr);
    TestSurface s(dib, 4, 1);
    static_cast<uint8_t*>(bits)[1] = 2;
    EXPECT_EQ(s.At(1, 0), RGB(0, 0, 200));
    EXPECT_EQ(SetPixel(s.dc(), 2, 0, RGB(250, 10, 10)), RGB(200, 0, 0));
    EXPECT_EQ(static_cast<uint8_t*>(bits)[2], 1);
    static_cast<uint8_t*>(bits)[3] = 7;  // beyond the table
    EXPECT_EQ(s.At(3, 0), kBlack);
  }
  {  // A compatible bitmap describes itself as a plain BITMAP.
    TestSurface s(5, 4);
    DIBSECTION ds{};
    EXPECT_EQ(GetObject(s.bitmap(), sizeof(ds), &ds), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(ds.dsBm.bmWidth, 5);
    EXPECT_EQ(ds.dsBm.bmBits, nullptr);
  }
}

TEST(GdiObjects, UnusableDibHeadersAreRefused) {
  struct Case {
    const char* name;
    Info info;
  };
  std::vector<Case> cases = {
      {"zero width", Header(0, 4, 24)},
      {"zero height", Header(4, 0, 24)},
      {"3 bits", Header(4, 4, 3)},
      {"run-length", Header(4, 4, 8, BI_RLE8)},
      {"bitfields at 24 bits", Header(4, 4, 24, BI_BITFIELDS)},
      {"too large", Header(40000, 40000, 32)},
  };
  Info planes = Header(4, 4, 24);
  planes.h.biPlanes = 2;
  cases.push_back({"two planes", planes});
  Info overlap = Header(4, 4, 16, BI_BITFIELDS);
  const DWORD masks[3] = {0xF800, 0x0FE0, 0x001F};
  std::memcpy(overlap.colours, masks, sizeof(masks));
  cases.push_back({"overlapping masks", overlap});
  for (const Case& c : cases) {
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(MakeDib(c.info, &bits), nullptr) << c.name;
    EXPECT_EQ(bits, nullptr) << c.name;
  }
  Info ok = Header(4, 4, 24);
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&ok), DIB_PAL_COLORS, nullptr, nullptr, 0),
            nullptr);
}

TEST(GdiObjects, StaleAndForeignHandlesAreRefused) {
  const size_t baseline = quen::gdi::LiveObjectCount();
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  EXPECT_FALSE(DeleteObject(pen));
  int local = 0;
  EXPECT_EQ(SelectObject(dc, &local), nullptr);
  EXPECT_FALSE(DeleteObject(dc)) << "DCs go with DeleteDC";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(SetPixel(dc, 0, 0, kRed), CLR_INVALID);
  EXPECT_FALSE(LineTo(dc, 1, 1));
  EXPECT_EQ(DrawText(dc, u"x", 1, nullptr, 0), 0);
  EXPECT_EQ(quen::gdi::LiveObjectCount(), baseline);
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneDcAtATime) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(a, 4, 4);
  HGDIOBJ oldA = SelectObject(a, bmp);
  ASSERT_NE(oldA, nullptr);
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  EXPECT_EQ(SelectObject(a, oldA), bmp);
  EXPECT_NE(SelectObject(b, bmp), nullptr);
  DeleteDC(b);  // deleting the DC lets go of the bitmap
  EXPECT_NE(SelectObject(a, bmp), nullptr);
  DeleteDC(a);
  DeleteObject(bmp);
}

TEST(GdiObjects, AnObjectDeletedWhileSelectedStaysUsableByItsDc) {
  TestSurface s(6, 6);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(s.dc(), pen);
  EXPECT_TRUE(DeleteObject(pen));
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 5, 0);
  EXPECT_EQ(s.At(2, 0), kRed);
  SelectObject(s.dc(), old);
}

TEST(GdiObjects, WrappersOwnTheirHandlesAndFindThemAgain) {
  const size_t baseline = quen::gdi::LiveObjectCount();
  {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 8));
    CBitmap* old = dc.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    CPen pen(PS_SOLID, 1, kRed);
    CPen* oldPen = dc.SelectObject(&pen);
    EXPECT_EQ(CGdiObject::FromHandle(pen.m_hObject), &pen);
    EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);
    EXPECT_EQ(dc.GetCurrentPen(), &pen);
    dc.FillSolidRect(0, 0, 8, 8, kGreen);
    EXPECT_EQ(dc.GetBkColor(), kGreen) << "FillSolidRect leaves the background colour set";
    dc.MoveTo(0, 3);
    dc.LineTo(8, 3);
    EXPECT_EQ(dc.GetPixel(4, 3), kRed);
    EXPECT_EQ(dc.GetPixel(4, 4), kGreen);
    dc.SelectObject(oldPen);
    dc.SelectObject(old);
  }
  EXPECT_EQ(quen::gdi::LiveObjectCount(), baseline);
}

TEST(GdiObjects, ScreenAndWindowDcs) {
  const SIZE screen = quen::gdi::ScreenSize();
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), screen.cx);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), screen.cy);
  HBITMAP other = CreateCompatibleBitmap(dc, 2, 2);
  EXPECT_EQ(SelectObject(dc, other), nullptr) << "a screen DC keeps its surface";
  DeleteObject(other);
  ReleaseDC(nullptr, dc);

  // A window DC: logical (0, 0) at the window's origin, drawing kept inside it.
  TestSurface surface(20, 20);
  const RECT visible{5, 5, 15, 15};
  HDC window = quen::gdi::CreateSurfaceDC(surface.bitmap(), POINT{5, 5}, &visible);
  ASSERT_NE(window, nullptr);
  HBRUSH black = CreateSolidBrush(kBlack);
  RECT all{-50, -50, 50, 50};
  FillRect(window, &all, black);
  EXPECT_EQ(surface.InkBox(kWhite), visible);
  EXPECT_EQ(GetPixel(window, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(window, 10, 0), CLR_INVALID);
  DeleteObject(black);
  DeleteDC(window);
}

TEST(GdiObjects, TheWindowFrameworkHooksScreenAndWindowDcs) {
  const SIZE size = quen::gdi::ScreenSize();
  HDC before = GetDC(nullptr);
  quen::gdi::SetScreenSize(480, 640);
  EXPECT_EQ(quen::gdi::ScreenSize(), (SIZE{480, 640}));
  // Twice 240 x 320: two device pixels a logical unit.
  EXPECT_EQ(quen::gdi::ScreenScale(), 2);
  EXPECT_EQ(quen::gdi::LogicalScreenSize(), (SIZE{240, 320}));
  EXPECT_EQ(GetDeviceCaps(before, HORZRES), 240);
  EXPECT_NE(SetPixel(before, 10, 10, kRed), CLR_INVALID) << "an older screen DC keeps its old surface";
  ReleaseDC(nullptr, before);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(quen::gdi::DCScale(screen), 2);
  EXPECT_EQ(GetPixel(screen, 239, 319), kBlack);
  EXPECT_EQ(GetPixel(screen, 240, 0), CLR_INVALID);
  ReleaseDC(nullptr, screen);

  TestSurface window(10, 10);
  int released = 0;
  HWND hwnd = reinterpret_cast<HWND>(static_cast<intptr_t>(42));
  // The window framework's own provider, if it is installed, comes back at the end.
  const quen::gdi::WindowDCProvider framework =
      quen::gdi::SetWindowDCProvider({[&](HWND w) { return w == hwnd ? window.dc() : nullptr; },
                                      [&](HWND, HDC) { return ++released; }});
  EXPECT_EQ(GetDC(hwnd), window.dc());
  EXPECT_EQ(ReleaseDC(hwnd, window.dc()), 1);
  quen::gdi::SetWindowDCProvider({});
  HDC fallback = GetDC(hwnd);
  EXPECT_NE(fallback, window.dc());
  EXPECT_EQ(GetDeviceCaps(fallback, HORZRES), 240);
  ReleaseDC(hwnd, fallback);
  EXPECT_EQ(released, 1);
  quen::gdi::SetWindowDCProvider(framework);
  quen::gdi::SetScreenSize(size.cx, size.cy);
}

}  // namespace
}  // namespace quen::test
