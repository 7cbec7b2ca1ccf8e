// CLetterPopupWnd: the square that a name list shows over itself while the
// user jumps from initial letter to initial letter: one big letter, centred on
// the list, hidden again by itself about half a second after the last jump
// (timer 294 counts tenths; the sixth tick after a show or paint hides it).
#pragma once

#include <cstdint>

#include "platform/gdi/cdc.h"
#include "platform/ui/window.h"

class CNameListBox;

constexpr UINT_PTR kLetterPopupTimer = 294;

class CLetterPopupWnd : public CWnd {
 public:
  CLetterPopupWnd();
  ~CLetterPopupWnd() override;

  // Makes the hidden, topmost square of `size` pixels centred on the list, its
  // letter font filling its height, and starts the timer. False without a list.
  BOOL Create(CNameListBox* ownerList, int size);
  // Shows `letter` centred on the list's current place; 0 and a blank are ignored.
  void ShowLetter(WCHAR letter);
  BOOL DestroyWindow() override;

  int32_t m_nTicks = 0;
  int32_t m_nSize = 0;
  WCHAR m_chLetter = u' ';
  CNameListBox* m_pOwnerList = nullptr;
  CBrush m_brBackground;
  CFont m_fontLetter;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  RECT SquareOnList() const;
  void DrawLetter(CDC& dc);
};
