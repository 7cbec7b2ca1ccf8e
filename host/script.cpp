#include "host/script.h"

#include "host/message_loop.h"
#include "host/session.h"
#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"

namespace quen::host {

bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        word += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == '"') {
      quoted = true;
      inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) {
    error = "unclosed quote";
    return false;
  }
  if (inWord) words.push_back(word);
  return true;
}

int RunScript(std::istream& script, const std::string& name, std::ostream& out, std::ostream& err) {
  Session session(out, err);
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    std::vector<std::string> words;
    std::string error;
    auto fail = [&](const std::string& message) {
      err << "error: " << name << ":" << number << ": " << message << std::endl;
      return 1;
    };
    if (!SplitWords(line, words, error)) return fail(error);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& command = words[0];
    std::vector<std::string> rest(words.begin() + 1, words.end());
    bool ok = true;
    if (command == "create") {
      if (rest.size() != 1) return fail("create takes one ProgID");
      ok = session.Create(rest[0]);
    } else if (command == "release") {
      session.Release();
    } else if (command == "pump") {
      PumpMessages();
    } else if (command == "loop") {
      // Offscreen, nothing would ever end the loop.
      if (quen::ui::CurrentDisplayKind() != quen::ui::DisplayKind::Sdl) {
        return fail("loop needs the SDL display (QUENLO_DISPLAY=sdl) and a window");
      }
      quen::ui::RunMessageLoop();
    } else if (command == "screenshot") {
      if (rest.size() != 1) return fail("screenshot takes one file name");
      if (!quen::ui::SaveScreenPng(rest[0])) return fail("cannot write " + rest[0]);
    } else if (command == "get") {
      if (rest.size() != 1) return fail("get takes one property name");
      ok = session.Call(rest[0], {}, DISPATCH_PROPERTYGET);
    } else if (command == "call") {
      if (rest.empty()) return fail("call needs a method name");
      std::vector<std::string> args(rest.begin() + 1, rest.end());
      ok = session.Call(rest[0], args);
    } else {
      ok = session.Call(command, rest);
    }
    PumpMessages();
    if (!ok) return fail("stopped");
  }
  session.Release();
  return 0;
}

}  // namespace quen::host
