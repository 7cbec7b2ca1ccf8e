// The host program run as a user runs it: register the test module, call it by
// name from the command line and from a script, print results and events.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "platform/serial/serial.h"
#include "tests/host/host_command.h"
#include "tools/fixture/installation.h"
#include "tools/fixture/map_writer.h"
#include "tools/fixture/window_device.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary device folder. The host programs run as child shell commands,
// so the tests see only their exit code and the joined output.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quen-host-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so pattern becomes the name of the
    // folder it made. A null result fails the test before it runs.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // Errors are ignored, so a folder that cannot be fully removed does not fail the teardown.
    fs::remove_all(root_, ec);
  }

  // Runs quenhost with the device root and `args` (already quoted for the shell).
  HostRun Host(const std::string& args, bool withDevice = true) {
    // Both QUENLO variables are unset, so the caller's environment cannot pick another device or a
    // display. withDevice false omits --device, which tests the host with no root at all.
    return RunCommand("env -u QUENLO_DEVICE_ROOT -u QUENLO_DISPLAY " + Quoted(QUEN_HOST_PROGRAM) +
                      (withDevice ? " --device " + Quoted(root_.string()) : std::string()) + " " + args);
  }

  // Runs the example host on the device with `args`.
  HostRun Example(const std::string& args) {
    // The example host gets its device through QUENLO_DEVICE_ROOT instead of a flag; the display
    // variable stays unset.
    return RunCommand("env -u QUENLO_DISPLAY QUENLO_DEVICE_ROOT=" + Quoted(root_.string()) + " " +
                      Quoted(QUEN_EXAMPLE_HOST) + " " + args);
  }

  // Each script gets its own file, so that several can be prepared at once.
  std::string Script(const std::string& text) {
    // The counter names the files calls1.txt, calls2.txt and so on, so scripts made while a table
    // of cases is built all exist at once.
    fs::path path = root_ / ("calls" + std::to_string(++scripts_) + ".txt");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is returned.
    std::ofstream(path) << text;
    return Quoted(path.string());
  }

  HostRun Register() { return Host("register " + Quoted(QUEN_TEST_COM_MODULE)); }

  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The files of a folder, sorted; none for a folder that is not there.
  static std::vector<fs::path> FilesIn(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // The empty name stands for the case without a device.
    if (folder.empty() || !fs::is_directory(folder, error)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    // Sorted, so two listings compare equal whatever order the directory yields.
    std::sort(files.begin(), files.end());
    return files;
  }

  fs::path root_;
  // Set by ExampleHostRoutesOnAMap to a place's longitude and latitude, separated by a space.
  std::string destination_;
  int scripts_ = 0;
};

TEST_F(HostTest, RegistersCallsAndUnregisters) {
  HostRun reg = Register();
  ASSERT_EQ(reg.code, 0) << reg.output;
  // The host prints the module's canonical path, so the expected text is built the same way.
  EXPECT_EQ(reg.output, "registered " + fs::canonical(QUEN_TEST_COM_MODULE).string() + "\n");

  // An untyped 2 and a typed i4:3 are added to 5, printed with its type I4.
  HostRun add = Host("call QuenTest.Calc Add 2 i4:3");
  EXPECT_EQ(add.code, 0);
  EXPECT_EQ(add.output, "result: I4 5\n");

  // The lower-case name and the ProgID with .1 both resolve. out marks argument 2 as an output,
  // printed after the result as out 2. The result 7 is the length of Ann Lee.
  HostRun greet = Host("call QuenTest.Calc.1 greet 'bstr:Ann Lee' out");
  EXPECT_EQ(greet.output, "result: I4 7\nout 2: BSTR \"Hello, Ann Lee\"\n");

  HostRun fire = Host("call QuenTest.Calc Fire 7 hi");
  EXPECT_EQ(fire.code, 0);
  // Events print in firing order before ok. Here and in RunsAScript, the third event carries I4 3
  // and the bytes 1, 2, 3.
  EXPECT_EQ(fire.output,
            "event 1 (I4 7)\n"
            "event 2 (BSTR \"hi\")\n"
            "event 3 (I4 3, ARRAY(UI1)[3] {1, 2, 3})\n"
            "ok\n");

  HostRun unreg = Host("unregister " + Quoted(QUEN_TEST_COM_MODULE));
  EXPECT_EQ(unreg.code, 0) << unreg.output;
  HostRun gone = Host("call QuenTest.Calc Add 1 2");
  EXPECT_EQ(gone.code, 1);
  // After unregistering, the call exits 1, and the message names the registry file in the device
  // folder.
  EXPECT_EQ(gone.output, "QuenTest.Calc: not registered: " + (root_ / "quenlo-registry.txt").string() +
                             " does not name it\nerror: QuenTest.Calc is not registered (CO_E_CLASSSTRING)\n");
}

