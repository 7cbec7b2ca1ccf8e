// Registration scripts: parsed, registered and unregistered again, which must
// leave the registry as it was. Input: the script, one character per byte.
#include <cstdlib>

#include "platform/com/registration_script.h"
#include "tests/fuzz/fuzz_support.h"

namespace quen::fuzz {
namespace {

void RunRegistrationScript(const uint8_t* data, size_t size) {
  DeviceFolder();
  PutDeviceFile(u"\\quenlo-registry.txt", nullptr, 0);
  registry::Reload();
  const std::u16string text(data, data + size);
  const com::ScriptTokens tokens = {{u"MODULE", u"/lib/x.so"}, {u"CLSID", u"{12345678-1234-1234-1234-123456789ABC}"}};
  if (com::RunRegistrationScript(text, tokens, true) != S_OK) return;
  com::RunRegistrationScript(text, tokens, false);
}

std::vector<Input> RegistrationScriptSeeds() {
  return {Bytes("HKCR\n{\n  QuenDLL.Quen.1 = s 'Quen Class'\n  {\n    CLSID = s '%CLSID%'\n  }\n"
                "  NoRemove CLSID\n  {\n    ForceRemove %CLSID% = s 'Quen Class'\n    {\n"
                "      InprocServer32 = s '%MODULE%'\n      {\n        val ThreadingModel = s 'Apartment'\n"
                "      }\n      val Count = d '42'\n    }\n  }\n  Delete Old\n}\n"
                "HKLM { SOFTWARE { 'Velmora Quenlo' = s 'it''s 100%%' } }\n")};
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(registration_script, quen::fuzz::RunRegistrationScript, quen::fuzz::RegistrationScriptSeeds);
