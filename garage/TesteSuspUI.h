#pragma once
// A test control for the front axle: its slider starts at 0.3 and every frame sets the two
// front wheels' suspension distance; the rear wheels are left alone.
//
// The two records are filled in the scene file field by field, as "colliders.FL" and so on.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Slider.h"

namespace slammed {

class TesteSuspUI : public engine::Component {
public:
    struct CollidersWheels {
        engine::Ref<engine::WheelCollider> FL;
        engine::Ref<engine::WheelCollider> FR;
    };
    struct MeshWheels {
        engine::Ref<engine::Transform> FL;
        engine::Ref<engine::Transform> FR;
    };

    engine::Ref<engine::Slider> sliderSusp;
    float distance = 0;  // nothing reads it
    CollidersWheels colliders;
    MeshWheels mesh;  // the front wheel models; nothing reads them

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<TesteSuspUI>& t);
    // The records' fields, after those Describe gives: the registry knows no records.
    static void DescribeRecords(engine::TypeInfo& info);
};

}  // namespace slammed
