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
    struct Field {
        std::string name;
        FieldPtr ptr;
    };
    struct Class {
        std::string name;
        std::vector<Field> fields;
        std::function<void()> reset;  // extra reset work beyond zeroing the fields
    };

    // Registers a class's static fields; each is zeroed by ResetAll.
    static void Register(std::string className, std::vector<Field> fields,
                         std::function<void()> reset = {});
    static void ResetAll();
    static const std::vector<Class>& classes();
    static const Class* Find(const std::string& className);
};

}  // namespace engine
