// The sample device's real maps (Monaco, Liechtenstein) as map folders of the
// device that the targets over the whole module run on. Built once for each
// build of the program, into a folder beside it ("<program>.real-maps"), where
// every later process of that program takes them: each process of a fuzzing
// campaign, each test of the test build. Built again when the program or an
// extract has changed; processes that start together build them once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quen::fuzz {

struct RealMapFolder {
  std::u16string name;          // the map folder's name: "Monaco"
  std::filesystem::path files;  // the folder of its built files
};

// The maps that could be built, in the order Monaco, Liechtenstein; one that
// could not is left out, the reason on stderr.
const std::vector<RealMapFolder>& RealMapFolders();

}  // namespace quen::fuzz
