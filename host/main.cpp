// quenhost: a client of in-process automation modules.
//
//   quenhost [--device DIR] register MODULE
//   quenhost [--device DIR] unregister MODULE
//   quenhost [--device DIR] call PROGID METHOD [ARGS...]
//   quenhost [--device DIR] run SCRIPT
//   quenhost [--device DIR] gps PORT BAUD sirf|nmea [LINUX_DEVICE]
//
// --device names the folder that stands for the device's root, where the
// registry lives (else QUENLO_DEVICE_ROOT).
#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/device_settings.h"
#include "host/message_loop.h"
#include "host/script.h"
#include "host/session.h"
#include "platform/com/com.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"

namespace {

constexpr int kUsage = 2;

int Usage() {
  std::cerr << "usage: quenhost [--device DIR] register|unregister MODULE\n"
               "       quenhost [--device DIR] call PROGID METHOD [ARGS...]\n"
               "       quenhost [--device DIR] run SCRIPT\n"
               "       quenhost [--device DIR] gps PORT BAUD sirf|nmea [LINUX_DEVICE]\n";
  return kUsage;
}

std::string RegistrationError(HRESULT hr) {
  if (hr == SELFREG_E_CLASS) return "SELFREG_E_CLASS";
  if (hr == SELFREG_E_TYPELIB) return "SELFREG_E_TYPELIB";
  return quen::com::HResultName(hr);
}

// Loads the module and runs its DllRegisterServer or DllUnregisterServer, as a
// registration tool does.
int Register(const std::string& module, bool reg) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(module, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    std::cerr << "error: no module " << module << std::endl;
    return 1;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    std::cerr << "error: cannot load " << module << ": " << (why ? why : "unknown") << std::endl;
    return 1;
  }
  const char* entry = reg ? "DllRegisterServer" : "DllUnregisterServer";
  auto function = reinterpret_cast<DllRegisterServerFunc>(dlsym(handle, entry));
  if (!function) {
    std::cerr << "error: " << module << " has no " << entry << std::endl;
    dlclose(handle);
    return 1;
  }
  HRESULT hr = function();
  dlclose(handle);
  if (FAILED(hr)) {
    std::cerr << "error: " << entry << ": " << RegistrationError(hr) << std::endl;
    return 1;
  }
  std::cout << (reg ? "registered " : "unregistered ") << path.string() << std::endl;
  return 0;
}

int Call(const std::string& progId, const std::string& method, const std::vector<std::string>& args) {
  quen::host::Session session(std::cout, std::cerr);
  if (!session.Create(progId)) return 1;
  bool ok = session.Call(method, args);
  quen::host::PumpMessages();
  session.Release();
  return ok ? 0 : 1;
}

int Run(const std::string& script) {
  std::ifstream in(script);
  if (!in) {
    std::cerr << "error: cannot read " << script << std::endl;
    return 1;
  }
  return quen::host::RunScript(in, script, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  std::string device;
  while (i < args.size() && args[i].rfind("--", 0) == 0) {
    if (args[i] == "--device" && i + 1 < args.size()) {
      device = args[i + 1];
      i += 2;
    } else {
      return Usage();
    }
  }
  if (i >= args.size()) return Usage();
  if (!device.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(device, ec)) {
      std::cerr << "error: no folder " << device << std::endl;
      return kUsage;
    }
    quen::fs::SetDeviceRoot(std::filesystem::absolute(device));
    quen::registry::Reload();
  }
  if (quen::fs::DeviceRoot().empty()) {
    std::cerr << "error: no device root: give --device DIR or set QUENLO_DEVICE_ROOT" << std::endl;
    return kUsage;
  }

  const std::string& command = args[i];
  std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  if ((command == "register" || command == "unregister") && rest.size() == 1) {
    return Register(rest[0], command == "register");
  }
  if (command == "gps" && (rest.size() == 3 || rest.size() == 4)) {
    std::string error;
    if (!quen::host::SetGpsPort(rest[0], rest[1], rest[2], rest.size() == 4 ? rest[3] : std::string(), error)) {
      std::cerr << "error: " << error << std::endl;
      return 1;
    }
    return 0;
  }
  if (command != "call" && command != "run") return Usage();
  if (command == "call" && rest.size() < 2) return Usage();
  if (command == "run" && rest.size() != 1) return Usage();

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int code = command == "call" ? Call(rest[0], rest[1], std::vector<std::string>(rest.begin() + 2, rest.end()))
                               : Run(rest[0]);
  CoUninitialize();
  return code;
}
