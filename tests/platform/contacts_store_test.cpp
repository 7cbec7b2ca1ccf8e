#include "platform/contacts/contacts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/registry/registry.h"
#include "tests/support/device_root_test.h"
#include "tests/support/vcard_cards.h"

namespace quen::contacts {
namespace {

class ContactsStoreTest : public DeviceRootTest {
 protected:
  // The table's files as "Contacts/NN.vcf", and what must be read past beside them.
  std::string LayOutFolder() {
    std::string expected;
    int n = 0;
    for (const testing::CardFile& file : testing::kCardFiles) {
      char name[32];
      std::snprintf(name, sizeof name, "Contacts/%02d.vcf", n++);
      PutFile(name, file.text);
      expected += (expected.empty() ? "" : " | ") + std::string(file.contacts);
    }
    // A sync tool's folder per address book, one level down.
    PutFile("Contacts/Work/Colleague.VCF", "BEGIN:VCARD\nVERSION:3.0\nN:Colleague;Carl;;;\nEND:VCARD\n");
    expected += " | /Carl//Colleague/";
    // Not card files, or not to be read: another extension, a hidden folder, a
    // pipe, a link out of the device root, a folder too deep.
    const std::string card = "BEGIN:VCARD\nN:Unread;;;;\nEND:VCARD\n";
    PutFile("Contacts/notes.txt", card);
    PutFile("Contacts/.cache/hidden.vcf", card);
    PutFile("Contacts/Work/Old/deep.vcf", card);
    EXPECT_EQ(::mkfifo((root_ / "Contacts/pipe.vcf").c_str(), 0600), 0);
    outside_ = root_.string() + "-outside.vcf";
    std::ofstream(outside_) << card;
    std::filesystem::create_symlink(outside_, root_ / "Contacts/link.vcf");
    return expected;
  }
  void TearDown() override {
    if (!outside_.empty()) std::filesystem::remove(outside_);
    DeviceRootTest::TearDown();
  }

  static std::string Listed(const ContactsStore& store) {
    std::string all;
    for (int i = 1; i <= store.Items().Count(); ++i) {
      all += (all.empty() ? "" : " | ") + testing::RenderContact(*store.Items().Item(i));
    }
    return all;
  }
  static std::vector<int> Ids(const ContactsStore& store) {
    std::vector<int> ids;
    for (int i = 1; i <= store.Items().Count(); ++i) ids.push_back(store.Items().Item(i)->Oid);
    return ids;
  }

  std::string outside_;
};

TEST_F(ContactsStoreTest, ReadsEveryCardOfTheDefaultFolder) {
  const std::string expected = LayOutFolder();
  std::unique_ptr<ContactsStore> store = ContactsStore::Connect();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Folder(), kDefaultFolder);
  EXPECT_EQ(store->Items().Count(), 0);  // nothing before the logon
  ASSERT_TRUE(store->Logon());
  EXPECT_EQ(Listed(*store), expected);
  EXPECT_EQ(store->Items().Item(0), nullptr);
  EXPECT_EQ(store->Items().Item(store->Items().Count() + 1), nullptr);

