// The component registry: a family describes its fields once in a shared base, and the type
// tables of docs/scene-format.md say exactly what is registered.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/FieldKind.h"
#include "engine/core/Registry.h"
#include "tests/support/TestWorld.h"

namespace {

// A fixture component whose Describe is a template over Self, so Left and Right inherit one
// description yet each passes its own TypeBuilder. The three described members differ in kind (a
// float, an enumeration and an array), while calls stays undescribed and serves to show that Go
// ran.
struct Family : engine::Component {
    enum class Mode : std::int32_t { Slow, Fast };
    float speed = 1;
    Mode mode = Mode::Slow;
    engine::Array<std::int32_t> steps;
    int calls = 0;
    void Go() { ++calls; }

    template <class Self>
    static void Describe(engine::TypeBuilder<Self>& t) {
        // The order of these calls is the order of info.fields, which the test reads by index: 0
        // is speed, 1 is mode, 2 is steps. range carries no field name and applies to the field
        // described just before it, so moving it would bound another field.
        t.field("speed", &Self::speed)
            .enumField("mode", &Self::mode, {"Slow", "Fast"})
            .field("steps", &Self::steps)
            .range(0, 9)
            .op("Go", &Self::Go);
    }
};
struct Left : Family {};
struct Right : Family {};

TEST(RegistryTest, ASharedBaseDescribesEveryMember) {
    test::TestWorld t;
    // Checked while compiling: if Describe could not be called with a builder for Left, the build
    // would stop here. Right goes through the same template at run time below.
    static_assert(
        requires(engine::TypeBuilder<Left> & b) { Left::Describe(b); },
        "the registry finds a template Describe");
    engine::TypeInfo info;
    engine::TypeBuilder<Right> builder(info);
    Right::Describe(builder);
    // A fatal assertion, because the lines below index fields 1 and 2 and would read past the end
    // of a shorter list.
    ASSERT_EQ(info.fields.size(), 3u);
    EXPECT_EQ(info.fields[1].enumNames, (std::vector<std::string>{"Slow", "Fast"}));
    EXPECT_TRUE(info.fields[2].isArray);
    EXPECT_EQ(info.fields[2].range, std::make_pair(0.0, 9.0));

    engine::Object& o = t.world().CreateObject("R");
    auto& r = o.AddComponent<Right>();
    // Both values differ from the defaults, 1 and Slow, so a print that ignored the object r would
    // be noticed.
    r.speed = 2.5f;
    r.mode = Family::Mode::Fast;
    const engine::FieldInfo& speed = info.fields[0];
    EXPECT_EQ(speed.kind().print(speed.address(r), speed), engine::PrintedJson(2.5f));
    // The field info goes to print along with the address because the stored value is just the
    // number 1; the name "Fast" comes from enumNames.
    const engine::FieldInfo& mode = info.fields[1];
    EXPECT_EQ(mode.kind().print(mode.address(r), mode), engine::PrintedJson("Fast"));
    info.operations[0].call(r, "");
    EXPECT_EQ(r.calls, 1);
}

// One documented type: its fields in order (with the names of an enumeration when the docs
// list them) and its operations, "(text)" marking one that takes a text.
struct DocType {
    std::vector<std::string> fields;
    // Holds an entry just for fields that have a parenthesis, so look a name up with count before
    // calling at.
    std::map<std::string, std::string> notes;  // field -> its parenthesis
    std::vector<std::string> operations;
};

// Splits a table row at its bars and trims spaces: "| `A` | `x` (1) | |" gives "`A`", "`x` (1)"
// and "". An empty cell is kept so that later columns hold their index. Nothing follows the
// closing bar, so it adds no further cell.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream ss(row);
    std::string cell;
    std::getline(ss, cell, '|');  // before the first bar
    while (std::getline(ss, cell, '|')) {
        const auto a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        // A blank cell has no first non-space character, and substr from npos would throw, hence
        // the test.
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    return cells;
}

// "`a` (1), `b` (X, Y), `c`" -> a, b, c with their parentheses.
void ParseFields(const std::string& cell, DocType& d) {
    std::size_t i = 0;
    while ((i = cell.find('`', i)) != std::string::npos) {
        const auto end = cell.find('`', i + 1);
        const std::string name = cell.substr(i + 1, end - i - 1);
        d.fields.push_back(name);
        i = end + 1;
        while (i < cell.size() && cell[i] == ' ') ++i;
        if (i < cell.size() && cell[i] == '(') {
            // Counting depth finds the matching bracket, so "(X (1), Y)" is noted as "X (1), Y"
            // and not cut at the first ")".
            int depth = 0;
            std::size_t j = i;
            for (; j < cell.size(); ++j) {
                if (cell[j] == '(') ++depth;
                if (cell[j] == ')' && --depth == 0) break;
            }
            d.notes[name] = cell.substr(i + 1, j - i - 1);
            // Resuming after the bracket keeps backquoted words inside a parenthesis from being
            // taken as fields.
            i = j + 1;
        }
    }
}

// Reads the rows of the "Component types" section into a map by type name. A file that cannot be
// opened gives an empty map, which the caller has to check.
std::map<std::string, DocType> DocumentedTypes() {
    std::ifstream in(test::SourceDir() + "/docs/scene-format.md");
    std::map<std::string, DocType> out;
    bool inTypes = false;
    for (std::string line; std::getline(in, line);) {
        // A "### " heading does not match this prefix, so subsections stay within the section; the
        // next "## " heading ends it.
        if (line.rfind("## ", 0) == 0) inTypes = line == "## Component types";
        // Type rows start with a backquoted name, which leaves out the header and separator rows.
        if (!inTypes || line.rfind("| `", 0) != 0) continue;
        const auto cells = Cells(line);
        if (cells.size() < 3) continue;
        DocType d;
        ParseFields(cells[1], d);
        std::size_t i = 0;
        while ((i = cells[2].find('`', i)) != std::string::npos) {
            const auto end = cells[2].find('`', i + 1);
            // Takes the whole backquoted text, so an operation written as `Go(text)` keeps its
            // mark and can be compared directly with the registered form.
            d.operations.push_back(cells[2].substr(i + 1, end - i - 1));
            i = end + 1;
        }
        // Drops the backquotes around the name: "`LOAD`" has 6 characters, and substr(1, 4) leaves
        // LOAD.
        out[cells[0].substr(1, cells[0].size() - 2)] = d;
    }
    return out;
}

// Compares both ways: the first loop finds registered types that the docs lack or describe
// differently, the last one finds documented types that are not registered.
TEST(RegistryTest, TheDocsListEveryTypeWithItsFieldsAndOperations) {
    test::TestWorld t;  // registers every type
    const auto docs = DocumentedTypes();
    ASSERT_FALSE(docs.empty());
    std::set<std::string> registered;
    for (const auto& type : engine::Registry::instance().types()) {
        registered.insert(type->name);
        auto it = docs.find(type->name);
        if (it == docs.end()) {
            ADD_FAILURE() << type->name << " is registered but not in docs/scene-format.md";
            continue;
        }
        std::vector<std::string> fields, operations;
        for (const auto& f : type->fields) {
            fields.push_back(f.name);
            EXPECT_NO_THROW(f.kind()) << type->name << "." << f.name << " has no kind";
            // The names are compared only where the docs give the field a parenthesis; an
            // enumeration documented without one passes.
            if (!f.enumNames.empty() && it->second.notes.count(f.name)) {
                std::string names;
                for (const auto& n : f.enumNames) names += (names.empty() ? "" : ", ") + n;
                EXPECT_EQ(it->second.notes.at(f.name), names) << type->name << "." << f.name;
            }
        }
        for (const auto& op : type->operations)
            operations.push_back(op.name + (op.takesText ? "(text)" : ""));
        // Comparing vectors checks order as well as content, so the docs must list fields in the
        // order Describe adds them.
        EXPECT_EQ(it->second.fields, fields) << type->name;
        EXPECT_EQ(it->second.operations, operations) << type->name;
    }
    for (const auto& [name, doc] : docs)
        EXPECT_TRUE(registered.count(name)) << name << " is documented but not registered";
}

}  // namespace
