// The child controls of the window: the bar buttons, the two menu pages and
// the manoeuvre list control.
#include "app/window/navdlg.h"

void NavDlg::CreateBarButtons() {}
void NavDlg::CreateMenuButtons() {}
void NavDlg::HideMenu() {}
void NavDlg::ShowMenuPage(int) {}
void NavDlg::ReleaseMenuButton() {}
void NavDlg::LayoutBarButtons() {}
void NavDlg::ShowBarButtons(int) { LayoutBarButtons(); }
void NavDlg::UpdateMenuButtons() {}
int NavDlg::BarButtonWidth(int) const { return 0; }
void NavDlg::SetToggleButton(int) {}
void NavDlg::DeleteButtons() {}

void NavDlg::CreateManeuverListControl() {}
void NavDlg::DeleteManeuverListControl() {}
bool NavDlg::ManeuverListVisible() const { return false; }
void NavDlg::ResetManeuverListSelection() {}
void NavDlg::RepositionManeuverList() {}
void NavDlg::ShowManeuverList() {}
void NavDlg::HideManeuverList() {}
void NavDlg::SendManeuverListKey(UINT, UINT, LPARAM) {}
