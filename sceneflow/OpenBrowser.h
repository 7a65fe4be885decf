#pragma once
// A link button's target: OpenHTML(url) hands the address to the system browser.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

class OpenBrowser : public engine::Component {
public:
    void OpenHTML(std::string url);

    static void Describe(engine::TypeBuilder<OpenBrowser>& t);
};

}  // namespace slammed
