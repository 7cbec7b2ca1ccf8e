#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/destination_lists.h"
#include "foundation/destination_record.h"
#include "foundation/folder_search.h"
#include "foundation/ini_settings.h"
#include "foundation/std_messages.h"
#include "platform/fs/files.h"
#include "tests/foundation/cstring_printer.h"
#include "tools/fixture/installation.h"

using namespace quen::fixture;

namespace {

const std::u16string kHistory = u"\\Velmora\\Quenlo\\Map\\PREVIOUS.DAT";
const std::u16string kBook = u"\\Velmora\\Quenlo\\ADDRESS.DAT";

DestinationRecord Place(const char16_t* street, double lon, double lat) {
  DestinationRecord r;
  r.Source = u"Street->City...";
  r.Street = street;
  r.City = u"Vaduz";
  r.Location.found = 1;
  r.Location.longitude = lon;
  r.Location.latitude = lat;
  r.Location.lineLongitude = lon + 0.0001;
  r.Location.lineLatitude = lat - 0.0001;
  r.Location.position = LinePosition{4711, -1, 37};
  return r;
}

std::string FileForm(const DestinationRecord& r) {
  std::vector<uint8_t> bytes;
  r.AppendFileForm(bytes);
  return std::string(bytes.begin(), bytes.end());
}

class DestinationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Installation inst;
    inst.maps = {u"Map"};
    ASSERT_TRUE(LayOutInstallation(inst));
    ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Map"));
  }
  static std::vector<CString> Streets(DestinationList& list) {
    std::vector<CString> streets;
    for (const DestinationList::Entry& entry : list.Read()) streets.push_back(entry->Street);
    return streets;
  }
  static std::vector<CString> History() { return Streets(PreviousHistory()); }
  static std::vector<CString> Book() { return Streets(AddressBook()); }
  TemporaryDevice device_;
};

}  // namespace

TEST(DestinationRecordTest, FileFormLayout) {
  DestinationRecord r = Place(u"\u00c4ule", 9.5, -47.25);
  r.Name = u"N";
  const std::string bytes = FileForm(r);
  // Source (15 characters), Name, Comment, House, Street, City, State, Zip, Country.
  const size_t texts = 2 * (16 + 2 + 1 + 1 + 5 + 6 + 1 + 1 + 1);
  ASSERT_EQ(bytes.size(), texts + 56);
  EXPECT_EQ(bytes.substr(2 * 16, 4), std::string("N\0\0\0", 4));
  EXPECT_EQ(bytes.substr(2 * 20, 2), std::string("\xC4\0", 2));  // little-endian UTF-16
  const char* p = bytes.data() + texts;
  EXPECT_EQ(p[0], 1);
  double lon, lat;
  std::memcpy(&lon, p + 8, 8);
  std::memcpy(&lat, p + 16, 8);
  EXPECT_EQ(lon, 9.5);
  EXPECT_EQ(lat, -47.25);
  int32_t line, direction, percent;
  std::memcpy(&line, p + 40, 4);
  std::memcpy(&direction, p + 44, 4);
  std::memcpy(&percent, p + 48, 4);
  EXPECT_EQ(line, 4711);
  EXPECT_EQ(direction, -1);
  EXPECT_EQ(percent, 37);

  DestinationRecord back;
  size_t offset = 0;
  ASSERT_TRUE(back.ReadFileForm(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), offset));
  EXPECT_EQ(offset, bytes.size());
  EXPECT_EQ(FileForm(back), bytes);
  EXPECT_EQ(back.Status, u"No destination...Unknown reason...");  // not stored

  DestinationRecord notFound;
  EXPECT_TRUE(FileForm(notFound).empty());
}

TEST(DestinationRecordTest, DamagedRecordsAreRefused) {
  const std::string good = FileForm(Place(u"Au", 9.5, 47.1));
  auto refuse = [](std::string bytes) {
    DestinationRecord r = Place(u"Old", 1, 1);
    size_t offset = 0;
    EXPECT_FALSE(r.ReadFileForm(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), offset));
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(r.Location.found, 0);  // reset
    EXPECT_TRUE(r.Street.IsEmpty());
  };
  for (size_t cut : {size_t{0}, size_t{1}, size_t{20}, good.size() - 56, good.size() - 1}) refuse(good.substr(0, cut));
  const size_t fixed = good.size() - 56;
  std::string notFound = good;
  notFound[fixed] = 0;
  refuse(notFound);
  std::string badLongitude = good;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(&badLongitude[fixed + 8], &nan, 8);
  refuse(badLongitude);
  std::string badPercent = good;
  badPercent[fixed + 48] = 101;
  refuse(badPercent);
  std::string endless(2 * (kMaxDestinationTextLength + 10), 'a');  // no terminator within the limit
  refuse(endless);
}

