#pragma once
// Process-wide state of the game (static fields) registers here, so that tests and the
// harness's `restart` can start again from a clean process. The game never calls Reset.
// Registered fields can also be listed by name, which the harness prints.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class StaticState {
public:
    using FieldPtr = std::variant<bool*, std::int32_t*, float*, std::string*>;
    using Value = std::variant<bool, std::int32_t, float, std::string>;
    struct Field {
        std::string name;
        FieldPtr ptr;
    };
    struct Class {
        std::string name;
        std::vector<Field> fields;
        std::function<void()> reset;  // extra reset work beyond restoring the fields
        std::vector<Value> starts;    // each field's value when it first registered
    };

    // Registers a class's static fields. Call it at start-up, before the game changes them:
    // ResetAll puts back the values they hold now. Registering a class again keeps the value
    // first captured for a field it already had.
    static void Register(std::string className, std::vector<Field> fields,
                         std::function<void()> reset = {});
    static void ResetAll();
    static const std::vector<Class>& classes();
    static const Class* Find(const std::string& className);
};

}  // namespace engine
