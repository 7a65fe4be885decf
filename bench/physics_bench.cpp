// One physics step of a car at rest on a ground plane: a body, a cabin and four wheels on a
// raycast vehicle. One step of a box resting inside a trigger volume, beside the same step
// with no trigger: what watching a volume costs.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

void BM_PhysicsStepCarAtRest(benchmark::State& state) {
    engine::World world;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Install(world);
    engine::Object& ground = world.CreateObject("Ground");
    ground.transform().setLocalPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
    engine::Object& car = world.CreateObject("Car");
    car.transform().setLocalPosition({0, 1.2f, 0});
    car.AddComponent<engine::Rigidbody>().mass = 1500;
    car.AddComponent<engine::BoxCollider>().size = {1.8f, 0.5f, 4};
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.3f, 1.3f}) {
            engine::Object& w = world.CreateObject("Wheel", &car);
            w.transform().setLocalPosition({x, -0.2f, z});
            auto& wheel = w.AddComponent<engine::WheelCollider>();
            wheel.radius = 0.33f;
            wheel.suspensionDistance = 0.35f;
        }
    for (int i = 0; i < 300; ++i) physics.Step(0.02f);  // settled
    for (auto _ : state) physics.Step(0.02f);
    benchmark::DoNotOptimize(car.transform().position());
}
BENCHMARK(BM_PhysicsStepCarAtRest);

void BM_PhysicsStepBodyInTrigger(benchmark::State& state) {
    engine::World world;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Install(world);
    engine::Object& ground = world.CreateObject("Ground");
    ground.transform().setLocalPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
    engine::Object& box = world.CreateObject("Box");
    box.transform().setLocalPosition({0, 0.5f, 0});
    box.AddComponent<engine::Rigidbody>();
    box.AddComponent<engine::BoxCollider>();
    if (state.range(0)) {
        engine::Object& zone = world.CreateObject("Zone");
        zone.transform().setLocalPosition({0, 1, 0});
        auto& trigger = zone.AddComponent<engine::BoxCollider>();
        trigger.size = {4, 2, 4};
        trigger.isTrigger = true;
    }
    for (int i = 0; i < 300; ++i) physics.Step(0.02f);  // settled, the entry long reported
    for (auto _ : state) physics.Step(0.02f);
    benchmark::DoNotOptimize(box.transform().position());
}
BENCHMARK(BM_PhysicsStepBodyInTrigger)->ArgName("trigger")->Arg(0)->Arg(1);

}  // namespace
