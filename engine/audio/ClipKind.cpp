// Sound fields: "clip:NAME" names assets/audio/NAME.wav, .ogg or .mp3; null leaves none.
#include "engine/audio/ClipKind.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldKind.h"

namespace engine {

using nlohmann::json;

namespace {

const std::string kPrefix = "clip:";

// An empty string means the value is accepted; any other result is the error text.
std::string CheckClip(const json& v, const FieldInfo&, CheckContext&, std::any&) {
    if (v.is_null()) return {};
    // The type test comes first because get<std::string> throws on anything but a string. rfind
    // from position 0 can match only at the start.
    if (!v.is_string() || v.get<std::string>().rfind(kPrefix, 0) != 0)
        return "expected \"clip:NAME\" or null, got " + DescribeJson(v);
    const std::string name = v.get<std::string>().substr(kPrefix.size());
    if (!AudioLibrary::Find(name))
        return "no sound \"" + name + "\" (NAME.wav, .ogg or .mp3 in assets/audio)";
    return {};
}
// Relies on CheckClip having passed the value: a number would throw in get, and a string shorter
// than the prefix in substr. "clip:door" looks up "door".
void AssignClip(void* at, const json& v, const std::any&, const FieldInfo&, AssignContext&) {
    *static_cast<Clip*>(at) =
        v.is_null() ? Clip() : AudioLibrary::Find(v.get<std::string>().substr(kPrefix.size()));
}
PrintedJson PrintClip(const void* at, const FieldInfo&) {
    const auto& c = *static_cast<const Clip*>(at);
    return c ? PrintedJson(kPrefix + c.name()) : PrintedJson(nullptr);
}

}  // namespace

void RegisterClipKind() {
    FieldKinds::Add(typeid(Clip), {CheckClip, AssignClip, PrintClip});
}

}  // namespace engine
