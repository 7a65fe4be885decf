/*
 * Plays a text script against the game, one command per line, printing answers to out_ and errors
 * to err_. Run reads a line, cuts its comment, splits it into words and acts on the first. Game
 * time passes only in `frames` and `seconds`; clicks, slider moves and typing are queued in the
 * world, so they need a later frame to take effect. The helpers report bad input by throwing
 * ScriptError, which Run turns into a message with the script's name and line, ending with status
 * 2. Reaching the end, `quit` or the frame limit gives 0.
 */
#include "app/Harness.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "app/Print.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Quality.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace app {
namespace {

// Carries only the reason; Run adds the script name and line number where it catches it.
struct ScriptError {
    std::string what;
};

// One command may run at most this many frames: a typo such as `seconds 1e15` is an error, not
// a run that never ends (a million frames is over four hours of game time at 1/60 s).
constexpr long long kMaxFrames = 1'000'000;
// A longer script line is refused rather than read without bound.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// End means that no byte was left at all; a last line without a newline still comes back as Line.
enum class LineRead { Line, End, TooLong };

// std::getline with a bound on the line; a trailing '\r' is dropped.
LineRead ReadLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // Bytes already read are returned as a final line, and the next call then finds
            // nothing and reports End.
            if (!any) return LineRead::End;
            break;
        }
        any = true;
        if (c == '\n') break;
        // Tested after the newline check and before the append, so a line of exactly 65536 bytes
        // is accepted and one more byte is refused. A '\r' counts towards the limit, since it is
        // dropped only afterwards.
        if (line.size() >= kMaxLineBytes) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return LineRead::Line;
}

// Words split on blanks; "double quotes" keep blanks inside one word.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string w;
        // A quote is special only as the first character of a word, and there is no escape for a
        // quote inside. So "a b"c gives the two words `a b` and `c`, while a"b stays one word with
        // its quote. An empty pair of quotes gives an empty word.
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) throw ScriptError{"unclosed quote"};
            w = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                w += line[i++];
        }
        out.push_back(std::move(w));
    }
    return out;
}

// Script numbers are plain decimal: "3", "-0.5", "1e-3". No plus sign, hexadecimal, nan or
// inf; a value that is not finite would stall or poison the run.
double Number(const std::string& s, const char* what) {
    double v = 0;
    const char* end = s.data() + s.size();
    // from_chars ignores the locale, so the decimal point is a dot on every machine.
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
    if (ec == std::errc::result_out_of_range)
        throw ScriptError{std::string(what) + " is out of range, got \"" + s + "\""};
    // The end pointer must reach the end of the text, which refuses "3x" although its first
    // character parses.
    if (ec != std::errc() || ptr != end || s.empty())
        throw ScriptError{std::string(what) + " must be a number, got \"" + s + "\""};
    // Needed besides the checks above because from_chars accepts the words "inf" and "nan".
    if (!std::isfinite(v))
        throw ScriptError{std::string(what) + " must be a finite number, got \"" + s + "\""};
    return v;
}

// A number of frames: digits only, at most kMaxFrames.
long long Count(const std::string& s, const char* what) {
    const bool digits =
        !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        // "abc" throws here as not a number, whereas "1e3" or "-2" passes and gets the
        // whole-number message below.
        Number(s, what);  // says "not a number" first when it is not one
        throw ScriptError{std::string(what) + " must be a whole number, got \"" + s + "\""};
    }
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Covers both digits too long for a long long and values that fit but exceed the cap. Negative
    // values cannot get here, as a minus sign is not a digit.
    if (ec != std::errc() || v > kMaxFrames)
        throw ScriptError{std::string(what) + " must be at most " + std::to_string(kMaxFrames) +
                          ", got " + s};
    return v;
}

float Float32(const std::string& s, const char* what) {
    const double v = Number(s, what);
    // Checked while still a double, because converting a value outside float's range is undefined
    // behaviour. "1e38" passes and "1e39" is refused.
    if (std::fabs(v) > std::numeric_limits<float>::max())
        throw ScriptError{std::string(what) + " is beyond the range of a 32-bit float, got " + s};
    return static_cast<float>(v);
}

