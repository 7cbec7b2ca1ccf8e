// The API queries as a host sees them: the navigation window of window_test
// support, IQuen2 beside IQuen, places of the drawn map in degrees, and the
// host's side of what the records carry (arrays and strings copied out and
// freed).
#pragma once

#include <string>
#include <vector>

#include "app/api/gps_quality.h"
#include "platform/com/com.h"
#include "tests/app/route_test_support.h"
#include "tests/app/window_test_support.h"

namespace quen::windowtest {

using quen::com::TakeBstr;
using quen::com::TakeVector;

class ApiTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    quen::app::ResetGpsQualityHistory();
  }
  void TearDown() override {
    if (quen2_) quen2_->Release();
    quen2_ = nullptr;
    WindowTest::TearDown();
  }

  // Closes the object and starts again on an empty device (a case of a table).
  void Afresh() {
    if (quen2_) quen2_->Release();
    quen2_ = nullptr;
    Close();
    DeviceRootTest::TearDown();
    DeviceRootTest::SetUp();
    quen::test::MapPort(u"COM1:", root_.string() + "/no-such-port");
  }

  IQuen2& Quen2() {
    if (!quen2_) {
      EXPECT_EQ(quen_->QueryInterface(IID_IQuen2, reinterpret_cast<void**>(&quen2_)), S_OK);
    }
    return *quen2_;
  }
  fixture::GeoPoint At(char place) const { return PlaceOf(device_, place); }

  IQuen2* quen2_ = nullptr;
};

}  // namespace quen::windowtest
