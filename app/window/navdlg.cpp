#include "app/window/navdlg.h"

NavDlg::NavDlg(CWnd* parent) : CDialog(kEmptyDialogTemplate, parent) {}

NavDlg::~NavDlg() = default;

BOOL NavDlg::CreateMainWindow() { return FALSE; }
