// The host's view and settings control through IQuen and IQuen2: the 2-D/3-D
// switch, the eight settings set and read back, values other than 0 and 1, and the point
// shown on the map.
#include <limits>

#include "navigation/tracking/auto_driver.h"
#include "tests/app/address_town_support.h"
#include "tests/app/screen_steps.h"

namespace quen::windowtest {
namespace {

LONG ViewState(IQuen* quen) {
  Var view;
  quen->GetViewState(&view);
  EXPECT_EQ(view.vt, VT_I4);
  return view.lVal;
}

TEST_F(AddressTownTest, ViewSwitchesBetween2DAnd3D) {
  struct Step {
    LONG set;
    LONG expected;
  };
  // Any value but 1 asks for the 2-D view; asking for the view shown changes nothing.
  const Step steps[] = {{1, 1}, {1, 1}, {2, 0}, {1, 1}, {0, 0}, {0, 0}, {-1, 0}};
  EXPECT_EQ(ViewState(quen_), 0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.set);
    ASSERT_EQ(quen_->SetViewState(s.set), S_OK);
    EXPECT_EQ(ViewState(quen_), s.expected);
    EXPECT_EQ(Window().m_view3D, s.expected);
    LONG view = -1;
    quen2_->GetViewState(&view);
    EXPECT_EQ(view, s.expected);
  }
  quen2_->SetViewState(1);
  EXPECT_EQ(Window().m_view3D, 1);
}

QUENAPIMAINSETTINGS Settings(IQuen2* quen2) {
  QUENAPIMAINSETTINGS s{-5, -5, -5, -5, -5, -5, -5, -5};
  quen2->GetQuenloSettings(&s);
  return s;
}

bool Same(const QUENAPIMAINSETTINGS& a, const QUENAPIMAINSETTINGS& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Each record set reads back the same, through both interfaces, and reaches
// the setting it names.
TEST_F(AddressTownTest, SettingsReadBackAsSet) {
  const QUENAPIMAINSETTINGS records[] = {
      {1, 1, 1, 1, 1, 1, 1, 1},
      {0, 0, 0, 0, 0, 0, 0, 0},
      {1, 0, 1, 0, 1, 0, 1, 0},
      {0, 1, 0, 1, 0, 1, 0, 1},
  };
  for (const QUENAPIMAINSETTINGS& r : records) {
    SCOPED_TRACE(std::to_string(r.CarManual) + std::to_string(r.DayNight));
    QUENAPIMAINSETTINGS copy = r;
    ASSERT_EQ(quen2_->SetQuenloSettings(&copy), S_OK);
    EXPECT_TRUE(Same(Settings(quen2_), r));
    Var v[8];
    quen_->GetQuenloSettings(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    const LONG* fields = &r.CarManual;
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(v[i].vt, VT_I4);
      EXPECT_EQ(v[i].lVal, fields[i]) << "field " << i;
    }
    // Where the values live, and the settings file they are saved to.
    NavDlg& w = Window();
    EXPECT_EQ(View().m_carMode, r.CarManual);
    EXPECT_EQ(View().m_dayColours, r.DayNight);
    EXPECT_EQ(w.m_pAutoDriver->m_autoZoom, r.AutoZoom);
    EXPECT_EQ(w.m_pAutoDriver->m_headingUp, r.HeadingUpNorth);
    EXPECT_EQ(w.m_navContext.m_routeType, r.QuickestShortest);
    EXPECT_EQ(View().m_miles, r.KilometersMiles);
    const IniData& saved = quen::CurrentIniData();
    EXPECT_EQ(saved.CarManual, r.CarManual);
    EXPECT_EQ(saved.QuickestShortest, r.QuickestShortest);
    EXPECT_EQ(saved.KilometersMiles, r.KilometersMiles);
    EXPECT_EQ(saved.OverSpeedLimitPrompt, r.OverSpeedLimitPrompt);
    EXPECT_EQ(saved.RecalculationPrompt, r.RecalculationPrompt);
    EXPECT_EQ(View().m_rotation, 0.0);
  }
  quen_->SetQuenloSettings(1, 1, 0, 0, 1, 0, 1, 0);
  EXPECT_TRUE(Same(Settings(quen2_), QUENAPIMAINSETTINGS{1, 1, 0, 0, 1, 0, 1, 0}));
}

// Values other than 0 and 1 (a scripting host's true is -1): the switches take
// them as off, car mode, route type and units keep them; the other fields of
// the record still apply.
TEST_F(AddressTownTest, SettingsOutsideZeroAndOneApplyFieldByField) {
  constexpr LONG kMax = std::numeric_limits<LONG>::max();
  struct Case {
    QUENAPIMAINSETTINGS set;
    QUENAPIMAINSETTINGS readBack;
    int32_t carMode, routeType, miles;
  };
  const Case cases[] = {
      {{-1, -1, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 1, 1, 0, 0}, -1, -1, -1},
      {{2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 0, 0}, 2, 2, 2},
      {{1, -1, 1, kMax, 0, 0, 1, -1}, {1, 0, 1, 0, 0, 0, 1, 0}, 1, 0, 0},
      {{2, 1, -1, 1, kMax, 0, -1, 1}, {0, 1, 0, 1, 1, 0, 0, 1}, 2, kMax, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.set.CarManual) + std::to_string(c.set.DayNight));
    QUENAPIMAINSETTINGS start{1, 1, 1, 1, 0, 0, 1, 1};
    quen2_->SetQuenloSettings(&start);
    QUENAPIMAINSETTINGS copy = c.set;
    ASSERT_EQ(quen2_->SetQuenloSettings(&copy), S_OK);
    EXPECT_TRUE(Same(Settings(quen2_), c.readBack));
    EXPECT_EQ(View().m_carMode, c.carMode);
    EXPECT_EQ(Window().m_navContext.m_routeType, c.routeType);
    EXPECT_EQ(View().m_miles, c.miles);
    EXPECT_EQ(quen::CurrentIniData().CarManual, c.carMode);
    EXPECT_EQ(quen::CurrentIniData().OverSpeedLimitPrompt, c.readBack.OverSpeedLimitPrompt);
  }
  // Through IQuen as well.
  quen_->SetQuenloSettings(-1, -1, 0, -1, 0, 0, -1, 0);
  EXPECT_TRUE(Same(Settings(quen2_), QUENAPIMAINSETTINGS{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(View().m_carMode, -1);
}

TEST_F(AddressTownTest, SettingsWithoutTheWindowAreZeroAndChangeNothing) {
  ASSERT_EQ(quen_->DestroyQuenloWindow(), S_OK);
  const IniData saved = quen::CurrentIniData();
  QUENAPIMAINSETTINGS r{1, 1, 1, 1, 1, 1, 1, 1};
  quen2_->SetQuenloSettings(&r);
  EXPECT_TRUE(Same(Settings(quen2_), QUENAPIMAINSETTINGS{}));
  EXPECT_EQ(std::memcmp(&quen::CurrentIniData(), &saved, sizeof saved), 0);
  EXPECT_EQ(ViewState(quen_), 0);
  quen_->SetViewState(1);
  EXPECT_EQ(Window().m_view3D, 0);
}

// The point is shown when it lies within the map, its limits included.
TEST_F(AddressTownTest, DesiredPositionWithinTheMapIsShown) {
  const MapHeader& h = *View().m_pHeader;
  const double midLat = (h.south + h.north) / 2, midLon = (h.west + h.east) / 2;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double longitude, latitude;
    LONG result;
  };
  const Case cases[] = {
      {h.west, midLat, kQuenDone},
      {h.east, h.north, kQuenDone},
      {h.west - 1e-7, midLat, kQuenOutsideMap},
      {midLon, h.south - 1e-7, kQuenOutsideMap},
      {nan, midLat, kQuenOutsideMap},
      {midLon, nan, kQuenOutsideMap},
      {std::numeric_limits<double>::infinity(), midLat, kQuenOutsideMap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.longitude) + " " + std::to_string(c.latitude));
    Window().m_apiPointPending = 0;
    const double centreLon = View().m_centreLon;
    LONG result = 1;
    Bstr text(u"Meeting point");
    ScreenSteps closeTheCursor(Window(), {});
    ASSERT_EQ(quen2_->ShowDesiredPosition(c.longitude, c.latitude, text, &result), S_OK);
    EXPECT_EQ(result, c.result);
    if (c.result == kQuenDone) {
      EXPECT_EQ(Window().m_apiLon, c.longitude);
      EXPECT_EQ(Window().m_apiLat, c.latitude);
      EXPECT_EQ(Window().m_apiDescription.ToUtf8(), "Meeting point");
    } else {
      EXPECT_EQ(Window().m_apiPointPending, 0);
      EXPECT_EQ(View().m_centreLon, centreLon) << "the view stays";
    }
  }
  // A long description is cut to one line of the history.
  const fixture::GeoPoint b = At('b');
  Bstr longText(std::u16string(100000, u'x'));
  Var result;
  ScreenSteps closeTheCursor(Window(), {});
  quen_->ShowDesiredPosition(b.longitude, b.latitude, longText, &result);
  EXPECT_EQ(result.lVal, kQuenDone);
  EXPECT_LE(Window().m_apiDescription.GetLength(), 255);
}

TEST_F(AddressTownTest, ViewOperationsAnswerMinus7WithoutTheWindow) {
  ASSERT_EQ(quen_->DestroyQuenloWindow(), S_OK);
  LONG result = 1;
  Bstr text(u"");
  quen2_->ShowDesiredPosition(7.43, 43.73, text, &result);
  EXPECT_EQ(result, kQuenNoWindow);
  Var shown;
  quen_->ShowDesiredPosition(7.43, 43.73, text, &shown);
  EXPECT_EQ(shown.lVal, kQuenNoWindow);
}

}  // namespace
}  // namespace quen::windowtest
