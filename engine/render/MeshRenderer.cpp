/*
 * Turns a renderer's fields into a mesh and materials on demand. Profiles from scene data are
 * vetted by CheckProfile, so AssignProfile reads them without checking again. currentMesh compares
 * the fields with the settings last built, then looks in a cache shared by all renderers before
 * calling MakePrimitive. A submesh's material is its own copy if there is one, else for submesh 0
 * the one borrowed through materialFrom, else the shared slot, which is loaded again when its name
 * changes.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/FieldKind.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

using nlohmann::json;

// Far beyond any car; keeps the mesh's arithmetic finite.
constexpr double kMaxProfileCoordinate = 1000;

// Returns an empty string for a good value, otherwise the message. Null passes too, and
// AssignProfile turns it into a profile with no points.
std::string CheckProfile(const json& v, const FieldInfo&, CheckContext&, std::any&) {
    if (v.is_null()) return {};
    if (!v.is_array())
        return "expected a profile, an array of [x, y] points, got " + DescribeJson(v);
    if (v.size() < std::size_t(Mesh::kMinProfilePoints) ||
        v.size() > std::size_t(Mesh::kMaxProfilePoints))
        return "a profile has " + std::to_string(Mesh::kMinProfilePoints) + " to " +
               std::to_string(Mesh::kMaxProfilePoints) + " points, this one " +
               std::to_string(v.size());
    double area = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& e = v[i];
        if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number())
            return "profile point " + std::to_string(i) + ": expected [x, y] numbers, got " +
                   DescribeJson(e);
        for (const json& c : e)
            if (std::fabs(c.get<double>()) > kMaxProfileCoordinate) {
                std::ostringstream s;
                s << "profile point " << i << ": " << c.dump() << " is outside -"
                  << kMaxProfileCoordinate << " to " << kMaxProfileCoordinate;
                return s.str();
            }
    }
    // Shoelace sum, twice the signed area: the square [0,0], [1,0], [1,1], [0,1] gives 0 + 1 + 1 +
    // 0 = 2. The modulo joins the last point to the first. It needs its own loop because each step
    // reads the next point, which must already have been checked.
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json &e = v[i], &f = v[(i + 1) % v.size()];
        area += e[0].get<double>() * f[1].get<double>() - f[0].get<double>() * e[1].get<double>();
    }
    // The sign follows the winding, so the absolute value accepts profiles drawn in either
    // direction.
    if (std::fabs(area) < 1e-6) return "the profile encloses no area";
    return {};
}
// Clearing first means that null leaves no points rather than the old ones. Coordinates are
// narrowed to float.
void AssignProfile(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    auto& p = static_cast<Profile*>(at)->points;
    p.clear();
    if (v.is_array())
        for (const json& e : v) p.push_back({e[0].get<float>(), e[1].get<float>()});
}
PrintedJson PrintProfile(const void* at, const FieldInfo&) {
    PrintedJson out = PrintedJson::array();
    for (const Vec2& q : static_cast<const Profile*>(at)->points)
        out.push_back(PrintedJson::array({q.x, q.y}));
    return out;
}

// Round shapes take radii while s holds full extents, so s.x is halved, and rim is a fraction of
// that radius: s.x 0.7 with rim 0.65 gives a wheel of radius 0.35 and rim radius 0.2275. An
// unknown kind gives nullptr, which currentMesh logs.
std::shared_ptr<Mesh> MakePrimitive(const std::string& kind, Vec3 s, float radius, float rim,
                                    int spokes, float dish, const Profile& profile, float width,
                                    float bevel, int segments) {
    if (kind == "spoked_wheel")
        return Mesh::SpokedWheel(s.x / 2, s.y, rim * s.x / 2, spokes, dish, segments);
    if (kind == "body") return Mesh::Body(profile.points, width, bevel, segments);
    if (kind == "box") return Mesh::Box(s);
    if (kind == "rounded_box") return Mesh::RoundedBox(s, radius, segments);
    if (kind == "cylinder") return Mesh::Cylinder(s.x / 2, s.y, segments);
    if (kind == "sphere") return Mesh::Sphere(s.x / 2, segments);
    if (kind == "plane") return Mesh::Plane(s.x, s.z);
    if (kind == "wheel") return Mesh::Wheel(s.x / 2, s.y, rim * s.x / 2, segments);
    return nullptr;
}

}  // namespace

void RegisterProfileKind() {
    FieldKinds::Add(typeid(Profile), {CheckProfile, AssignProfile, PrintProfile});
}

// Each range limits the field named just before it, so a new field must not be put between the
// two.
void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("radius", &MeshRenderer::radius)
        .field("rimRatio", &MeshRenderer::rimRatio)
        .field("spokes", &MeshRenderer::spokes)
        .range(3, 12)
        .field("dish", &MeshRenderer::dish)
        .range(0, 1)
        .field("profile", &MeshRenderer::profile)
        .field("width", &MeshRenderer::width)
        .range(0.01, 100)
        .field("bevel", &MeshRenderer::bevel)
        .range(0, 10)
        // Enough for a smooth wheel; a sphere of 256 is 33,000 vertices.
        .field("segments", &MeshRenderer::segments)
        .range(3, 256)
        .field("materialName", &MeshRenderer::materialName)
        .field("secondMaterialName", &MeshRenderer::secondMaterialName)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("materialFrom", &MeshRenderer::materialFrom);
}

// Returns the slot itself, so callers can replace what it holds. Any index other than 0 means the
// second slot.
std::shared_ptr<Material>& MeshRenderer::shared(int submesh) {
    return submesh == 0 ? sharedMaterial : secondSharedMaterial;
}

// The copy starts from whatever draws the submesh now, which may be a borrowed material, or a
// default Material when there is none. From then on own_ wins in materialFor, so changing the
// material name or materialFrom no longer affects this submesh.
Material& MeshRenderer::material(int submesh) {
    const int i = submesh == 0 ? 0 : 1;
    if (!own_[i]) {
        Material* from = materialFor(i);
        own_[i] = std::make_shared<Material>(from ? *from : Material());
        shared(i) = own_[i];  // later loads by name must not replace this object's copy
        loaded_[i] = i == 0 ? materialName : secondMaterialName;
    }
    return *own_[i];
}

// The other renderer is asked through ownMaterialFor, which does not look at materialFrom for
// submesh 0, so two renderers that name each other cannot recurse.
Material* MeshRenderer::materialFor(int submesh) {
    if (submesh == 0 && !own_[0])
        if (MeshRenderer* from = materialFrom.get(); from && from != this)
            return from->ownMaterialFor(0);
    return ownMaterialFor(submesh);
}

Material* MeshRenderer::ownMaterialFor(int submesh) {
    const int i = submesh == 0 ? 0 : 1;
    if (own_[i]) return own_[i].get();
    const std::string& name = i == 0 ? materialName : secondMaterialName;
    // Goes through materialFor, not ownMaterialFor, so a second submesh without a material also
    // follows materialFrom.
    if (i == 1 && name.empty() && !secondSharedMaterial) return materialFor(0);
    std::shared_ptr<Material>& slot = shared(i);
    // A filled slot with no recorded name was set from code and is kept. With "A" recorded, a
    // field changed to "B" loads B, and a field made empty clears the slot.
    const bool setFromCode = slot && loaded_[i].empty();
    if (!setFromCode && loaded_[i] != name) {
        loaded_[i] = name;  // first, so a broken file is reported once, not every frame
        slot = name.empty() ? nullptr : Materials::Find(name);
        if (!slot && !name.empty())
            Log("MeshRenderer on " + object().name() + ": no material \"" + name + "\"");
    }
    return slot.get();
}

MeshRenderer::Shape MeshRenderer::shape() const {
    return {mesh, size, radius, rimRatio, spokes, dish, profile, width, bevel, segments};
}

// Field by field, so that a frame in which nothing changed copies no profile.
bool MeshRenderer::Built() const {
    // Null before the first build, which reports false. A Shape field missing from this comparison
    // could change without the mesh being rebuilt.
    const Shape* b = built_ ? &*built_ : nullptr;
    return b && b->mesh == mesh && b->size == size && b->radius == radius &&
           b->rimRatio == rimRatio && b->spokes == spokes && b->dish == dish &&
           b->profile == profile && b->width == width && b->bevel == bevel &&
           b->segments == segments;
}

std::shared_ptr<Mesh> MeshRenderer::currentMesh() {
    if (customMesh) return customMesh;
    if (Built()) return primitive_;
    // Recorded before building, so settings that make no mesh count as built too: later calls
    // return the null primitive without logging until a field changes.
    built_ = shape();
    // Primitives with the same settings share one mesh (a car's four wheels).
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    // Holds the settings in a fixed order, whether or not the kind uses them, so two boxes that
    // differ just in spokes get separate meshes. A new shape setting must be added here as well,
    // or different shapes would share a mesh.
    std::string key = mesh;
    for (float f : {size.x, size.y, size.z, radius, rimRatio, float(spokes), dish, width, bevel,
                    float(segments)})
        key += " " + std::to_string(f);
    for (const Vec2& q : profile.points)
        key += " " + std::to_string(q.x) + "," + std::to_string(q.y);
    // The cache keeps no mesh alive: once its last user lets go, lock() gives null, as it does for
    // a new key, and the mesh is made again.
    primitive_ = cache[key].lock();
    if (!primitive_) {
        primitive_ = MakePrimitive(mesh, size, radius, rimRatio, spokes, dish, profile, width,
                                   bevel, segments);
        if (!primitive_ && mesh == "body")
            Log("MeshRenderer on " + object().name() +
                ": no body from this profile (3 to 128 finite points enclosing an area, a width "
                "above 0)");
        else if (!primitive_)
            Log("MeshRenderer on " + object().name() + ": no mesh \"" + mesh + "\"");
        cache[key] = primitive_;
    }
    return primitive_;
}

}  // namespace engine