TEST_F(HostTest, RunsAScript) {
  ASSERT_EQ(Register().code, 0);
  // Lines after create may leave out call, and the # line prints nothing. Scale of 1.5 by the
  // in-out 2 gives 3, printed as the result and as out 2; SumBytes of 1, 2, 3 gives 6.
  HostRun run = Host("run " + Script(
                              "# a session\n"
                              "create QuenTest.Calc\n"
                              "call Scale r8:1.5 inout:r8:2\n"
                              "SumBytes ui1[]:1,2,3\n"
                              "Describe \"var[]:i4:1,bstr:two words,bool:true\"\n"
                              "MakeList 3 out\n"
                              "Invert bool:false out\n"
                              "get Version\n"
                              "pump\n"
                              "Fire -1 \"say \\\"hi\\\"\"\n"
                              "release\n"));
  EXPECT_EQ(run.code, 0) << run.output;
  // The escaped quotes of the Fire line come back escaped in the printed BSTR.
  EXPECT_EQ(run.output,
            "result: R8 3\n"
            "out 2: R8 3\n"
            "result: I4 6\n"
            "result: BSTR \"1,two words,True\"\n"
            "out 2: ARRAY(VARIANT)[3] {I4 0, BSTR \"1\", I4 2}\n"
            "result: BOOL false\n"
            "out 2: BOOL true\n"
            "result: I4 1\n"
            "event 1 (I4 -1)\n"
            "event 2 (BSTR \"say \\\"hi\\\"\")\n"
            "event 3 (I4 3, ARRAY(UI1)[3] {1, 2, 3})\n"
            "ok\n");
}

TEST_F(HostTest, ScreenshotOfTheOffscreenDisplay) {
  ASSERT_EQ(Register().code, 0);
  const fs::path shot = root_ / "shot.png";
  HostRun run = Host("run " + Script("create QuenTest.Calc\npump\nscreenshot \"" + shot.string() + "\"\n"));
  EXPECT_EQ(run.code, 0) << run.output;
  std::ifstream png(shot, std::ios::binary);
  // Only the first four bytes are checked: the file exists and starts with the PNG signature.
  char signature[4] = {};
  png.read(signature, 4);
  EXPECT_EQ(std::string(signature, 4), "\x89PNG");
}

TEST_F(HostTest, MillionCharacterArgumentIsShownShortened) {
  ASSERT_EQ(Register().code, 0);
  // A million q's: the result 1000000 is the argument's length. The printed out value keeps Hello,
  // plus 73 q's, then ... and the full count, 7 + 1000000 = 1000007.
  HostRun run = Host("run " + Script("create QuenTest.Calc\nGreet bstr:" + std::string(1000000, 'q') + " out\n"));
  // Only the first 200 characters of the output go into a failure message.
  EXPECT_EQ(run.code, 0) << run.output.substr(0, 200);
  EXPECT_EQ(run.output, "result: I4 1000000\nout 2: BSTR \"Hello, " + std::string(73, 'q') +
                            "...\" (1000007 characters)\n");
}

