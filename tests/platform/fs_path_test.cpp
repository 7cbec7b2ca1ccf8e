#include <stdlib.h>
#include <unistd.h>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "tests/support/device_root_test.h"

namespace fsys = std::filesystem;
using quen::fs::ResolveDevicePath;

using DevicePathTest = DeviceRootTest;

TEST_F(DevicePathTest, ComponentsMatchIgnoringCase) {
  PutFile("Maps/Monaco/WCE_A.MAP", "KRMP");
  std::optional<fsys::path> p = ResolveDevicePath(u"\\maps\\MONACO\\wce_a.map");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, root_ / "Maps/Monaco/WCE_A.MAP");

  HANDLE h = CreateFileW(u"\\maps\\MONACO\\wce_a.map", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(std::string(buf, got), "KRMP");
  EXPECT_TRUE(CloseHandle(h));

  // Forward slashes and a path without a leading separator stand for the same file;
  // case folding reaches beyond ASCII.
  EXPECT_EQ(ResolveDevicePath(u"maps/monaco/WCE_A.MAP"), p);
  PutFile("Städte/Ärger.txt", "x");
  EXPECT_EQ(ResolveDevicePath(u"\\STÄDTE\\ärger.TXT"), root_ / "Städte/Ärger.txt");
}

TEST_F(DevicePathTest, ExactSpellingWinsAndNewComponentsKeepTheirs) {
  PutFile("data/a.txt", "lower");
  PutFile("DATA/a.txt", "upper");
  EXPECT_EQ(ResolveDevicePath(u"\\DATA\\A.TXT"), root_ / "DATA/a.txt");
  EXPECT_EQ(ResolveDevicePath(u"\\data\\a.txt"), root_ / "data/a.txt");
  EXPECT_EQ(ResolveDevicePath(u"\\Data\\a.txt"), root_ / "DATA/a.txt");  // first in name order
  EXPECT_EQ(ResolveDevicePath(u"\\data\\New\\Sub.TXT"), root_ / "data/New/Sub.TXT");
  EXPECT_EQ(ResolveDevicePath(u"\\"), root_);
  EXPECT_EQ(ResolveDevicePath(u"\\\\Quenlo.ini"), root_ / "Quenlo.ini");  // "\" joined to "\Quenlo.ini"
}

TEST_F(DevicePathTest, EscapesAreRefused) {
  char outsideTmpl[] = "/tmp/quen-outside-XXXXXX";
  ASSERT_NE(mkdtemp(outsideTmpl), nullptr);
  fsys::path outside = outsideTmpl;
  std::ofstream(outside / "secret") << "s";
  PutFile("Maps/readme.txt", "r");
  fsys::create_directory_symlink(outside, root_ / "Out");
  fsys::create_symlink(outside / "secret", root_ / "Secret.lnk");
  fsys::create_directory_symlink("../..", root_ / "Maps/Up");
  fsys::create_symlink(outside / "missing", root_ / "Dangling");
  fsys::create_symlink("Maps/readme.txt", root_ / "Inside.lnk");  // stays inside: allowed

  const std::u16string cases[] = {
      u"\\..\\x",
      u"\\Maps\\..\\..\\etc\\passwd",
      u"..",
      u"\\Maps\\.",
      u"\\.\\Quenlo.ini",
      u"C:\\x",
      u"\\Storage Card:\\x",
      u"/etc/passwd",
      u"/tmp",
      std::u16string(u"\\Quenlo.ini\0/etc/passwd", 23),
      u"\\Out\\secret",
      u"\\out\\new.txt",
      u"\\Secret.lnk",
      u"\\Maps\\Up\\x",
      u"\\Dangling",
  };
  for (const std::u16string& path : cases) {
    DWORD error = 0;
    EXPECT_FALSE(ResolveDevicePath(path, &error)) << quen::Utf16ToUtf8(path);
    EXPECT_EQ(error, ERROR_BAD_PATHNAME) << quen::Utf16ToUtf8(path);
    if (path.find(u'\0') != std::u16string::npos) continue;
    SetLastError(0);
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_BAD_PATHNAME) << quen::Utf16ToUtf8(path);
  }
  EXPECT_FALSE(fsys::exists(outside / "new.txt"));
  EXPECT_FALSE(fsys::exists(outside / "missing"));
  std::ifstream in(outside / "secret");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "s");

  EXPECT_EQ(ResolveDevicePath(u"\\inside.LNK"), root_ / "Maps/readme.txt");
  fsys::remove_all(outside);
}

TEST_F(DevicePathTest, NoRootIsAClearError) {
  quen::fs::SetDeviceRoot({});
  unsetenv("QUENLO_DEVICE_ROOT");
  DWORD error = 0;
  EXPECT_FALSE(ResolveDevicePath(u"\\Quenlo.ini", &error));
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateFileW(u"Quenlo.ini", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(quen::fs::WriteFileAtomic(u"Quenlo.ini", "x", 1, &error));
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(fsys::exists("Quenlo.ini"));

  // The environment names the root when no override is set.
  setenv("QUENLO_DEVICE_ROOT", root_.c_str(), 1);
  EXPECT_EQ(ResolveDevicePath(u"\\Quenlo.ini"), root_ / "Quenlo.ini");
  unsetenv("QUENLO_DEVICE_ROOT");
}
