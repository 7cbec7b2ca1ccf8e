// CStdButton: the push and toggle button of the whole interface. A plain child
// window that paints itself from the skin: a nine-piece frame stretched to its
// size, a caption in a skin font, and a picture (image buttons) or a small mark
// (text buttons). Its three faces (pressed, normal, disabled) are rendered into
// bitmaps whenever its size changes, so painting is one copy. A completed click
// sends WM_COMMAND (command number, notification 0; lParam the button's window)
// to the parent, synchronously. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/window.h"

// Style bits of a skinned button.
constexpr uint32_t kBtnToggle = 0x0002;        // a click flips the toggle state
constexpr uint32_t kBtnAlwaysNormal = 0x0004;  // an enabled button always shows the normal face
constexpr uint32_t kBtnCaptionLeft = 0x0010;
constexpr uint32_t kBtnCaptionCentre = 0x0020;
constexpr uint32_t kBtnCaptionRight = 0x0040;
constexpr uint32_t kBtnImageLeft = 0x0080;
constexpr uint32_t kBtnImageCentre = 0x0100;
constexpr uint32_t kBtnImageRight = 0x0200;
// The styles the owners pass: ordinary buttons and toggle buttons.
constexpr uint32_t kBtnStyleOrdinary = 9;
constexpr uint32_t kBtnStyleToggle = 10;

class CStdButton : public CWnd {
 public:
  CStdButton();
  ~CStdButton() override;

  // An image button from the "Standard BitButton" element `key`: its three
  // pictures cut out of "Quenlo.Bmp". A width or height of 0 is the size unit.
  // An unknown key (reported by the lookup) still makes a button, without a picture.
  BOOL CreateBitBtn(CWnd* parent, int x, int y, uint16_t commandId, const WCHAR* key, int toggleState,
                    uint32_t style, int width, int height);
  // A text button from the "Standard Text Button" element `key`. A width of 0
  // is the element's default width, a height of 0 the size unit. An unknown key
  // makes a button without caption (of width 0 unless one is given).
  BOOL CreateTxtBtn(CWnd* parent, int x, int y, uint16_t commandId, const WCHAR* key, int toggleState,
                    uint32_t style, int width, int height);

  // Moves the button with its size kept, and repaints.
  void MoveTo(int x, int y);
  // Each stores the value and repaints the button (without erasing).
  void SetEnabled(bool enabled);
  void SetToggleState(int state);
  void SetFocusFrame(bool focusFrame);

  // --- Fields ----------------------------------------------------------------------
  CWnd* m_pParent = nullptr;
  uint16_t m_nCommandId = 0;
  uint32_t m_nStyle;
  int32_t m_nToggleState = 0;
  bool m_bEnabled = true;
  bool m_bFocusFrame = false;
  bool m_bCaptured = false;
  bool m_bPointerInside = false;
  RECT m_rcClient{0, 0, 0, 0};
  int32_t m_nWidth = 0;  // size of the built faces; 0 before the first WM_SIZE
  int32_t m_nHeight = 0;
  bool m_bMultiLine = false;
  bool m_bFitFont = true;
  CBitmap* m_pFramePressed = nullptr;  // shared: the interface's frames
  CBitmap* m_pFrameNormal = nullptr;
  CBitmap* m_pFrameDisabled = nullptr;
  COLORREF m_crTextPressed = 0;
  COLORREF m_crTextNormal = 0;
  COLORREF m_crTextDisabled = 0;
  int32_t m_nPieceLeft = 0, m_nPieceMidX = 0, m_nPieceRight = 0;
  int32_t m_nPieceTop = 0, m_nPieceMidY = 0, m_nPieceBottom = 0;
  std::unique_ptr<CDC> m_pFaceDC;
  std::unique_ptr<CDC> m_pSourceDC;
  std::unique_ptr<CBitmap> m_pFacePressed;
  std::unique_ptr<CBitmap> m_pFaceNormal;
  std::unique_ptr<CBitmap> m_pFaceDisabled;
  bool m_bFacesOwed = false;  // sized since the faces were built: built at the next paint
  // The picture (image buttons) or mark (text buttons) of each face; the
  // button deletes them only while it owns them (the marks are shared).
  bool m_bOwnsImages = true;
  CBitmap* m_pImagePressed = nullptr;
  CBitmap* m_pImageNormal = nullptr;
  CBitmap* m_pImageDisabled = nullptr;
  LOGFONTW m_lfCaption{};
  CString m_strCaption;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnKillFocus(CWnd* newWnd) override;

 private:
  void TakeSkinFrames();
  void ReleaseImages();
  void MakeDrawingContexts(CWnd* parent);
  BOOL CreateButtonWindow(CWnd* parent, int x, int y, int width, int height);
  bool Inside(CPoint point) const;
  void Repaint();
  void BuildFaces();
};
