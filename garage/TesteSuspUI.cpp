/*
 * Drives two wheels from one slider and tells the registry about the component's fields. Describe
 * handles the plain ones; DescribeRecords builds entries for the nested ones through RecordField,
 * since each needs two member pointers to reach.
 */
#include "garage/TesteSuspUI.h"

namespace slammed {

namespace {
// The field `record`.`member` of a TesteSuspUI, named "record.member".
template <class Record, class F>
engine::FieldInfo RecordField(const std::string& name, Record TesteSuspUI::*record,
                              F Record::*member) {
    engine::FieldInfo f;
    f.name = name;
    // typeid objects last until the program ends, so the stored pointer stays valid.
    f.kindType = &typeid(typename engine::detail::KindKey<F>::type);
    f.refType = engine::detail::RefTarget<F>::get();
    // Goes in two steps, component to record to member, and yields the address inside that very
    // instance. The cast is unchecked: c must be a TesteSuspUI.
    f.address = [record, member](engine::Component& c) -> void* {
        return &(static_cast<TesteSuspUI&>(c).*record.*member);
    };
    return f;
}
}  // namespace

void TesteSuspUI::Start() {
    sliderSusp->SetValue(0.3f);
}

void TesteSuspUI::Update() {
    colliders.FL->suspensionDistance = sliderSusp->Value();
    colliders.FR->suspensionDistance = sliderSusp->Value();
}

void TesteSuspUI::Describe(engine::TypeBuilder<TesteSuspUI>& t) {
    t.field("sliderSusp", &TesteSuspUI::sliderSusp).field("distance", &TesteSuspUI::distance);
}

void TesteSuspUI::DescribeRecords(engine::TypeInfo& info) {
    info.fields.push_back(
        RecordField("colliders.FL", &TesteSuspUI::colliders, &CollidersWheels::FL));
    info.fields.push_back(
        RecordField("colliders.FR", &TesteSuspUI::colliders, &CollidersWheels::FR));
    info.fields.push_back(RecordField("mesh.FL", &TesteSuspUI::mesh, &MeshWheels::FL));
    info.fields.push_back(RecordField("mesh.FR", &TesteSuspUI::mesh, &MeshWheels::FR));
}

}  // namespace slammed