  store->Logoff();
  EXPECT_EQ(store->Items().Count(), 0);
}

TEST_F(ContactsStoreTest, IdsAreUniqueFindTheirItemAndStayAcrossLogons) {
  LayOutFolder();
  // The same card twice, in two files, with one UID.
  PutFile("Contacts/Work/Twice.vcf", "BEGIN:VCARD\nUID:same\nN:Twice;;;;\nEND:VCARD\n");
  PutFile("Contacts/Zz.vcf", "BEGIN:VCARD\nUID:same\nN:Twice;;;;\nEND:VCARD\n");
  std::unique_ptr<ContactsStore> store = ContactsStore::Connect();
  ASSERT_TRUE(store && store->Logon());
  const std::vector<int> ids = Ids(*store);
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
  for (int i = 1; i <= store->Items().Count(); ++i) {
    const ContactItem* item = store->Items().Item(i);
    EXPECT_GT(item->Oid, 0);
    EXPECT_EQ(store->GetItemFromOid(item->Oid), item);
  }
  EXPECT_EQ(store->GetItemFromOid(0), nullptr);

  ASSERT_TRUE(store->Logon());
  EXPECT_EQ(Ids(*store), ids);
  std::unique_ptr<ContactsStore> again = ContactsStore::Connect();
  ASSERT_TRUE(again && again->Logon());
  EXPECT_EQ(Ids(*again), ids);
}

TEST_F(ContactsStoreTest, CardsKeepTheirIdsWhenOtherCardsComeAndGo) {
  PutFile("Contacts/b.vcf", "BEGIN:VCARD\nN:Plain;;;;\nEND:VCARD\n");
  PutFile("Contacts/c.vcf", "BEGIN:VCARD\nN:First;;;;\nEND:VCARD\nBEGIN:VCARD\nUID:u-7\nN:Second;;;;\nEND:VCARD\n");
  std::unique_ptr<ContactsStore> store = ContactsStore::Connect();
  ASSERT_TRUE(store && store->Logon());
  ASSERT_EQ(store->Items().Count(), 3);
  const int plain = store->Items().Item(1)->Oid;
  const int second = store->Items().Item(3)->Oid;

  // A new file before them, and the card before the UID card gone from its file.
  PutFile("Contacts/a.vcf", "BEGIN:VCARD\nN:New;;;;\nEND:VCARD\n");
  PutFile("Contacts/c.vcf", "BEGIN:VCARD\nUID:u-7\nN:Second;;;;\nEND:VCARD\n");
  ASSERT_TRUE(store->Logon());
  ASSERT_EQ(store->Items().Count(), 3);
  EXPECT_EQ(store->GetItemFromOid(plain)->LastName, u"Plain");
  EXPECT_EQ(store->GetItemFromOid(second)->LastName, u"Second");
}

TEST_F(ContactsStoreTest, TheRegistryValueNamesTheFolder) {
  PutFile("My Cards/one.vcf", "BEGIN:VCARD\nN:Mine;;;;\nEND:VCARD\n");
  PutFile("Contacts/other.vcf", "BEGIN:VCARD\nN:Default;;;;\nEND:VCARD\n");
  ASSERT_TRUE(registry::WriteString(HKEY_LOCAL_MACHINE, kContactsKey, kFolderValue, u"\\my cards"));
  std::unique_ptr<ContactsStore> store = ContactsStore::Connect();
  ASSERT_TRUE(store && store->Logon());
  EXPECT_EQ(Listed(*store), "///Mine/");

  // An empty value is no value: the default folder.
  ASSERT_TRUE(registry::WriteString(HKEY_LOCAL_MACHINE, kContactsKey, kFolderValue, u""));
  store = ContactsStore::Connect();
  ASSERT_TRUE(store && store->Logon());
  EXPECT_EQ(Listed(*store), "///Default/");
}

TEST_F(ContactsStoreTest, TheContactCapHoldsOverAllFiles) {
  std::string full;
  for (size_t i = 1; i < kMaxContacts; ++i) full += "BEGIN:VCARD\nN:A;;;;\nEND:VCARD\n";
  PutFile("Contacts/a.vcf", full);
  PutFile("Contacts/b.vcf", "BEGIN:VCARD\nN:Last;;;;\nEND:VCARD\nBEGIN:VCARD\nN:Over;;;;\nEND:VCARD\n");
  PutFile("Contacts/c.vcf", "BEGIN:VCARD\nN:Over;;;;\nEND:VCARD\n");
  std::unique_ptr<ContactsStore> store = ContactsStore::Connect();
  ASSERT_TRUE(store && store->Logon());
  ASSERT_EQ(store->Items().Count(), static_cast<int>(kMaxContacts));
  EXPECT_EQ(store->Items().Item(store->Items().Count())->LastName, u"Last");
}

TEST_F(ContactsStoreTest, AnEmptyFolderConnectsWithNoContacts) {
  std::filesystem::create_directories(root_ / "Contacts");
  std::unique_ptr<ContactsStore> store = ContactsStore::Connect();
  ASSERT_TRUE(store && store->Logon());
  EXPECT_EQ(store->Items().Count(), 0);
}

TEST_F(ContactsStoreTest, AFolderThatCannotBeReadDoesNotConnect) {
  PutFile("cards.vcf", "BEGIN:VCARD\nN:File;;;;\nEND:VCARD\n");
  std::filesystem::create_directories(root_ / "Contacts");
  std::filesystem::create_symlink("/tmp", root_ / "out");
  struct Case {
    const char16_t* value;  // nullptr: no value, the default folder
    bool makeDefault;
    DWORD error;
  } cases[] = {
      {nullptr, false, ERROR_PATH_NOT_FOUND},  // the default folder missing
      {u"\\Missing", true, ERROR_PATH_NOT_FOUND},
      {u"\\cards.vcf", true, ERROR_DIRECTORY},
      {u"/tmp", true, ERROR_BAD_PATHNAME},
      {u"..\\..\\tmp", true, ERROR_BAD_PATHNAME},
      {u"\\out", true, ERROR_BAD_PATHNAME},  // a link leading out of the device root
  };
  for (const Case& c : cases) {
    if (!c.makeDefault) std::filesystem::remove(root_ / "Contacts");
    if (c.makeDefault) std::filesystem::create_directories(root_ / "Contacts");
    if (c.value) {
      ASSERT_TRUE(registry::WriteString(HKEY_LOCAL_MACHINE, kContactsKey, kFolderValue, c.value));
    }
    DWORD error = 0;
    EXPECT_EQ(ContactsStore::Connect(&error), nullptr) << (c.value ? Utf16ToUtf8(c.value) : "default");
    EXPECT_EQ(error, c.error) << (c.value ? Utf16ToUtf8(c.value) : "default");
  }
}

TEST_F(ContactsStoreTest, LogonFailsWhenTheFolderIsGone) {
  PutFile("Contacts/a.vcf", "BEGIN:VCARD\nN:A;;;;\nEND:VCARD\n");
  std::unique_ptr<ContactsStore> store = ContactsStore::Connect();
  ASSERT_TRUE(store && store->Logon());
  ASSERT_EQ(store->Items().Count(), 1);
  std::filesystem::remove_all(root_ / "Contacts");
  DWORD error = 0;
  EXPECT_FALSE(store->Logon(&error));
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(store->Items().Count(), 0);
}

}  // namespace
}  // namespace quen::contacts
