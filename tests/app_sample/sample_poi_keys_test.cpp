// The host's point-of-interest keys on Monaco's real points: -1 in SubCode or
// SubFood stands for any, and the other part of the key still chooses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/interfaces/quendll.h"
#include "app/module/quen.h"
#include "platform/com/com.h"
#include "platform/ui/message_loop.h"
#include "tests/app_sample/sample_device_once.h"

namespace {

using quen::com::TakeVector;

class SamplePoiKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quen::test::SampleDeviceOnce().Choose("Monaco");
    ASSERT_EQ(CreateQuenObject(nullptr, IID_IQuen2, reinterpret_cast<void**>(&quen_)), S_OK);
    LONG result = 1;
    quen_->CreateQuenloWindow(0, &result);
    ASSERT_EQ(result, kQuenDone);
  }
  void TearDown() override {
    if (quen_) quen_->Release();
    quen::ui::PumpMessages();
  }

  // How many points the key answers, over the whole map.
  LONG Count(LONG code, LONG subCode, LONG subFood) {
    QUENAPIPOILISTREQUEST request{};
    request.POIKey = QUENAPIPOIKEY{code, subCode, subFood};
    QUENAPIPOILIST list{};
    quen_->GetPoiListForKey(&request, &list);
    TakeVector<double>(list.Longitude);
    TakeVector<double>(list.Latitude);
    for (SAFEARRAY* texts : {list.Name, list.Address, list.House, list.Street, list.City, list.Phone})
      TakeVector<std::u16string>(texts);
    return list.Count;
  }

  IQuen2* quen_ = nullptr;
};

TEST_F(SamplePoiKeysTest, AnyPartOfAKeyStillMatchesTheOther) {
  QUENAPIPOIKEYINFO info{};
  quen_->GetPoiKeyInfo(&info);
  const std::vector<LONG> codes = TakeVector<LONG>(info.Code);
  const std::vector<LONG> subCodes = TakeVector<LONG>(info.SubCode);
  const std::vector<LONG> subFoods = TakeVector<LONG>(info.SubFood);
  for (SAFEARRAY* names : {info.CodeName, info.SubCodeName, info.SubFoodName}) TakeVector<std::u16string>(names);
  ASSERT_GT(codes.size(), 1u);

  struct Key {
    LONG code, subCode, subFood, points;
  };
  std::vector<Key> keys;
  for (size_t k = 0; k < codes.size(); ++k) keys.push_back({codes[k], subCodes[k], subFoods[k], 0});
  for (Key& k : keys) k.points = Count(k.code, k.subCode, k.subFood);
  // The points of the keys that `part` chooses.
  auto sum = [&](auto part) {
    LONG total = 0;
    for (const Key& k : keys) total += part(k) ? k.points : 0;
    return total;
  };

  for (const LONG code : std::set<LONG>(codes.begin(), codes.end())) {
    SCOPED_TRACE("Code " + std::to_string(code));
    std::set<LONG> foods, subs;
    for (const Key& k : keys) {
      if (k.code != code) continue;
      foods.insert(k.subFood);
      subs.insert(k.subCode);
    }
    EXPECT_EQ(Count(code, -1, -1), sum([&](const Key& k) { return k.code == code; }));
    for (const LONG food : foods) {
      EXPECT_EQ(Count(code, -1, food), sum([&](const Key& k) { return k.code == code && k.subFood == food; }))
          << "SubFood " << food;
    }
    for (const LONG sub : subs) {
      EXPECT_EQ(Count(code, sub, -1), sum([&](const Key& k) { return k.code == code && k.subCode == sub; }))
          << "SubCode " << sub;
    }
  }
  // Food and drink holds cafés and bars (SubFood 0) beside restaurants by
  // cuisine: a cuisine with -1 gives its own points, not the whole Code.
  const LONG food = Count(3, -1, -1);
  EXPECT_GT(Count(3, -1, 1), 0);
  EXPECT_LT(Count(3, -1, 1), food);
  EXPECT_GT(Count(3, -1, 0), 0);
  EXPECT_LT(Count(3, -1, 0), food);
}

}  // namespace