TEST_F(HostTest, ScriptStopsAtItsFirstFailure) {
  ASSERT_EQ(Register().code, 0);
  HostRun run = Host("run " + Script("create QuenTest.Calc\nAdd 1 bstr:one\nAdd 1 2\n"));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find("error: Add: DISP_E_TYPEMISMATCH (argument 2)\n"), std::string::npos) << run.output;
  // :2: stopped ties the stop to the script's second line.
  EXPECT_NE(run.output.find(":2: stopped"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("result"), std::string::npos) << "line 3 did not run";
}

// QuenDLL through quenhost: registered, created by ProgID, called by name
// (before any main window; then its creation on an empty device, which fails
// with the error events of the installation it lacks), unregistered.
TEST_F(HostTest, DrivesQuenDll) {
  HostRun reg = Host("register " + Quoted(QUEN_MODULE));
  ASSERT_EQ(reg.code, 0) << reg.output;
  EXPECT_EQ(reg.output, "registered " + fs::canonical(QUEN_MODULE).string() + "\n");
  // GetMapImage takes nine arguments: the in-out r8 comes back as out 5, and the three out
  // arguments come back as 7, 8 and 9.
  HostRun run = Host("run " + Script("create QuenDLL.Quen\n"
                                     "getcitynamefromid 1 out\n"
                                     "GetMapImage r8:7.5 r8:47.1 320 240 inout:r8:2 2 out out out\n"
                                     "ShowQuenloWindow\n"
                                     "CreateQuenloWindow 4\n"
                                     "SetQuenloSettings 1 1 1 1 1 1 1\n"
                                     "release\n"));
  // The exit code 1 comes from SetQuenloSettings, whose seven arguments are refused; the calls
  // before it print as usual.
  EXPECT_EQ(run.code, 1);
  // Only the text before the first error line is compared, and that exactly only up to event 5,
  // because that event carries the window handle.
  const std::string calls = run.output.substr(0, run.output.find("error"));
  EXPECT_EQ(calls.substr(0, calls.find("event 5")),
            "result: I4 -7\n"
            "out 2: BSTR \"\"\n"
            "result: I4 -7\n"
            "out 5: R8 2\n"
            "out 7: R8 0\n"
            "out 8: EMPTY\n"  // no image on an error
            "out 9: I4 0\n"
            "result: BOOL false\n");
  EXPECT_NE(calls.find("event 5 (I4 "), std::string::npos) << "OnCreateQuenloWindow with the window handle";
  EXPECT_NE(calls.find("result: I4 -11\n"), std::string::npos) << calls;
  EXPECT_NE(run.output.find("error: SetQuenloSettings: DISP_E_BADPARAMCOUNT"), std::string::npos) << run.output;

  HostRun unreg = Host("unregister " + Quoted(QUEN_MODULE));
  EXPECT_EQ(unreg.code, 0) << unreg.output;
  // After unregistering QuenDLL, its call gets the same not-registered text as the test module's
  // did.
  EXPECT_EQ(Host("call QuenDLL.Quen ShowQuenloWindow").output,
            "QuenDLL.Quen: not registered: " + (root_ / "quenlo-registry.txt").string() +
                " does not name it\nerror: QuenDLL.Quen is not registered (CO_E_CLASSSTRING)\n");
}

// The example host of the README: the module's header and the runtime only.
TEST_F(HostTest, ExampleHostOnAnEmptyDevice) {
  ASSERT_EQ(Host("register " + Quoted(QUEN_MODULE)).code, 0);
  // The example takes a longitude and a latitude as its two arguments.
  const HostRun run = Example("7.4 43.7");
  EXPECT_EQ(run.code, 0) << run.output;
  // The empty device fails the window's start-up: its creation comes first,
  // then the errors of the missing installation; without a route, no route
  // is printed.
  EXPECT_EQ(run.output.rfind("event: window created\n", 0), 0u) << run.output;
  const std::string tail =
      "CreateQuenloWindow: -11\n"
      "event: error -11\n"
      "CalculateRouteToCoordinates: -7\n";
  // min keeps the substr start at 0 when the output is shorter than the tail, so a short output
  // fails the comparison instead of throwing.
  EXPECT_EQ(run.output.substr(run.output.size() - std::min(run.output.size(), tail.size())), tail) << run.output;
}

