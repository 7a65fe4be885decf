#pragma once
// A skin from the internet: `skin` copies the typed address and downloads the picture; a PNG
// or JPEG becomes the main texture of this object's own material. A failed download, an error
// status or bytes that are no usable image change nothing and leave one log line saying why.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/InputField.h"

namespace slammed {

class URL_texture : public engine::Component {
public:
    std::string url;
    engine::Ref<engine::InputField> inputText;

    void skin();

    static void Describe(engine::TypeBuilder<URL_texture>& t);

private:
    engine::Routine CarregarTextura();
};

}  // namespace slammed
