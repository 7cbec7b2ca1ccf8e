// The framework's window device contexts: the client area's DC, the whole
// window's DC and the DC of a paint (BeginPaint and EndPaint), each released
// when it goes out of scope.
#pragma once

#include "platform/gdi/cdc.h"
#include "platform/ui/window.h"

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* window);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};
