// The registry file "quenlo-registry.txt": loaded, changed and saved whole, then
// loaded again, which must give the same tree. Input: the file.
#include <cstdlib>

#include "platform/registry/registry.h"
#include "tests/fuzz/fuzz_support.h"

namespace quen::fuzz {
namespace {

std::vector<std::string> Tree() {
  std::vector<std::string> all;
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const auto dump = registry::Dump(root);
    all.insert(all.end(), dump.begin(), dump.end());
  }
  return all;
}

void RunRegistry(const uint8_t* data, size_t size) {
  DeviceFolder();
  PutDeviceFile(u"\\quenlo-registry.txt", data, size);
  registry::Reload();
  registry::WriteDword(HKEY_CURRENT_USER, u"Fuzz", u"Run", 1);  // a save of the whole tree
  const std::vector<std::string> saved = Tree();
  registry::Reload();
  if (Tree() != saved) std::abort();  // what was saved must read back the same
  PutDeviceFile(u"\\quenlo-registry.txt", nullptr, 0);
  registry::Reload();
}

std::vector<Input> RegistrySeeds() {
  return {Bytes("; Quenlo registry\n[HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Apps\\\\Velmora Quenlo]\n"
                "\"InstlDir\"=sz:\"\\\\Velmora\\\\Quenlo\"\n\"Port\"=dword:00000002\n\"Blob\"=hex:00ff10\n"
                "\"Names\"=multi_sz:\"one\\0two\\0\"\n\"Odd\"=hex(11):0102\n"
                "[HKEY_CLASSES_ROOT\\\\QuenDLL.Quen]\n\"\"=sz:\"Quen \\u00e9 \\t\"\n")};
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(registry, quen::fuzz::RunRegistry, quen::fuzz::RegistrySeeds);
