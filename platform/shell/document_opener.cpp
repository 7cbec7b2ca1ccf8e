// The document opener: a PATH search and a double fork, so that the opener
// (which may live as long as the viewer it starts) is adopted by the system
// and the intermediate child is reaped at once.
#include "platform/shell/document_opener.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quen::shell {

namespace {

constexpr char kOpenerName[] = "xdg-open";

}  // namespace

std::optional<std::filesystem::path> FindDocumentOpener() {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view rest(path);
  while (true) {
    const size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    // An empty entry would mean the working folder: not searched.
    if (!folder.empty() && folder.front() == '/') {
      const std::filesystem::path candidate = std::filesystem::path(folder) / kOpenerName;
      std::error_code error;
      if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

bool OpenDocument(const std::filesystem::path& file) {
  const std::optional<std::filesystem::path> opener = FindDocumentOpener();
  if (!opener) return false;
  // Everything the children need is made before the fork.
  const std::string program = opener->string();
  const std::string argument = file.string();
  char* const argv[] = {const_cast<char*>(kOpenerName), const_cast<char*>(argument.c_str()), nullptr};
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execv(program.c_str(), argv);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quen::shell
