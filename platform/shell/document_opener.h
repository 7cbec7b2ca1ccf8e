// Opens a document in the desktop's opener ("xdg-open" found on PATH), in
// place of the handheld's help viewer. The program is started without a shell,
// with the file as its one argument, and not waited for; nothing of it is left
// behind as a zombie.
#pragma once

#include <filesystem>
#include <optional>

namespace quen::shell {

// The opener on PATH, when an executable one exists.
std::optional<std::filesystem::path> FindDocumentOpener();

// False when there is no opener or it could not be started.
bool OpenDocument(const std::filesystem::path& file);

}  // namespace quen::shell
