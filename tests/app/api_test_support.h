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

// The values of a typed SAFEARRAY (null: none), which is destroyed.
template <class T>
std::vector<T> Take(SAFEARRAY* array) {
  std::vector<T> values;
  if (!array) return values;
  const T* data = static_cast<const T*>(array->pvData);
  values.assign(data, data + array->rgsabound[0].cElements);
  SafeArrayDestroy(array);
  return values;
}

// A BSTR's text, the BSTR freed.
inline std::u16string TakeText(BSTR text) {
  std::u16string value(quen::com::BstrView(text));
  SysFreeString(text);
  return value;
}

// The texts of a SAFEARRAY(BSTR), destroyed with them.
inline std::vector<std::u16string> TakeTexts(SAFEARRAY* array) {
  std::vector<std::u16string> texts;
  if (!array) return texts;
  const BSTR* data = static_cast<const BSTR*>(array->pvData);
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) texts.emplace_back(quen::com::BstrView(data[i]));
  SafeArrayDestroy(array);
  return texts;
}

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
