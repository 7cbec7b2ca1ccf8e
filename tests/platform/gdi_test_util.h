// Small drawing surfaces for pixel tests.
#pragma once

#include <algorithm>
#include <set>
#include <vector>
#include <string>
#include <utility>

#include "platform/gdi/gdi.h"

namespace quen::test {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

using Pixels = std::set<std::pair<int, int>>;

// A memory DC with a compatible bitmap, filled with one colour.
class TestSurface {
 public:
  TestSurface(int width, int height, COLORREF fill = kWhite) : m_width(width), m_height(height) {
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
    m_old = SelectObject(m_dc, m_bitmap);
    Fill(fill);
  }
  // A memory DC with the given bitmap (taken over and deleted with the surface).
  TestSurface(HBITMAP bitmap, int width, int height) : m_width(width), m_height(height) {
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = bitmap;
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~TestSurface() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  HDC dc() const { return m_dc; }
  HBITMAP bitmap() const { return m_bitmap; }
  int width() const { return m_width; }
  int height() const { return m_height; }

  void Fill(COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    RECT r{0, 0, m_width, m_height};
    FillRect(m_dc, &r, b);
    DeleteObject(b);
  }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

  // Pixels of one colour, or (with `except`) of any other colour.
  Pixels Where(COLORREF color, bool except = false) const {
    Pixels out;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) {
        if ((At(x, y) == color) != except) out.insert({x, y});
      }
    }
    return out;
  }
  // Bounding box of the pixels that differ from `background`; empty when none.
  RECT InkBox(COLORREF background) const {
    RECT box{m_width, m_height, 0, 0};
    for (const auto& [x, y] : Where(background, true)) {
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
    if (box.right == 0) box = RECT{0, 0, 0, 0};
    return box;
  }
  std::vector<COLORREF> Snapshot() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) out.push_back(At(x, y));
    }
    return out;
  }
  // '#' for pixels that differ from `background`, for failure messages.
  std::string Ascii(COLORREF background) const {
    std::string s;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) s += At(x, y) == background ? '.' : '#';
      s += '\n';
    }
    return s;
  }

 private:
  int m_width;
  int m_height;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
};

// Selects a new object into a DC for a scope and deletes it afterwards.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_object(object), m_old(SelectObject(dc, object)) {}
  ~Selected() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_object);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_object;
  HGDIOBJ m_old;
};

}  // namespace quen::test
