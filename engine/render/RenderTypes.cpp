/*
 * Registers the profile and resource kinds first, then adds the four render types to the one
 * shared Registry, each under a string name spelled like its class.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OrbitCamera.h"
#include "engine/render/ResourceKinds.h"

namespace engine {

void RegisterRenderTypes() {
    RegisterProfileKind();
    RegisterResourceKinds();
    Registry& r = Registry::instance();
    r.Add<Camera>("Camera");
    r.Add<Light>("Light");
    r.Add<MeshRenderer>("MeshRenderer");
    r.Add<OrbitCamera>("OrbitCamera");
}

}  // namespace engine
