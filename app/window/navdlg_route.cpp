// The route of the window: replacement, recalculation and the saved route.
#include "app/window/navdlg.h"

void NavDlg::SaveLastPathForMap() {
  // The route is written to the map folder's "\Path.DAT" here once routes can
  // be set; until then there is none to keep.
}

void NavDlg::RestoreLastPathForMap() {
  // The route saved for this map is read back here once routes can be set.
}
