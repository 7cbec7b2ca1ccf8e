/*
 * Exercises the Win32-style registry that keeps its tree in the text file quenlo-registry.txt
 * under the fixture's root_ folder. Reg* calls and the quen::registry helpers change the tree and
 * save it to that file. After Reload the file is read again at the next lookup, and Dump lists a
 * root's section and value lines in the file's own form. Tests compare Dump before and after
 * Reload, read the file text directly, and write damaged files to see what loading keeps and
 * reports.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/fs/files.h"
#include "tests/support/device_root_test.h"

namespace fs = std::filesystem;

namespace {

class RegistryTest : public DeviceRootTest {
 protected:
  void SetUp() override {
    unsetenv("QUENLO_DEVICE_ROOT");  // an empty override must mean no device root
    DeviceRootTest::SetUp();
  }

  fs::path File() const { return root_ / "quenlo-registry.txt"; }
  void WriteFile(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
  std::string ReadFile() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

};

// Copies a UTF-16 string's code units as raw bytes, two per unit in host order, with embedded
// zeros counted by the string's size: u"ab" built with size 3 gives 6 bytes ending in a zero unit.
std::vector<BYTE> Bytes(const std::u16string& text) {
  auto p = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(p, p + text.size() * sizeof(char16_t));
}

struct Stored {
  DWORD type;
  std::vector<BYTE> data;
};

// Reads a value the usual two-call way: first with no buffer to learn its size, then into a buffer
// of that size. EXPECT_EQ reports a failed call but lets the caller's comparison go on.
Stored Query(HKEY key, const WCHAR* name) {
  Stored s{REG_NONE, {}};
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &s.type, nullptr, &size), ERROR_SUCCESS);
  s.data.resize(size);
  EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &s.type, s.data.data(), &size), ERROR_SUCCESS);
  return s;
}

TEST_F(RegistryTest, EveryValueTypeUnderEveryRootSurvivesTheFile) {
  std::vector<BYTE> allBytes;
  for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<BYTE>(i));
  // Backslash, quotes, newline, tab, characters beyond ASCII, a lone surrogate unit and a control
  // character must each be escaped or encoded in the file and come back unchanged.
  const std::u16string awkward = u"a\\b \"quoted\"\nline\ttab \u00e9\u4e2d \U0001F697 \xD800lone\u0001";
  const DWORD answer = 0xDEADBEEF;
  // Each string's explicit length counts its terminator, so InstlDir's 21 characters become 22
  // units and the stored bytes match what a query returns. The multi-string ends in two zeros, and
  // the last entry uses a bare type number with three data bytes.
  struct Entry {
    const WCHAR* name;
    DWORD type;
    std::vector<BYTE> data;
  } entries[] = {
      {u"InstlDir", REG_SZ, Bytes(std::u16string(u"\\Program Files\\Quenlo", 22))},
      {u"Awkward", REG_SZ, Bytes(awkward + u'\0')},
      {u"Path", REG_EXPAND_SZ, Bytes(std::u16string(u"%ROOT%\\x", 9))},
      {u"List", REG_MULTI_SZ, Bytes(std::u16string(u"one\0two\0\0", 9))},
      {u"Port", REG_DWORD, std::vector<BYTE>(reinterpret_cast<const BYTE*>(&answer),
                                            reinterpret_cast<const BYTE*>(&answer) + 4)},
      {u"Blob", REG_BINARY, allBytes},
      {u"Empty", REG_BINARY, {}},
      {u"", REG_SZ, Bytes(std::u16string(u"default", 8))},
      {u"Other", 11, {1, 2, 3}},
  };
  for (HKEY rootKey : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
    HKEY key;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(rootKey, u"SOFTWARE\\Apps\\Velmora Quenlo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    for (const auto& e : entries)
      ASSERT_EQ(RegSetValueExW(key, e.name, 0, e.type, e.data.data(), static_cast<DWORD>(e.data.size())),
                ERROR_SUCCESS);
    RegCloseKey(key);
    // A key with no values, opened with no access rights and no disposition, must still be saved
    // and found after reloading.
    ASSERT_EQ(RegCreateKeyExW(rootKey, u"SOFTWARE\\Empty Key", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  auto before = quen::registry::Dump(HKEY_CLASSES_ROOT);

  // After Reload the tree comes from the file alone, so the same Dump lines and every type and
  // byte must come back.
  quen::registry::Reload();
  EXPECT_EQ(quen::registry::Dump(HKEY_CLASSES_ROOT), before);
  for (HKEY rootKey : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(rootKey, u"SOFTWARE\\Apps\\Velmora Quenlo", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const auto& e : entries) {
      Stored s = Query(key, e.name);
      EXPECT_EQ(s.type, e.type);
      EXPECT_EQ(s.data, e.data);
    }
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(rootKey, u"SOFTWARE\\Empty Key", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  std::u16string dir;
  EXPECT_TRUE(quen::registry::ReadString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Apps\\Velmora Quenlo", u"InstlDir", dir));
  EXPECT_EQ(dir, u"\\Program Files\\Quenlo");
  DWORD port = 0;
  EXPECT_TRUE(quen::registry::ReadDword(HKEY_CURRENT_USER, u"SOFTWARE\\Apps\\Velmora Quenlo", u"Port", port));
  EXPECT_EQ(port, answer);
  EXPECT_FALSE(quen::registry::ReadDword(HKEY_CURRENT_USER, u"SOFTWARE\\Apps\\Velmora Quenlo", u"InstlDir", port));

  // The documented, readable form.
  std::string text = ReadFile();
  // A section line names the root and path with each backslash doubled; sz text is quoted with its
  // backslashes doubled and its terminator left out.
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Apps\\\\Velmora Quenlo]\n"
                      "\"InstlDir\"=sz:\"\\\\Program Files\\\\Quenlo\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"Port\"=dword:deadbeef\n"), std::string::npos);
  // The multi-string's zeros appear as \0 escapes and its final extra terminator is dropped: nine
  // units become one\0two\0.
  EXPECT_NE(text.find("\"List\"=multi_sz:\"one\\0two\\0\"\n"), std::string::npos);
  // Only the registry itself: no temporary file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(RegistryTest, PathsAndValueNamesIgnoreCase) {
  // The second write, spelled in capitals and with a trailing backslash, lands on the same key and
  // value and replaces 3 with 4.
  ASSERT_TRUE(quen::registry::WriteDword(HKEY_LOCAL_MACHINE, u"Software\\Apps", u"Volume", 3));
  ASSERT_TRUE(quen::registry::WriteDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\APPS\\", u"VOLUME", 4));
  DWORD v = 0;
  EXPECT_TRUE(quen::registry::ReadDword(HKEY_LOCAL_MACHINE, u"software\\apps", u"volume", v));
  EXPECT_EQ(v, 4u);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR name[32];
  DWORD size = 32;
  ASSERT_EQ(RegEnumKeyExW(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, size), u"Apps");  // the first spelling is kept
  size = 32;
  EXPECT_EQ(RegEnumKeyExW(key, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

// Subkeys come back sorted by name without regard to case, alps then Monaco then Zurich, whatever
// order they were made in; values keep the order they were set, Last then Count.
TEST_F(RegistryTest, EnumeratesKeysInNameOrderAndValuesInOrderSet) {
  for (const char16_t* k : {u"Maps\\Zurich", u"Maps\\alps", u"Maps\\Monaco"})
    ASSERT_TRUE(quen::registry::WriteString(HKEY_CURRENT_USER, k, u"", u"x"));
  ASSERT_TRUE(quen::registry::WriteString(HKEY_CURRENT_USER, u"Maps", u"Last", u"Monaco"));
  ASSERT_TRUE(quen::registry::WriteDword(HKEY_CURRENT_USER, u"Maps", u"Count", 3));

  HKEY maps;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Maps", 0, KEY_READ, &maps), ERROR_SUCCESS);
  std::vector<std::u16string> keys;
  WCHAR name[16];
  for (DWORD i = 0;; ++i) {
    DWORD size = 16;
    LONG rc = RegEnumKeyExW(maps, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    keys.emplace_back(name, size);
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"alps", u"Monaco", u"Zurich"}));

  DWORD size = 4, type = 0;
  // A name buffer of 4 units cannot hold Last and its terminator, so ERROR_MORE_DATA is returned.
  EXPECT_EQ(RegEnumValueW(maps, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  size = 16;
  BYTE data[4];
  DWORD dataSize = sizeof data;
  // Now the name fits but the 4-byte data buffer does not, and dataSize is set to the size needed.
  EXPECT_EQ(RegEnumValueW(maps, 0, name, &size, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 14u);  // "Monaco" and its terminator
  size = 16;
  dataSize = sizeof data;
  ASSERT_EQ(RegEnumValueW(maps, 1, name, &size, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, size), u"Count");
  EXPECT_EQ(type, REG_DWORD);
  size = 16;
  EXPECT_EQ(RegEnumValueW(maps, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(maps);
}

TEST_F(RegistryTest, DeletingAKeyTakesEverythingBeneathIt) {
  ASSERT_TRUE(quen::registry::WriteString(HKEY_CLASSES_ROOT, u"Quen.Quen\\CLSID", u"", u"{guid}"));
  ASSERT_TRUE(quen::registry::WriteString(HKEY_CLASSES_ROOT, u"Quen.Quen\\CurVer\\Deep", u"", u"x"));
  ASSERT_TRUE(quen::registry::WriteString(HKEY_CLASSES_ROOT, u"Keep", u"", u"kept"));
  HKEY deep;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Quen.Quen\\CurVer", 0, KEY_READ, &deep), ERROR_SUCCESS);

  // Deletion matches the name without regard to case and removes every level beneath it; a second
  // delete finds nothing, and an empty subkey name, the root itself, is refused.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"quen.quen"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Quen.Quen"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u""), ERROR_ACCESS_DENIED);
  DWORD size = 0;
  // The handle opened inside the deleted subtree now reports ERROR_KEY_DELETED, yet closing it
  // still succeeds.
  EXPECT_EQ(RegQueryValueExW(deep, u"", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);

  quen::registry::Reload();
  // Dump lists the root's own section line first, then each key with its values; only Keep is left
  // in the file.
  EXPECT_EQ(quen::registry::Dump(HKEY_CLASSES_ROOT),
            (std::vector<std::string>{"[HKEY_CLASSES_ROOT]", "[HKEY_CLASSES_ROOT\\\\Keep]", "\"\"=sz:\"kept\""}));

  HKEY keep;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Keep", 0, KEY_ALL_ACCESS, &keep), ERROR_SUCCESS);
  // A null name means the unnamed default value; deleting it twice reports the second time as not
  // found.
  EXPECT_EQ(RegDeleteValueW(keep, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(keep, nullptr), ERROR_FILE_NOT_FOUND);
  RegCloseKey(keep);
}

TEST_F(RegistryTest, BadHandlesAndArgumentsAreRefused) {
  HKEY key = reinterpret_cast<HKEY>(0x1234);
  // The handle starts as a made-up value, so the test shows that a failed open sets it to null.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Missing\\Key", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"X", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  std::u16string longName(300, u'k');
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, longName.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);

  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"K", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  DWORD three = 3;
  // Sizes that do not fit the type are refused: a DWORD needs 4 bytes, a string an even byte
  // count, and null data with a size of 4 is refused too.
  EXPECT_EQ(RegSetValueExW(key, u"D", 0, REG_DWORD, reinterpret_cast<BYTE*>(&three), 3), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExW(key, u"S", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"ab"), 3), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExW(key, u"S", 0, REG_SZ, nullptr, 4), ERROR_INVALID_PARAMETER);
  // A string set without its terminator is stored with one.
  EXPECT_EQ(RegSetValueExW(key, u"S", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"ab"), 4), ERROR_SUCCESS);
  // The 4 bytes of ab are kept as 3 units, 6 bytes, with a zero unit added.
  EXPECT_EQ(Query(key, u"S").data, Bytes(std::u16string(u"ab", 3)));
  BYTE small[2];
  DWORD size = sizeof small;
  // A 2-byte buffer is too small, so ERROR_MORE_DATA comes back with the needed 6; a buffer given
  // without a size pointer is refused.
  EXPECT_EQ(RegQueryValueExW(key, u"S", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(RegQueryValueExW(key, u"S", nullptr, nullptr, small, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(key, u"Nope", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A closed handle is refused by every call, a second close included, and so is a handle value
  // never handed out.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExW(key, u"S", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueExW(key, u"S", 0, REG_BINARY, small, 1), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegEnumKeyExW(reinterpret_cast<HKEY>(0x77), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

// A section line naming a key `depth` levels below HKEY_LOCAL_MACHINE.
std::string DeepSection(int depth) {
  // Each level adds k after a doubled backslash, as the file writes separators: depth 2 gives
  // [HKEY_LOCAL_MACHINE\\k\\k].
  std::string line = "[HKEY_LOCAL_MACHINE";
  for (int i = 0; i < depth; ++i) line += "\\\\k";
  return line + "]\n";
}

TEST_F(RegistryTest, KeysNestAsDeepAsTheTreeAllows) {
  quen::registry::Reload();
  std::u16string path;
  for (size_t i = 0; i < quen::registry::kMaxKeyDepth; ++i) path += u"k\\";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  HKEY deeper = nullptr;
  // One more level under the deepest key is refused, and the out handle is left null.
  EXPECT_EQ(RegCreateKeyExW(key, u"one-more", 0, nullptr, 0, 0, nullptr, &deeper, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(deeper, nullptr);
  RegCloseKey(key);
  // What was written reads back whole.
  const std::string saved = ReadFile();
  // The deepest key opens again after reloading, and the saved text holds a section exactly
  // kMaxKeyDepth levels deep.
  quen::registry::Reload();
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_NE(saved.find(DeepSection(static_cast<int>(quen::registry::kMaxKeyDepth))), std::string::npos);
}

TEST_F(RegistryTest, CorruptFilesKeepTheReadablePart) {
  // Each case puts damage after this good section or before it, and loading must keep exactly
  // goodDump.
  const std::string good = "[HKEY_LOCAL_MACHINE\\\\A]\n\"Good\"=dword:00000001\n";
  const std::vector<std::string> goodDump = {"[HKEY_LOCAL_MACHINE]", "[HKEY_LOCAL_MACHINE\\\\A]",
                                             "\"Good\"=dword:00000001"};
  // For an unknown root the values under it are skipped, not attached elsewhere; the section 20000
  // levels deep is dropped with its value, like every other damaged line.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut mid-line", good + "\"Cut\"=dword:0000"},
      {"cut mid-text", good + "\"Cut\"=sz:\"abc"},
      {"unknown type", good + "\"T\"=float:1.5\n"},
      {"bad escape", good + "\"E\"=sz:\"a\\qb\"\n"},
      {"short \\u escape", good + "\"E\"=sz:\"a\\u12\"\n"},
      {"invalid UTF-8", good + "\"U\"=sz:\"\xC3\x28\"\n"},
      {"encoded surrogate", good + "\"U\"=sz:\"\xED\xA0\x80\"\n"},
      {"short dword", good + "\"D\"=dword:123\n"},
      {"odd hex", good + "\"H\"=hex:abc\n"},
      {"bad hex type", good + "\"H\"=hex(x):00\n"},
      {"trailing junk", good + "\"S\"=sz:\"a\"junk\n"},
      {"missing '='", good + "\"S\" sz:\"a\"\n"},
      {"unknown root, values skipped", "[HKEY_NOWHERE\\\\A]\n\"X\"=dword:00000002\n" + good},
      {"empty key name", good + "[HKEY_LOCAL_MACHINE\\\\\\\\B]\n\"X\"=dword:00000002\n"},
      {"value before a section", "\"X\"=dword:00000002\n" + good},
      {"unclosed section", good + "[HKEY_LOCAL_MACHINE\\\\B\n"},
      {"stray line", good + "garbage\n"},
      {"binary noise", good + std::string("\x00\x01\xff\xfe\"\n\x80[", 9) + "\n"},
      // Once loaded whole, and the next save overflowed the stack writing it.
      {"key path too deep", good + DeepSection(20000) + "\"X\"=dword:00000002\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.text);
    fs::remove(root_ / "quenlo-registry.txt.bad");
    quen::registry::Reload();
    // Capture starts after Reload, so the report must come from the read that Dump triggers, and
    // it names a line of the file.
    testing::internal::CaptureStderr();
    auto dump = quen::registry::Dump(HKEY_LOCAL_MACHINE);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dump, goodDump);
    EXPECT_NE(report.find("quenlo-registry.txt: line "), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(root_ / "quenlo-registry.txt.bad")) << "a lookup wrote into the device folder";
    // The first save writes over it: the damaged file is kept beside it first.
    testing::internal::CaptureStderr();
    // The first save after a damaged load must succeed, leave the .bad copy holding the damaged
    // text byte for byte, and say on stderr that the copy was kept.
    EXPECT_TRUE(quen::registry::WriteDword(HKEY_LOCAL_MACHINE, u"B", u"New", 2));
    report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("copy kept in"), std::string::npos) << report;
    std::ifstream bad(root_ / "quenlo-registry.txt.bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), c.text);
  }
  // Nothing at all readable, or nothing there: an empty registry.
  for (std::string text : {std::string("\xff\xfe\x00\x01", 4), std::string()}) {
    // Text with nothing readable and an empty file both load as an empty tree whose Dump shows
    // only the root's section line; the captured stderr is read only to end the capture.
    WriteFile(text);
    quen::registry::Reload();
    testing::internal::CaptureStderr();
    EXPECT_EQ(quen::registry::Dump(HKEY_LOCAL_MACHINE), std::vector<std::string>{"[HKEY_LOCAL_MACHINE]"});
    testing::internal::GetCapturedStderr();
  }
}

TEST_F(RegistryTest, WithoutADeviceRootItLivesInMemory) {
  // With an empty root the registry lives in memory: writes succeed and read back, no file
  // appears, and Reload loses them.
  quen::fs::SetDeviceRoot(fs::path());
  quen::registry::Reload();
  ASSERT_TRUE(quen::registry::WriteString(HKEY_LOCAL_MACHINE, u"A", u"V", u"x"));
  std::u16string v;
  EXPECT_TRUE(quen::registry::ReadString(HKEY_LOCAL_MACHINE, u"A", u"V", v));
  EXPECT_FALSE(fs::exists(File()));
  quen::registry::Reload();
  EXPECT_FALSE(quen::registry::ReadString(HKEY_LOCAL_MACHINE, u"A", u"V", v));
}

TEST_F(RegistryTest, AFailedSaveIsReported) {
  // A root folder that does not exist makes the save fail: the write returns false and stderr says
  // the file cannot be written.
  quen::fs::SetDeviceRoot(root_ / "missing-folder");
  quen::registry::Reload();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(quen::registry::WriteDword(HKEY_LOCAL_MACHINE, u"A", u"V", 1));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be written"), std::string::npos);
}

TEST_F(RegistryTest, ConcurrentWritersAllLand) {
  quen::fs::SetDeviceRoot(fs::path());
  quen::registry::Reload();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (DWORD i = 0; i < 50; ++i) {
        // Each thread writes 50 distinct names under one key: i = 27 gives the letters B and b, so
        // thread 0 writes T0-Bb. Dump then holds the root line, the Shared section and all 200
        // values.
        std::u16string name = u"T" + std::u16string(1, static_cast<char16_t>(u'0' + t)) + u"-" +
                              std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                              std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
        quen::registry::WriteDword(HKEY_CURRENT_USER, u"Shared", name, i);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(quen::registry::Dump(HKEY_CURRENT_USER).size(), 2u + 200u);
}

}  // namespace
