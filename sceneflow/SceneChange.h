#pragma once
// A menu button's target: one operation taking a scene name, which loads that scene at once,
// replacing every loaded scene. Menu and LevelLoader differ only in what the operation is
// called in scene files.
#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

// An operation's name as a template argument.
template <std::size_t N>
struct OperationName {
    constexpr OperationName(const char (&s)[N]) { std::copy_n(s, N, text); }
    char text[N];
};

void ChangeSceneByName(const std::string& scene);

template <OperationName Operation>
class SceneChange : public engine::Component {
public:
    void Change(std::string scene) { ChangeSceneByName(scene); }

    template <class Self>
    static void Describe(engine::TypeBuilder<Self>& t) {
        t.op(Operation.text, &Self::Change);
    }
};

}  // namespace slammed
