/*
 * Passes the given address unchanged to the engine, and registers that operation as "OpenHTML".
 */
#include "sceneflow/OpenBrowser.h"

#include "engine/net/OpenUrl.h"

namespace slammed {

void OpenBrowser::OpenHTML(std::string url) {
    engine::OpenURL(url);
}

void OpenBrowser::Describe(engine::TypeBuilder<OpenBrowser>& t) {
    t.op("OpenHTML", &OpenBrowser::OpenHTML);
}

}  // namespace slammed
