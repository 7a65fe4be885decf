/*
 * Registers a light's fields by name; the enum labels stand in the order of the enum values, so
 * "Point" matches value 1.
 */
#include "engine/render/Light.h"

#include "engine/core/Registry.h"

namespace engine {

void Light::Describe(TypeBuilder<Light>& t) {
    t.enumField("type", &Light::type, {"Directional", "Point"})
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .enumField("shadows", &Light::shadows, {"None", "Hard", "Soft"})
        .field("shadowStrength", &Light::shadowStrength);
}

}  // namespace engine
