#pragma once
// Object templates: an object tree described in assets/templates/NAME.json, referenced from
// scene files as "template:NAME", and created at run time with Instantiate (made by
// engine/scene, which reads and checks the files).
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Object;
struct ObjectDesc;

class Template {
public:
    Template() = default;
    Template(std::string name, std::shared_ptr<const ObjectDesc> desc)
        : name_(std::move(name)), desc_(std::move(desc)) {}
    explicit operator bool() const { return desc_ != nullptr; }
    const std::string& name() const { return name_; }
    const ObjectDesc* desc() const { return desc_.get(); }

private:
    std::string name_;
    std::shared_ptr<const ObjectDesc> desc_;
};

// Creates the template's objects with no parent, the root at `position` with `rotation`
// (which replaces the rotation the template's root has). An unset template is a missing
// reference.
Object& Instantiate(const Template& t, Vec3 position, Quat rotation);
Object& Instantiate(const Template& t);

}  // namespace engine