// A host started without a device root, on a folder that is not there or
// where nothing was registered, on one whose registry no longer names the
// class or is garbage, or whose registered module moved, finds no class: one
// line names what is missing and where, and looking writes nothing there.
TEST_F(HostTest, ExampleHostWithoutADeviceSaysWhy) {
  fs::create_directories(root_ / "empty");
  const std::string missing = (root_ / "no-such-device").string();
  const std::string empty = (root_ / "empty").string();
  // Devices the module was registered on, and then...
  auto registered = [&](const std::string& name) {
    const fs::path device = root_ / name;
    fs::create_directories(device);
    const HostRun reg = RunCommand("env -u QUENLO_DEVICE_ROOT " + Quoted(QUEN_HOST_PROGRAM) + " --device " +
                                   Quoted(device.string()) + " register " + Quoted(QUEN_MODULE));
    EXPECT_EQ(reg.code, 0) << reg.output;
    return device;
  };
  // ... unregistered from again,
  const fs::path unregistered = registered("unregistered");
  EXPECT_EQ(RunCommand("env -u QUENLO_DEVICE_ROOT " + Quoted(QUEN_HOST_PROGRAM) + " --device " +
                       Quoted(unregistered.string()) + " unregister " + Quoted(QUEN_MODULE))
                .code,
            0);
  // ... or whose module moved away.
  const fs::path moved = registered("moved");
  // gone is a module path in a folder that is never made, so loading it fails.
  const std::string module = fs::canonical(QUEN_MODULE).string(), gone = (root_ / "gone" / "libQuenDLL.so").string();
  std::string registry = ReadText(moved / "quenlo-registry.txt");
  ASSERT_NE(registry.find(module), std::string::npos) << registry;
  // Only the module's path is replaced, so the rest of the registry text stays as registered.
  registry.replace(registry.find(module), module.size(), gone);
  std::ofstream(moved / "quenlo-registry.txt", std::ios::binary) << registry;
  // A device whose registry file became garbage.
  const fs::path garbage = root_ / "garbage";
  fs::create_directories(garbage);
  std::ofstream(garbage / "quenlo-registry.txt", std::ios::binary) << "\x01garbage\xff\n";
  // Appended to device paths in the expected lines.
  const std::string file = "/quenlo-registry.txt";
  struct Case {
    std::string device;  // empty: none
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {"QuenDLL.Quen: not registered: QUENLO_DEVICE_ROOT is not set"}},
      {missing, {"QuenDLL.Quen: not registered: the device folder " + missing + " does not exist\n"}},
      {empty,
       {"QuenDLL.Quen: not registered: the device folder " + empty +
        " has no quenlo-registry.txt (nothing was registered there)\n"}},
      {unregistered.string(),
       {"QuenDLL.Quen: not registered: " + unregistered.string() + file + " does not name it\n"}},
      {moved.string(),
       {"the module that " + moved.string() + file + " registers cannot be loaded: " + gone +
        ": cannot open shared object file"}},
      {garbage.string(),
       {garbage.string() + file + ": line 1: ",
        "QuenDLL.Quen: not registered: " + garbage.string() + file + " does not name it\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    // Listed before the run so that its writes show as a difference; for the case without a
    // device, both listings are empty.
    const std::vector<fs::path> before = FilesIn(c.device);
    // No device unsets the variable instead of setting it to an empty value.
    const std::string environment = c.device.empty() ? "-u QUENLO_DEVICE_ROOT" : "QUENLO_DEVICE_ROOT=" + Quoted(c.device);
    const HostRun run = RunCommand("env -u QUENLO_DISPLAY " + environment + " " + Quoted(QUEN_EXAMPLE_HOST) + " 7.4 43.7");
    EXPECT_EQ(run.code, 1) << run.output;
    for (const std::string& line : c.lines) {
      EXPECT_NE(run.output.find(line), std::string::npos) << line << " in\n" << run.output;
    }
    EXPECT_EQ(FilesIn(c.device), before) << "looking wrote into the device folder";
  }
  // Checked after all cases: looking for the missing folder did not create it.
  EXPECT_FALSE(fs::exists(missing)) << "looking made no folder";
}

// On a device with a map the example's route is found, from the map's centre;
// a point off the map has none printed.
TEST_F(HostTest, ExampleHostRoutesOnAMap) {
  {
    // Lays the device out in this process: root_ becomes the device root and the registry is
    // reloaded from it. The block's end resets both, so no root stays set.
    quen::fs::SetDeviceRoot(root_);
    quen::registry::Reload();
    const quen::fixture::WindowDevice device =
        quen::fixture::LayOutWindowDevice(quen::fixture::TownWindowDevice(QUEN_SOURCE_DIR));
    // COM1: points at a file under root_ that is never made.
    quen::registry::WriteString(HKEY_LOCAL_MACHINE, quen::serial::kPortTableKey, u"COM1:",
                                quen::Utf8ToUtf16((root_ / "no-port").string()));
    const quen::fixture::GeoPoint c =
        quen::fixture::DotsToDegrees(device.ascii.description, device.ascii.places.at('c').x,
                                     device.ascii.places.at('c').y);
    // std::to_string prints six decimals, so the destination is place c rounded to a millionth of
    // a degree.
    destination_ = std::to_string(c.longitude) + " " + std::to_string(c.latitude);
    quen::fs::SetDeviceRoot({});
    quen::registry::Reload();
  }
  ASSERT_EQ(Host("register " + Quoted(QUEN_MODULE)).code, 0);
  const HostRun run = Example(destination_);
  EXPECT_EQ(run.code, 0) << run.output;
  // Creation and routing both return 0, and a route line follows directly.
  EXPECT_NE(run.output.find("CreateQuenloWindow: 0\nCalculateRouteToCoordinates: 0\nroute: "), std::string::npos)
      << run.output;
  // A route printed as 0 m fails the test.
  EXPECT_EQ(run.output.find("route: 0 m"), std::string::npos) << run.output;
  // A point on no road of the map: the window keeps the route the first run
  // saved, which is not this request's.
  const HostRun away = Example("0.5 0.5");
  // The routing call returns -4 for a point on no road, and no route line is printed.
  EXPECT_NE(away.output.find("CalculateRouteToCoordinates: -4\n"), std::string::npos) << away.output;
  EXPECT_EQ(away.output.find("route:"), std::string::npos) << away.output;
}

// The receiver's port, baud rate and protocol written into the settings file
// (and the port pointed at a Linux device), as the module reads them when its
// window starts; bad values and a device without settings are refused.
TEST_F(HostTest, SetsTheGpsPortOfTheSettings) {
  quen::fs::SetDeviceRoot(root_);
  quen::registry::Reload();
  // The install folder is registered in this process on root_, so the host runs after it find it.
  ASSERT_TRUE(quen::fixture::RegisterInstallFolder(quen::fixture::kDefaultInstallFolder));
  const std::u16string settings = std::u16string(quen::fixture::kDefaultInstallFolder) + u"\\Quenlo.ini";
  // Before any settings file exists, gps refuses with exit 1.
  const HostRun bare = Host("gps COM1: 4800 sirf");
  EXPECT_EQ(bare.code, 1);
  EXPECT_NE(bare.output.find("no settings file"), std::string::npos) << bare.output;
  ASSERT_TRUE(quen::fixture::WriteSettingsFile(quen::fixture::DefaultSettings()));
  // Refused cases: a 7-character port name, a baud rate that is not a number, and a protocol other
  // than sirf or nmea. A missing protocol is a usage error with exit 2.
  struct Case {
    const char* args;
    int code;
    const char* says;
  } refused[] = {
      {"gps COM10:X 4800 sirf", 1, "1 to 6 characters"},
      {"gps COM1: fast sirf", 1, "baud rate"},
      {"gps COM1: 4800 ubx", 1, "sirf or nmea"},
      {"gps COM1: 4800", 2, "usage: quenhost"},
  };
  for (const Case& c : refused) {
    const HostRun run = Host(c.args);
    EXPECT_EQ(run.code, c.code) << c.args;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
  }
  // The optional fifth argument maps the port to a Linux path in the device's registry.
  const HostRun run = Host("gps COM10: 4800 nmea /tmp/gps0");
  ASSERT_EQ(run.code, 0) << run.output;
  const std::string bytes = quen::fixture::ReadDeviceFile(settings);
  // The settings file must be exactly one IniData, which is then copied raw into the struct.
  ASSERT_EQ(bytes.size(), sizeof(IniData));
  IniData data;
  std::memcpy(&data, bytes.data(), sizeof data);
  // Six characters, the length of COM10:, are compared.
  EXPECT_EQ(std::u16string(data.PortName, 6), u"COM10:");
  EXPECT_EQ(data.BaudRate, 4800);
  // nmea is stored as protocol 2.
  EXPECT_EQ(data.Protocol, 2);
  // Reloaded, so the registry the host process wrote is read instead of the one loaded before it
  // ran.
  quen::registry::Reload();
  std::u16string device;
  EXPECT_TRUE(quen::registry::ReadString(HKEY_LOCAL_MACHINE, quen::serial::kPortTableKey, u"COM10:", device));
  EXPECT_EQ(device, u"/tmp/gps0");
  // The root is reset, so no device root stays set in the test process.
  quen::fs::SetDeviceRoot({});
  quen::registry::Reload();
}

TEST_F(HostTest, BadInputGivesClearErrors) {
  ASSERT_EQ(Register().code, 0);
  struct Case {
    std::string args;
    int code;
    std::string output;  // a part of it
  };
  // The Script calls in this table make their files while the table is built. The usage cases exit
  // 2 and the others exit 1. i2:70000 fails because I2 holds at most 32767.
  const Case cases[] = {
      {"call QuenTest.Calc Add 1", 1, "error: Add: DISP_E_BADPARAMCOUNT"},
      {"call QuenTest.Calc Nothing", 1, "error: Nothing: DISP_E_UNKNOWNNAME"},
      {"call QuenTest.Calc Add i4:x 2", 1, "error: argument 1: not a number: x"},
      {"call QuenTest.Calc Add i2:70000 2", 1, "error: argument 1: does not fit I2: 70000"},
      {"call QuenTest.Calc SumBytes i4[]:1,2", 1, "error: SumBytes: DISP_E_TYPEMISMATCH (argument 1)"},
      {"call QuenTest.Calc MakeList -1 out", 1, "error: MakeList: DISP_E_EXCEPTION (E_INVALIDARG)"},
      {"call No.Such Add 1 2", 1, "error: No.Such is not registered"},
      {"run " + Script("create QuenTest.Calc\nAdd \"1 2\n"), 1, ".txt:2: unclosed quote"},
      {"run " + Script("Add 1 2\n"), 1, "error: no object: create one first"},
      {"run " + Quoted((root_ / "missing.txt").string()), 1, "error: cannot read"},
      {"run " + Script("loop\n"), 1, ".txt:1: loop needs the SDL display"},
      {"run " + Script("screenshot\n"), 1, ".txt:1: screenshot takes one file name"},
      {"run " + Script("screenshot " + (root_ / "no" / "such" / "shot.png").string() + "\n"), 1, "cannot write"},
      {"register " + Quoted((root_ / "missing.so").string()), 1, "error: no module"},
      {"register " + Quoted(QUEN_PLATFORM_LIBRARY), 1, "has no DllRegisterServer"},
      {"frobnicate", 2, "usage: quenhost"},
      {"call QuenTest.Calc", 2, "usage: quenhost"},
      {"--verbose call QuenTest.Calc Add 1 2", 2, "usage: quenhost"},
  };
  for (const Case& c : cases) {
    HostRun run = Host(c.args);
    EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.output), std::string::npos) << c.args << "\n" << run.output;
  }
  // Without --device, and with the variable unset by Host, the host exits 2 and says there is no
  // device root.
  HostRun noDevice = Host("call QuenTest.Calc Add 1 2", false);
  EXPECT_EQ(noDevice.code, 2);
  EXPECT_NE(noDevice.output.find("no device root"), std::string::npos);
}

}  // namespace
