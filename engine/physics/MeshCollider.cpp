/*
 * Reads the renderer's current mesh at the moment shape() is called, so a mesh swapped afterwards
 * counts only once the shape is asked for again.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

ShapeDesc MeshCollider::shape() {
    ShapeDesc d;
    auto* renderer = object().GetComponent<MeshRenderer>();
    if (!renderer) {
        Log("MeshCollider on " + object().path() + ": no MeshRenderer, no shape");
        return d;
    }
    d.kind = ShapeDesc::Kind::Mesh;
    d.mesh = renderer->currentMesh();
    return d;
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
    Collider::Describe(t);
}

}  // namespace engine