TEST_F(DestinationTest, HistoryKeepsSixteenNewestFirst) {
  for (int i = 1; i <= 17; ++i) {
    ASSERT_TRUE(AddToPreviousHistory(Place((u"Street " + std::u16string(1, u'A' + i)).c_str(), 9 + i * 0.01, 47)));
  }
  auto streets = History();
  ASSERT_EQ(streets.size(), 16u);
  EXPECT_EQ(streets.front(), u"Street R");  // the 17th
  EXPECT_EQ(streets.back(), u"Street C");   // the first dropped out
}

TEST_F(DestinationTest, SamePlaceIsNotAddedAgain) {
  ASSERT_TRUE(AddToPreviousHistory(Place(u"Aeulestrasse", 9.52, 47.14)));
  ASSERT_TRUE(AddToPreviousHistory(Place(u"Landstrasse", 9.53, 47.15)));
  const std::string before = ReadDeviceFile(kHistory);
  // The file is left as it is: not replaced by a copy of itself.
  auto inode = [] {
    struct stat st {};
    EXPECT_EQ(::stat(quen::fs::ResolveDevicePath(kHistory).value().c_str(), &st), 0);
    return st.st_ino;
  };
  const auto unchanged = inode();
  DestinationRecord same = Place(u"Aeulestrasse", 9.52, 47.14);
  same.Name = u"Office";
  same.Comment = u"another comment";
  same.Source = u"API:office";
  ASSERT_TRUE(AddToPreviousHistory(same));
  EXPECT_EQ(ReadDeviceFile(kHistory), before);
  EXPECT_EQ(inode(), unchanged);

  DestinationRecord moved = Place(u"Aeulestrasse", std::nextafter(9.52, 10.0), 47.14);
  ASSERT_TRUE(AddToPreviousHistory(moved));
  EXPECT_EQ(History(), (std::vector<CString>{u"Aeulestrasse", u"Landstrasse", u"Aeulestrasse"}));
}

// Nor does it push the oldest entry out.
TEST_F(DestinationTest, NotFoundDestinationIsNotWritten) {
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(AddToPreviousHistory(Place(u"S", 9 + i * 0.01, 47)));
  const std::string before = ReadDeviceFile(kHistory);
  DestinationRecord lost;
  lost.Street = u"Nowhere";
  ASSERT_TRUE(AddToPreviousHistory(lost));
  EXPECT_EQ(History().size(), 16u);
  EXPECT_EQ(ReadDeviceFile(kHistory), before);
}

TEST_F(DestinationTest, AddressBookRoundTripOldestFirst) {
  ASSERT_TRUE(AddToAddressBook(Place(u"First", 9.1, 47.1)));
  ASSERT_TRUE(AddToAddressBook(Place(u"Second", 9.2, 47.2)));
  ASSERT_TRUE(AddToAddressBook(Place(u"Third", 9.3, 47.3)));
  EXPECT_EQ(Book(), (std::vector<CString>{u"First", u"Second", u"Third"}));

  const DestinationList::Entries book = AddressBook().Read();
  ASSERT_EQ(book.size(), 3u);
  EXPECT_EQ(book[1]->Location.position.line, 4711);
  EXPECT_EQ(book[1]->Location.lineLongitude, 9.2 + 0.0001);
  ASSERT_TRUE(AddressBook().Change([&](DestinationList::Entries& entries) { std::erase(entries, book[1]); }));
  ASSERT_TRUE(AddToAddressBook(Place(u"Fourth", 9.4, 47.4)));
  EXPECT_EQ(Book(), (std::vector<CString>{u"First", u"Third", u"Fourth"}));
}

TEST_F(DestinationTest, FullAddressBookLosesItsOldestEntry) {
  std::string file;
  for (int i = 0; i < kAddressBookSlots; ++i) file += FileForm(Place(std::u16string(u"E" + std::u16string(1, u'a' + i % 26)).c_str(), 9, 47));
  ASSERT_TRUE(WriteDeviceFile(kBook, FileForm(Place(u"Oldest", 9, 47)) + file.substr(FileForm(Place(u"Ea", 9, 47)).size())));
  ASSERT_EQ(Book().front(), u"Oldest");
  ASSERT_TRUE(AddToAddressBook(Place(u"Newest", 9, 47)));
  auto streets = Book();
  ASSERT_EQ(streets.size(), static_cast<size_t>(kAddressBookSlots));
  EXPECT_EQ(streets.front(), u"Eb");
  EXPECT_EQ(streets.back(), u"Newest");
}