// `set state CLASS FIELD VALUE`: VALUE as the field's own type, refused when it does not fit.
void SetStateField(const std::string& cls, const std::string& name, const std::string& value) {
    const engine::StaticState::Class* c = engine::StaticState::Find(cls);
    if (!c) throw ScriptError{"no state class \"" + cls + "\""};
    const auto field = std::find_if(c->fields.begin(), c->fields.end(),
                                    [&](const auto& f) { return f.name == name; });
    if (field == c->fields.end()) throw ScriptError{cls + " has no field \"" + name + "\""};
    const std::string what = cls + "." + name;
    // One overload for each pointer type a state field can hold; std::visit picks the one that
    // matches. A new field type needs its own overload here, or the visit does not compile. The
    // two references are good only for the duration of the call.
    struct Assign {
        const std::string& value;
        const std::string& what;
        void operator()(bool* p) const {
            if (value != "true" && value != "false")
                throw ScriptError{what + " is a bool: VALUE must be true or false, got \"" + value +
                                  "\""};
            *p = value == "true";
        }
        void operator()(std::int32_t* p) const {
            // Parsed into a local first, so a refused value leaves the field as it was.
            std::int32_t v = 0;
            const char* end = value.data() + value.size();
            const auto [ptr, ec] = std::from_chars(value.data(), end, v);
            if (ec != std::errc() || ptr != end || value.empty())
                throw ScriptError{what +
                                  " is an int32: VALUE must be a whole number from -2147483648 "
                                  "to 2147483647, got \"" +
                                  value + "\""};
            *p = v;
        }
        // The label built for the message is a temporary that lives until the whole statement
        // ends, long enough for Float32 to use its characters.
        void operator()(float* p) const {
            *p = Float32(value, (what + " is a float: VALUE").c_str());
        }
        void operator()(std::string* p) const { *p = value; }
    };
    std::visit(Assign{value, what}, field->ptr);
}

// The count n includes the command word itself, so `frames N` needs 2.
void Need(const std::vector<std::string>& w, std::size_t n, const char* usage) {
    if (w.size() != n) throw ScriptError{std::string("usage: ") + usage};
}

// Asks for the stored type first, so the matching getter is used and a key with no value prints as
// null instead of a getter's default.
PrintJson PrefValue(engine::PreferenceStore& prefs, const std::string& key) {
    switch (prefs.typeOf(key)) {
        case engine::PrefType::Int:
            return prefs.GetInt(key);
        case engine::PrefType::Float:
            return prefs.GetFloat(key);
        case engine::PrefType::Text:
            return prefs.GetString(key);
        case engine::PrefType::None:
            break;
    }
    return nullptr;
}

// The object a gesture is for: an active one of that name carrying T, else any of that name.
template <class T>
engine::Object* FindTarget(engine::World& world, const std::string& name) {
    engine::Object* any = nullptr;
    for (auto& o : world.objects()) {
        // Destroyed objects may still be in the list and must not be picked.
        if (o->destroyed() || o->name() != name) continue;
        if (o->activeInHierarchy() && o->GetComponent<T>()) return o.get();
        // Remembers the first object of that name, with or without T. Returning it lets Target
        // tell a missing object from a missing component, and lets a gesture aimed at an inactive
        // object be queued and then logged as having no effect.
        if (!any) any = o.get();
    }
    return any;
}

// Finds the component a gesture acts on, or ends the script with a message saying whether the
// object or the component is missing.
template <class T>
T& Target(engine::World& world, const std::string& name, const char* type) {
    engine::Object* o = FindTarget<T>(world, name);
    if (!o) throw ScriptError{"no object named \"" + name + "\""};
    T* c = o->GetComponent<T>();
    if (!c) throw ScriptError{"\"" + name + "\" has no " + type};
    return *c;
}

}  // namespace

