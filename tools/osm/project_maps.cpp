/*
 * Builds a project extract's sample map into the device folder \Maps\<name> and opens its WCE_A
 * map, table and data files in a new session, giving null when they do not open.
 */
#include "tools/osm/project_maps.h"

#include <cstring>

namespace quen::osm {

std::unique_ptr<SampleSession> BuildAndOpenMap(const std::filesystem::path& dataDir, const ProjectExtract& extract,
                                               SampleMapParts* parts) {
  const std::u16string folder = u"\\Maps\\" + std::u16string(extract.name, extract.name + std::strlen(extract.name));
  BuildSampleMap(dataDir / extract.relative, folder, {}, parts);
  auto session = std::make_unique<SampleSession>();
  if (!session->Open(folder + u"\\WCE_A.MAP", folder + u"\\WCE_A.TAB", folder + u"\\WCE_A.DAT")) return nullptr;
  return session;
}

}  // namespace quen::osm
