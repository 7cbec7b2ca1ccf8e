// CDibBitmap: one device-independent bitmap held as a DIB section, with its
// header, colour table, palette and a memory device context to draw from. The
// interface's skin bitmaps are loaded from their BMP files into these.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/gdi/cdc.h"

class CDibBitmap {
 public:
  // Header and colour table as one block, the layout CreateDIBSection reads.
  struct Info {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
  };

  CDibBitmap();
  virtual ~CDibBitmap();
  CDibBitmap(const CDibBitmap&) = delete;
  CDibBitmap& operator=(const CDibBitmap&) = delete;

  void Free();
  // Reads a bottom-up Windows BMP file of 1, 2, 4, 8, 16, 24 or 32 bits per pixel
  // (device path). A file whose headers, colour table or pixel data do not fit
  // the file is refused; the object is then empty.
  bool LoadBmpFile(const WCHAR* path);
  // Creates the DIB section from a header with its colour table; copies the bits
  // when given (never more than the section holds).
  bool CreateFromInfo(const Info* info, const void* bits);
  // A new memory DC (the previous one becomes invalid) with the DIB section
  // selected; null when there is no DIB or no DC.
  CDC* GetMemoryDC(CDC* reference, bool selectPalette);
  void ReleaseMemoryDC();
  SIZE GetSize() const;

  bool SaveBmpFile(const WCHAR* path) const;
  bool CreateFromHBitmap(HBITMAP bitmap, CPalette* palette);
  bool CopyFrom(const CDibBitmap& other);
  bool ReplacePalette(CPalette* palette);
  bool ApplyLogicalPalette(const LOGPALETTE* palette);
  bool ReplaceColorTable(int count, const RGBQUAD* entries);
  int CopyColorEntries(int count, const PALETTEENTRY* entries);
  bool DrawAt(CDC* dc, int x, int y, bool forceBackground);
  bool StretchTo(CDC* dc, int x, int y, int width, int height, bool forceBackground);

  // Colour-table entries for a bit depth: 2, 4, 16 or 256 for 1, 2, 4, 8 bits, 3
  // masks for 16 and 32 bits, none otherwise; a smaller colours-used value wins.
  static UINT ColorTableSize(int bitsPerPixel, DWORD compression, DWORD colorsUsed);
  static DWORD RowStride(int width, int bitsPerPixel);
  // Entries of the DIB section selected in `dc`, read through the display;
  // 0 unless it is a DIB section of at most 8 bits per pixel.
  static int ReadColorTable(CDC* dc, int first, int count, RGBQUAD* entries);
  // The built-in 256-colour table.
  static const RGBQUAD* DefaultColorTable();

  HBITMAP m_hDib = nullptr;
  Info m_info{};
  void* m_pBits = nullptr;
  UINT m_nUsage = DIB_RGB_COLORS;
  UINT m_nColors = 0;
  CDC m_memDC;
  CPalette m_palette;
  CPalette* m_pOldPalette = nullptr;
  HBITMAP m_hOldBitmap = nullptr;

 private:
  bool CreatePaletteFromColorTable();
  bool CreateDefaultPalette(UINT count);
  bool CopyThrough(CDC* dc, int x, int y, int width, int height, bool stretch, bool forceBackground);
};
