// Turning checked descriptions into objects: make every object and component, then set the
// fields (references need all objects made), then wake them together.
#include <algorithm>
#include <unordered_map>

#include "engine/core/FieldKind.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"

namespace engine {

namespace {

// Lives for one CreateObjects call. It is handed to the field kinds as their AssignContext, so a
// kind that needs an object by path gets it through ObjectAt.
class Creator : public AssignContext {
public:
    explicit Creator(World& world) : world_(world) {}

    Object& create(const ObjectDesc& d, Object* parent, const std::string& parentPath) {
        Object& o = world_.CreateObject(d.name, parent);
        const std::string path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
        byPath_[path] = &o;
        if (!parent) roots_.push_back(&o);
        o.setTag(d.tag);
        o.transform().setLocalPosition(d.position);
        o.transform().setLocalRotation(Quat::Euler(d.rotation));
        o.transform().setLocalScale(d.scale);
        for (const ComponentDesc& c : d.components) {
            Component& comp = c.type->add(o);
            comp.setEnabled(c.enabled);
            // Keeps addresses, not copies: the descriptions must stay alive and their component
            // lists unchanged until assignAll has run.
            made_.emplace_back(&c, &comp);
        }
        for (const ObjectDesc& child : d.children) create(child, &o, path);
        // Set last, so children were made under an active parent and only flags change.
        if (!d.active) o.SetActive(false);
        return o;
    }

    void assignAll() {
        for (auto& [desc, comp] : made_) assign(*desc, *comp);
    }

    // A leading '/' asks for a path from the top of the scene: "/A/B" goes to SceneObjectAt as
    // "A/B". Without it the path is sought among the objects made here, and a miss gives null.
    Object* ObjectAt(const std::string& path) const override {
        if (!path.empty() && path[0] == '/') return SceneObjectAt(path.substr(1));
        auto it = byPath_.find(path);
        return it == byPath_.end() ? nullptr : it->second;
    }

private:
    // "A/B" among the objects being made (a scene file's own), else among the objects already in
    // the world (the scene a template is placed in).
    Object* SceneObjectAt(const std::string& path) const {
        if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
        std::size_t from = 0, slash = path.find('/');
        const std::string root = path.substr(0, slash);
        Object* at = nullptr;
        // Roots made by this Creator are skipped, so a new root that shares its name with an older
        // scene object can't be taken for it. The first match wins.
        for (auto& o : world_.objects())
            if (!o->parent() && !o->destroyed() && o->name() == root && !made(*o)) {
                at = o.get();
                break;
            }
        // For "A/B/C" the root is "A" and slash is 1. The first turn takes "B" from position 2
        // with slash now 3, the second takes "C" from 4 with slash npos, which ends the loop. A
        // missing child makes at null and ends it early.
        while (at && slash != std::string::npos) {
            from = slash + 1;
            slash = path.find('/', from);
            const std::string name =
                path.substr(from, slash == std::string::npos ? slash : slash - from);
            Object* next = nullptr;
            for (Object* c : at->children())
                if (!c->destroyed() && c->name() == name) {
                    next = c;
                    break;
                }
            at = next;
        }
        return at;
    }
    bool made(const Object& o) const {
        return std::find(roots_.begin(), roots_.end(), &o) != roots_.end();
    }

public:
private:
    void assign(const ComponentDesc& d, Component& c) {
        // Stands in for elements that have no kept entry, so kept() can return a reference in both
        // cases.
        static const std::any none;
        for (const FieldValue& fv : d.fields) {
            const FieldInfo& f = *fv.field;
            const FieldKind& kind = f.kind();
            void* at = f.address(c);
            auto kept = [&](std::size_t i) -> const std::any& {
                return i < fv.kept.size() ? fv.kept[i] : none;
            };
            // A kind with clear gets the same address for each element, so its assign has to add
            // to what is there. Clearing first drops earlier content.
            if (kind.clear) {
                kind.clear(at);
                for (std::size_t i = 0; i < fv.value.size(); ++i)
                    kind.assign(at, fv.value[i], kept(i), f, *this);
            } else if (f.isArray) {
                // Sized once before the loop, because element addresses are taken from the resized
                // array.
                f.resize(at, fv.value.size());
                for (std::size_t i = 0; i < fv.value.size(); ++i)
                    kind.assign(f.element(at, i), fv.value[i], kept(i), f, *this);
            } else {
                kind.assign(at, fv.value, kept(0), f, *this);
            }
        }
    }

    World& world_;
    std::unordered_map<std::string, Object*> byPath_;
    std::vector<Object*> roots_;
    std::vector<std::pair<const ComponentDesc*, Component*>> made_;
};

}  // namespace

std::vector<Object*> CreateObjects(World& world, const std::vector<const ObjectDesc*>& roots,
                                   const std::function<void(Object&)>& placeRoot) {
    Creator c(world);
    std::vector<Object*> out;
    world.BeginBatch();
    for (const ObjectDesc* d : roots) out.push_back(&c.create(*d, nullptr, ""));
    c.assignAll();
    // Runs after the fields are set and before the batch ends, and gets the first root only. With
    // no roots it is not called.
    if (placeRoot && !out.empty()) placeRoot(*out.front());
    world.EndBatch();
    return out;
}

}  // namespace engine
