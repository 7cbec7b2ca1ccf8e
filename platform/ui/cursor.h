// Cursors: the wait cursor that long operations show, and MessageBeep. The
// display shows the cursor where it has one (the SDL window); tests ask
// whether the wait cursor is up.
#pragma once

#include <functional>

#include "platform/ui/messages.h"
#include "platform/ui/window.h"

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_WAIT MAKEINTRESOURCEW(32514)

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous cursor
HCURSOR GetCursor();

// The sound of a message box or a refused action (MB_OK, MB_ICONEXCLAMATION...).
BOOL MessageBeep(UINT type);

// Shows the wait cursor for its life.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();
};

namespace quen::ui {

// Nested wait cursors: the cursor is the wait cursor while any is begun.
void BeginWaitCursor();
void EndWaitCursor();
bool IsWaitCursorShown();

// Beeps so far, and where they go (the display or the sound layer may play them).
int MessageBeepCount();
void SetMessageBeepHandler(std::function<void(UINT type)> handler);

// Called when the cursor changes (the SDL display shows it).
void SetCursorChangedHandler(std::function<void(HCURSOR cursor)> handler);

}  // namespace quen::ui