TEST_F(DestinationTest, TruncatedFileKeepsTheCompleteRecords) {
  const std::string a = FileForm(Place(u"A", 9.1, 47)), b = FileForm(Place(u"B", 9.2, 47)),
                    c = FileForm(Place(u"C", 9.3, 47));
  for (size_t cut : {size_t{3}, c.size() - 56, c.size() - 5}) {
    ASSERT_TRUE(WriteDeviceFile(kBook, a + b + c.substr(0, cut)));
    EXPECT_EQ(Book(), (std::vector<CString>{u"A", u"B"})) << cut;
    // The next change rewrites the file with what was read.
    ASSERT_TRUE(AddressBook().Change([](DestinationList::Entries&) {}));
    EXPECT_EQ(ReadDeviceFile(kBook), a + b) << cut;
  }
}

TEST_F(DestinationTest, ReadCreatesAMissingFileEmpty) {
  ASSERT_FALSE(PathExists(kBook.c_str()));
  EXPECT_TRUE(AddressBook().Read().empty());
  EXPECT_TRUE(PathExists(kBook.c_str()));
  EXPECT_EQ(ReadDeviceFile(kBook), "");
}

TEST_F(DestinationTest, FailedSaveLeavesTheOldFile) {
  ASSERT_TRUE(AddToAddressBook(Place(u"Kept", 9.1, 47)));
  const std::string before = ReadDeviceFile(kBook);
  quen::fs::testing::FailNextAtomicRename();  // the crash comes while the book is replaced
  EXPECT_FALSE(AddToAddressBook(Place(u"Lost", 9.2, 47)));
  EXPECT_EQ(ReadDeviceFile(kBook), before);
  EXPECT_EQ(Book(), std::vector<CString>{u"Kept"}) << "the copy kept what the file holds";
}

TEST_F(DestinationTest, HandleReadAndWriteMatchTheFileForm) {
  const DestinationRecord r = Place(u"Handle", 9.5, 47.5);
  HANDLE f = CreateFileW(u"\\route.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(r.WriteToFile(f));
  ASSERT_TRUE(WriteStringToFile(CString(u"tail"), f));
  SetFilePointer(f, 0, nullptr, FILE_BEGIN);
  DestinationRecord back;
  ASSERT_TRUE(back.ReadFromFile(f));
  CString tail;
  ASSERT_TRUE(ReadStringFromFile(tail, f));
  EXPECT_EQ(tail, u"tail");
  EXPECT_FALSE(back.ReadFromFile(f));  // end of file
  EXPECT_EQ(back.Location.found, 0);
  CloseHandle(f);
  EXPECT_EQ(ReadDeviceFile(u"\\route.dat"), FileForm(r) + std::string("t\0a\0i\0l\0\0\0", 10));
}

TEST(DestinationRecordTest, FormatDetailsDescribesTheRecord) {
  ASSERT_TRUE(ParseInterfaceStrings(nullptr, 0) == false);
  const std::string table =
      "{:Standard Messages:}\r\nIDS_COMMONMSG18=\"Name\"\r\nIDS_COMMONMSG14=\"House\"\r\nIDS_COMMONMSG16=\"City\"\r\n"
      "IDS_UTILS_CAP8=\"Position\"\r\n";
  ASSERT_TRUE(ParseInterfaceStrings(table.data(), table.size()));
  DestinationRecord r;
  r.City = u"Vaduz";
  r.Location.found = 1;
  r.Location.longitude = 8.123456;
  r.Location.latitude = 47.5;
  CString text;
  r.FormatDetails(text);
  EXPECT_EQ(text, u"City: Vaduz\r\n\r\nPosition:\r\nLon. 8.12346 E, \r\nLat. 47.50000 N\r\n\r\n\r\n");

  DestinationRecord lost;
  lost.Name = u"Home";
  lost.House = u"12";
  lost.Comment = u"ring twice";
  lost.FormatDetails(text);
  EXPECT_EQ(text,
            u"No destination...Unknown reason...\r\nName: Home\r\nring twice\r\nHouse: 12\r\n\r\nPosition:\r\n"
            u"Lon. 0.00000 W, \r\nLat. 0.00000 S\r\n\r\n\r\n");
  FreeInterfaceStrings();
}
