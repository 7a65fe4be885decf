/*
 * Callbacks the engine makes on a probe are appended as "label.callback" to one function-local
 * static list, so the order of its entries shows the order of calls across objects. Nothing here
 * empties the list, so a test clears it before relying on its contents.
 */
#pragma once
// A component that records every callback it gets, in one list shared by all probes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderTexture.h"

namespace test {

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Probe : public engine::Component {
public:
    explicit Probe(std::string l = "p") : label(std::move(l)) {}
    std::string label;
    void Awake() override { rec("Awake"); }
    void OnEnable() override { rec("OnEnable"); }
    void Start() override { rec("Start"); }
    void Update() override { rec("Update"); }
    void FixedUpdate() override { rec("FixedUpdate"); }
    // With the default label, meeting an object named Wall records "p.OnTriggerEnter:Wall".
    void OnTriggerEnter(engine::Object& other) override { rec("OnTriggerEnter:" + other.name()); }
    void OnRenderImage(engine::RenderTexture&, engine::RenderTexture&) override {
        rec("OnRenderImage");
    }
    void OnDisable() override { rec("OnDisable"); }
    void OnDestroy() override { rec("OnDestroy"); }

private:
    void rec(const std::string& what) { Calls().push_back(label + "." + what); }
};

}  // namespace test