// Returns the exit status: 0 when the script ends normally, 2 for a script error, or the status of
// a failed restart.
int Harness::Run(std::istream& script, const std::string& name) {
    const long long limit = game_.options().frames;
    // Counts over the whole script, across restarts too, and is compared with the option's limit;
    // a negative limit means none.
    long long framesRun = 0;
    auto runFrames = [&](long long n) {
        for (long long i = 0; i < n; ++i) {
            // False tells the caller to end the script with status 0. With a limit of 100, two
            // `frames 60` lines run 60 and then 40 frames. Reaching the limit exactly does not
            // stop the script until another frame is asked for.
            if (limit >= 0 && framesRun >= limit) return false;
            game_.Frame();
            ++framesRun;
        }
        return true;
    };
    auto print = [&](const std::string& what, const PrintJson& v) {
        // Flushes with each answer, so a program reading the output sees it at once.
        out_ << what << " = " << v.dump() << std::endl;
    };

    std::string line;
    int lineNo = 0;
    for (;;) {
        const LineRead read = ReadLine(script, line);
        if (read == LineRead::End) break;
        ++lineNo;
        if (read == LineRead::TooLong) {
            err_ << name << ":" << lineNo << ": line longer than " << kMaxLineBytes << " bytes"
                 << std::endl;
            return 2;
        }
        // A '#' starts a comment only when no quote comes before it, which keeps one inside quoted
        // text. With no quote on the line, find gives npos, which is greater than any position, so
        // the cut is made.
        if (auto hash = line.find('#'); hash != std::string::npos && line.find('"') > hash)
            line.resize(hash);
        try {
            const std::vector<std::string> w = Words(line);
            if (w.empty()) continue;
            const std::string& cmd = w[0];
            // Fetched anew for each line, because `restart` replaces the world.
            engine::World& world = game_.world();
            if (cmd == "frames") {
                Need(w, 2, "frames N");
                if (!runFrames(Count(w[1], "N"))) return 0;
            } else if (cmd == "seconds") {
                Need(w, 2, "seconds S");
                const double s = Number(w[1], "S");
                if (s < 0) throw ScriptError{"S must not be negative"};
                // Rounds to the nearest whole frame: with a dt of 0.02, `seconds 0.5` runs 25
                // frames and `seconds 0.001` runs none.
                const double frames = std::round(s / game_.options().dt);
                // Compared as a double, before the cast below, since a value too large for a long
                // long cannot be converted.
                if (frames > kMaxFrames)
                    throw ScriptError{"seconds " + w[1] + " would run more than " +
                                      std::to_string(kMaxFrames) + " frames"};
                if (!runFrames(static_cast<long long>(frames))) return 0;
            } else if (cmd == "click") {
                Need(w, 2, "click NAME");
                auto ref =
                    engine::Ref<engine::Button>(Target<engine::Button>(world, w[1], "Button"));
                // The name is looked up now, so a wrong one is an error on this line. The click
                // itself happens when the world runs the gesture, by which time the button may be
                // gone or disabled; that is logged and the script goes on.
                world.QueueGesture([ref, n = w[1]] {
                    engine::Button* b = ref.get();
                    if (!b || !b->Click())
                        engine::Log("click on \"" + n +
                                    "\" did not reach a button: inactive or not interactable");
                });
            } else if (cmd == "slider") {
                Need(w, 3, "slider NAME VALUE");
                auto ref =
                    engine::Ref<engine::Slider>(Target<engine::Slider>(world, w[1], "Slider"));
                // Read before queueing, so that a bad number is reported with its line instead of
                // inside a frame.
                const float v = Float32(w[2], "VALUE");
                world.QueueGesture([ref, v, n = w[1]] {
                    engine::Slider* s = ref.get();
                    if (!s || !engine::UiSystem::SetSlider(*s, v))
                        engine::Log("slider \"" + n + "\" did not move: inactive or disabled");
                });
            } else if (cmd == "type") {
                if (w.size() < 3) throw ScriptError{"usage: type NAME TEXT"};
                auto ref = engine::Ref<engine::InputField>(
                    Target<engine::InputField>(world, w[1], "InputField"));
                // Unquoted words are joined again with single spaces, so a run of blanks shrinks
                // to one; quoting the text keeps it as written.
                std::string text = w[2];
                for (std::size_t i = 3; i < w.size(); ++i) text += " " + w[i];
                world.QueueGesture([ref, text, n = w[1]] {
                    engine::InputField* f = ref.get();
                    if (!f || !engine::UiSystem::Type(*f, text))
                        engine::Log("typing into \"" + n + "\" did nothing: inactive or disabled");
                });
            } else if (cmd == "screenshot") {
                Need(w, 2, "screenshot FILE.png");
                // Stays as the message when no screenshot function was set; otherwise the function
                // can replace it with its own reason.
                std::string error = "this build cannot render";
                if (!game_.screenshot || !game_.screenshot(w[1], &error))
                    throw ScriptError{"screenshot: " + error};
            } else if (cmd == "press") {
                Need(w, 2, "press KEY");
                // The same call as `hold` with N fixed at 1.
                world.input().HoldFor(w[1], 1);
            } else if (cmd == "hold") {
                Need(w, 3, "hold KEY N");
                world.input().HoldFor(w[1], static_cast<int>(Count(w[2], "N")));
            } else if (cmd == "timescale") {
                Need(w, 2, "timescale X");
                const double x = Number(w[1], "X");
                if (x < 0 || x > engine::kMaxTimeScale)
                    throw ScriptError{"X must be from 0 to " + std::to_string(int(engine::kMaxTimeScale)) +
                                      ", got " + w[1]};
                world.time().timeScale = static_cast<float>(x);
            } else if (cmd == "sleep") {
                // Real time for the network, which the fixed clock does not wait for: a
                // download finishing meanwhile is delivered at the end of the next frame.
                Need(w, 2, "sleep S");
                const double s = Number(w[1], "S");
                if (s < 0 || s > 10) throw ScriptError{"S must be from 0 to 10, got " + w[1]};
                std::this_thread::sleep_for(std::chrono::duration<double>(s));
            } else if (cmd == "set") {
                // The word `state` is required, and VALUE must be a single word, so text with
                // blanks has to be quoted.
                if (w.size() != 5 || w[1] != "state")
                    throw ScriptError{"usage: set state CLASS FIELD VALUE"};
                SetStateField(w[2], w[3], w[4]);
            } else if (cmd == "restart") {
                Need(w, 1, "restart");
                // A failed restart ends the script with Game's own status. After this call `world`
                // refers to an object that no longer exists, so nothing later in this pass of the
                // loop may use it.
                if (int rc = game_.Restart(); rc != 0) return rc;
            } else if (cmd == "quit") {
                return 0;
            } else if (cmd == "print") {
                if (w.size() < 2)
                    throw ScriptError{
                        "usage: print state|pref|active|text|field|transform|scene|quality|log "
                        "..."};
                const std::string& what = w[1];
                if (what == "state") {
                    if (w.size() > 3) throw ScriptError{"usage: print state [CLASS]"};
                    // Without a class name DataGame is printed, under the plain label "state".
                    const std::string cls = w.size() == 3 ? w[2] : "DataGame";
                    PrintJson v = StateToJson(cls);
                    if (v.is_null()) throw ScriptError{"no state class \"" + cls + "\""};
                    print(w.size() == 3 ? "state " + cls : "state", v);
                } else if (what == "pref") {
                    Need(w, 3, "print pref KEY");
                    print("pref " + w[2], PrefValue(game_.prefs(), w[2]));
                } else if (what == "active") {
                    Need(w, 3, "print active NAME");
                    // A missing object prints null and is no error, so a script can check that
                    // something is absent.
                    engine::Object* o = world.FindAnyObject(w[2]);
                    print("active " + w[2],
                          o ? PrintJson(o->activeInHierarchy()) : PrintJson(nullptr));
                } else if (what == "text") {
                    Need(w, 3, "print text NAME");
                    engine::Object* o = world.FindAnyObject(w[2]);
                    // A missing object and an object without a Text component both print null.
                    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
                    print("text " + w[2], t ? PrintJson(t->text) : PrintJson(nullptr));
                } else if (what == "field") {
                    Need(w, 5, "print field OBJECT TYPE NAME");
                    // The type and field names are checked before the object is looked up. A
                    // misspelt one ends the script, while a missing object or component only
                    // prints null.
                    const auto* type = engine::Registry::instance().Find(w[3]);
                    if (!type) throw ScriptError{"no component type \"" + w[3] + "\""};
                    const auto* field = type->field(w[4]);
                    if (!field) throw ScriptError{type->name + " has no field \"" + w[4] + "\""};
                    engine::Object* o = world.FindAnyObject(w[2]);
                    engine::Component* c = o ? o->GetComponentByType(w[3]) : nullptr;
                    print("field " + w[2] + " " + w[3] + " " + w[4],
                          c ? FieldToJson(*field, *c) : PrintJson(nullptr));
                } else if (what == "transform") {
                    Need(w, 3, "print transform NAME");
                    engine::Object* o = world.FindAnyObject(w[2]);
                    // Stays null when no object has that name; otherwise it becomes a JSON object
                    // of three arrays, each in x, y, z order.
                    PrintJson v = nullptr;
                    if (o) {
                        const engine::Transform& tr = o->transform();
                        const engine::Vec3 p = tr.position(), r = tr.eulerAngles(),
                                           sc = tr.localScale();
                        v = {{"position", {p.x, p.y, p.z}},
                             {"rotation", {r.x, r.y, r.z}},
                             {"scale", {sc.x, sc.y, sc.z}}};
                    }
                    print("transform " + w[2], v);
                } else if (what == "scene") {
                    Need(w, 2, "print scene");
                    print("scene", world.activeScene());
                } else if (what == "quality") {
                    Need(w, 2, "print quality");
                    print("quality",
                          engine::QualitySettings::level(engine::QualitySettings::GetQualityLevel())
                              .name);
                } else if (what == "log") {
                    Need(w, 2, "print log");
                    print("log", PrintJson(engine::DevLog::Take()));
                } else {
                    throw ScriptError{"unknown print \"" + what + "\""};
                }
            } else {
                throw ScriptError{"unknown command \"" + cmd + "\""};
            }
        } catch (const ScriptError& e) {
            // Gives, for a script named run.txt, "run.txt:3: usage: frames N". What earlier lines
            // did stays done, and nothing after the bad line runs.
            err_ << name << ":" << lineNo << ": " << e.what << std::endl;
            return 2;
        }
    }
    return 0;
}

}  // namespace app
