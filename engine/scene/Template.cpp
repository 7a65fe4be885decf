/*
 * Creates the objects of a checked template in the current world and returns their root; an empty
 * template throws.
 */
#include "engine/core/Template.h"

#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"

namespace engine {

Object& Instantiate(const Template& t, Vec3 position, Quat rotation) {
    if (!t) throw MissingReference("template");
    // The root is placed in the callback, before anything wakes, so waking components already see
    // the final position.
    auto roots = CreateObjects(World::current(), {t.desc()}, [&](Object& root) {
        root.transform().setPosition(position);
        root.transform().setRotation(rotation);
    });
    return *roots.front();
}

Object& Instantiate(const Template& t) {
    if (!t) throw MissingReference("template");
    return *CreateObjects(World::current(), {t.desc()}).front();
}

}  // namespace engine
