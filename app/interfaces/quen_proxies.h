// The proxy makers of IQuen and IQuen2, registered with the runtime while the
// module is loaded.
#pragma once

namespace quen::app {

void RegisterQuenProxies();
void RevokeQuenProxies();

}  // namespace quen::app
