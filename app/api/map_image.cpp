// The API layer's map image. It borrows the main window's map view, which the
// window makes at its start-up; without a window it stops at the window check.
#include "app/api/quen_api.h"

void QuenApi::GetMapImage(double, double, LONG, LONG, double&, LONG, ApiMapImage& image, LONG& errorCode) {
  image = ApiMapImage{};
  CheckStartedWindow(errorCode);
}
