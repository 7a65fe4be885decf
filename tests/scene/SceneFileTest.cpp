// Scene files: a good file makes its objects with every field set; each kind of bad file
// gives one error naming the file, line, object and field, and creates nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "economy/Contagem.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "garage/SpawnCar.h"
#include "sceneflow/LOAD.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// Writes the text as bad.json in dir, loads it through a library of its own and returns the error.
// A text that loads without error gives "", so a case that was wrongly accepted shows up as a
// mismatch with its expected message.
std::string ErrorOf(test::TestWorld& t, const std::string& dir, const std::string& text) {
    const std::string path = dir + "/bad.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the library reads it. Opening it also truncates the text of the previous case.
    std::ofstream(path) << text;
    engine::SceneLibrary lib({dir}, {test::FixturesDir()});
    auto job = lib.Begin("bad");
    // Loading goes in steps, and the loop needs both exits: progress 1 for a file that loads,
    // failed() for one that stops on the way.
    while (job->Step() < 1 && !job->failed()) {
    }
    return job->failed() ? job->error() : "";
}

// Loads one scene that uses the different field forms and checks what reached the components:
// text, numbers, an enumeration name, references, an array of templates, a call list and the
// settings of the objects themselves.
TEST(SceneFileTest, GoodFileSetsEveryKindOfField) {
    test::TestWorld t;
    t.Load("scene_good");
    engine::Object* ui = t.Find("Label");
    ASSERT_NE(ui, nullptr);
    auto* load = t.Get<slammed::LOAD>("Loader");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->cenaACarregar, "lifecycle_b");
    EXPECT_EQ(load->TempoFixoSeg, 2.5f);
    EXPECT_EQ(load->TipoDeCarregamento, slammed::LOAD::TipoCarreg::TempoFixo);
    // The field is typed as a Text reference, so it resolves to the component on Label, not to the
    // Label object. Comparing addresses proves it is that very instance and not an equal one.
    EXPECT_EQ(load->TextoProgresso.get(), ui->GetComponent<engine::Text>());
    EXPECT_FALSE(load->barraDeCarregamento) << "null leaves a reference unset";

    auto* spawn = t.Get<slammed::SpawnCar>("Spawner");
    ASSERT_NE(spawn, nullptr);
    // The unset second entry still counts towards the length, so the entries keep their positions.
    // The assertion is fatal because both are indexed next.
    ASSERT_EQ(spawn->Prefab.Length(), 2);
    EXPECT_EQ(spawn->Prefab[0].name(), "box");
    EXPECT_FALSE(spawn->Prefab[1]);
    // Here the reference leads to the transform of the named object, again compared by address.
    EXPECT_EQ(spawn->PositionPrefab.get(), &t.Find("Marker")->transform());
    EXPECT_EQ(spawn->RotationY, 90.0f);

    engine::Object* marker = t.Find("Marker");
    // Find has to return inactive objects too, since Marker is looked up by name while switched
    // off.
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(marker->transform().position(), (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(t.Find("Spawner")->tag(), "Player");

    auto* button = t.Get<engine::Button>("Go");
    ASSERT_EQ(button->onClick.calls.size(), 1u);
    // The call holds a resolved operation, not just its name from the file, so its name is read
    // through the pointer.
    EXPECT_EQ(button->onClick.calls[0].operation->name, "ChangeScene");
    EXPECT_EQ(button->onClick.calls[0].arg, "lifecycle_b");
    EXPECT_TRUE(t.Find("Deep")->GetComponent<engine::Text>()->enabled() == false);
}

// Runs a table of faulty scene texts through ErrorOf and compares the full message, so the
// wording, the object path and the lists of allowed names are all part of what is tested. Changing
// a message, or adding a field to LOAD, means changing the table too.
TEST(SceneFileTest, EachBadFileGivesOneErrorNamingWhere) {
    struct Case {
        const char* what;
        const char* text;
        const char* error;  // the message after "<dir>/bad.json:"
    };
    // The line breaks inside the texts are placed on purpose: they decide the line number that the
    // message must give. In "unknown field" two breaks come before "Bogus", hence 3, and the child
    // B inside A is reported by its path "A/B". Array entries add their index, so the second entry
    // of Prefab is "Prefab"[1].
    const Case cases[] = {
        {"syntax", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
         "2: syntax error: syntax error while parsing object key - unexpected '}'; expected string "
         "literal"},
        {"not an object", "[1, 2]", "1: a scene file is an object {\"objects\": [...]}"},
        {"unknown top key", "{\"objects\": [], \"extra\": 1}",
         "1: unknown key \"extra\" (a scene file has \"objects\")"},
        {"unknown type",
         "{\"objects\": [\n {\"name\": \"A\", \"components\": [\n  {\"type\": \"Nope\"}]}]}",
         "3: object \"A\": unknown component type \"Nope\""},
        {"unknown field",
         "{\"objects\": [{\"name\": \"A\", \"children\": [{\"name\": \"B\", \"components\": [\n"
         "{\"type\": \"LOAD\", \"fields\": {\n\"Bogus\": 1}}]}]}]}",
         "3: object \"A/B\", component LOAD: unknown field \"Bogus\" (fields: cenaACarregar, "
         "TempoFixoSeg, TipoDeCarregamento, barraDeCarregamento, TextoProgresso, progresso, "
         "textoOriginal)"},
        {"wrong value type",
         "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"LOAD\", \"fields\": {\n"
         "\"TempoFixoSeg\": \"five\"}}]}]}",
         "2: object \"A\", component LOAD, field \"TempoFixoSeg\": expected a number, got the text "
         "\"five\""},
        {"integer for an int field",
         "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"LOAD\", \"fields\": {\n"
         "\"progresso\": 1.5}}]}]}",
         "2: object \"A\", component LOAD, field \"progresso\": expected an integer, got a number"},
        {"unknown enum name",
         "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"LOAD\", \"fields\": {\n"
         "\"TipoDeCarregamento\": \"Fast\"}}]}]}",
         "2: object \"A\", component LOAD, field \"TipoDeCarregamento\": unknown value \"Fast\" "
         "(one of Carregamento, TempoFixo, or a number)"},
        {"duplicate path", "{\"objects\": [\n{\"name\": \"A\"},\n{\"name\": \"A\"}]}",
         "3: object \"A\": duplicate object path \"A\""},
        {"reference to nowhere",
         "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SpawnCar\", \"fields\": "
         "{\n"
         "\"PositionPrefab\": \"@Missing\"}}]}]}",
         "2: object \"A\", component SpawnCar, field \"PositionPrefab\": reference \"@Missing\" "
         "leads nowhere: no object \"Missing\" in this file"},
        {"reference without the component",
         "{\"objects\": [{\"name\": \"L\"}, {\"name\": \"A\", \"components\": [{\"type\": "
         "\"LOAD\", \"fields\": {\n"
         "\"TextoProgresso\": \"@L\"}}]}]}",
         "2: object \"A\", component LOAD, field \"TextoProgresso\": reference \"@L\" leads "
         "nowhere: \"L\" has no Text component"},
        {"missing template",
         "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SpawnCar\", \"fields\": "
         "{\n"
         "\"Prefab\": [\"template:box\", \"template:nope\"]}}]}]}",
         "2: object \"A\", component SpawnCar, field \"Prefab\"[1]: template \"nope\": no template "
         "file \"nope.json\""},
        {"template climbing out",
         "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"SpawnCar\", \"fields\": "
         "{\n"
         "\"Prefab\": [\"template:../x\"]}}]}]}",
         "2: object \"A\", component SpawnCar, field \"Prefab\"[0]: template \"../x\": no template "
         "file \"../x.json\""},
        {"unknown operation",
         "{\"objects\": [{\"name\": \"M\", \"components\": [{\"type\": \"Menu\"}, {\"type\": "
         "\"Button\", \"fields\": {\"onClick\": [\n"
         "{\"target\": \"@M\", \"component\": \"Menu\", \"call\": \"Fly\", \"arg\": \"x\"}]}}]}]}",
         "2: object \"M\", component Button, field \"onClick\"[0]: unknown operation \"Fly\" of "
         "Menu (operations: ChangeScene)"},
        {"operation missing its argument",
         "{\"objects\": [{\"name\": \"M\", \"components\": [{\"type\": \"Menu\"}, {\"type\": "
         "\"Button\", \"fields\": {\"onClick\": [\n"
         "{\"target\": \"@M\", \"component\": \"Menu\", \"call\": \"ChangeScene\"}]}}]}]}",
         "2: object \"M\", component Button, field \"onClick\"[0]: Menu.ChangeScene needs a text "
         "\"arg\""},
        {"call target without the component",
         "{\"objects\": [{\"name\": \"M\", \"components\": [{\"type\": \"Button\", \"fields\": "
         "{\"onClick\": [\n"
         "{\"target\": \"@M\", \"component\": \"Menu\", \"call\": \"ChangeScene\", \"arg\": "
         "\"x\"}]}}]}]}",
         "2: object \"M\", component Button, field \"onClick\"[0]: target \"@M\" has no Menu "
         "component"},
        {"unknown object key", "{\"objects\": [{\"name\": \"A\",\n \"colour\": 1}]}",
         "2: object \"A\": unknown key \"colour\" (an object has name, tag, active, position, "
         "rotation, scale, children, components)"},
        {"bad position", "{\"objects\": [{\"name\": \"A\",\n \"position\": [1, 2]}]}",
         "2: object \"A\", \"position\": expected [x, y, z] numbers, got an array"},
        {"nameless object", "{\"objects\": [\n{\"tag\": \"X\"}]}",
         "2: an object needs a \"name\" (non-empty text)"},
    };
    test::TestWorld t;
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's bad.json.
    const fs::path dir =
        fs::temp_directory_path() / ("slammed-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        // A non-fatal check, so one wrong message does not hide the results of the later cases;
        // c.what tells which case failed.
        EXPECT_EQ(ErrorOf(t, dir.string(), c.text), dir.string() + "/bad.json:" + c.error)
            << c.what;
    }
    fs::remove_all(dir);
}

// Files made to break the reader: each is refused with one error at its line, in bounded
// time, memory and stack.
TEST(SceneFileTest, HostileFilesAreRefusedAtTheirLine) {
    const std::string where = "2: object \"A\", component LOAD, field ";
    auto component = [](const std::string& type, const std::string& fields) {
        return "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"" + type +
               "\", \"fields\": {\n" + fields + "}}]}]}";
    };
    std::string deepObjects;
    // Each pass opens two levels, an object and its children array. With the two outer levels, 63
    // passes reach 128 and the 64th goes past it, so 100 are enough. Nothing is closed: the depth
    // has to be refused before the missing end is noticed.
    for (int i = 0; i < 100; ++i) deepObjects += "{\"name\": \"N\", \"children\": [";
    struct Case {
        // Strings rather than the character pointers of the table above, since many of these texts
        // are built at run time and the table has to own them.
        std::string what, text, error;
    };
    // The number cases sit just outside a limit or well beyond it: -1 and 2 around an enumeration
    // with the values 0 and 1, 2 below a least segment count of 3, 3000000000 above the largest
    // 32-bit integer, 2147483647. 1e39 is a valid double but exceeds the largest float, about
    // 3.4e38, so it must be caught before it is narrowed.
    const Case cases[] = {
        {"100,000 open arrays", std::string(100000, '['), "1: nested deeper than 128 levels"},
        {"100,000 open objects",
         [] {
             std::string t;
             for (int i = 0; i < 100000; ++i) t += "{\"a\":";
             return t;
         }(),
         "1: nested deeper than 128 levels"},
        {"objects nested too deep", "{\"objects\": [\n" + deepObjects,
         "2: nested deeper than 128 levels"},
        {"duplicate key", "{\"objects\": [{\"name\": \"A\",\n \"name\": \"B\"}]}",
         "2: duplicate key \"name\" in one object"},
        {"duplicate field", component("LOAD", "\"progresso\": 1,\n\"progresso\": 2"),
         "3: duplicate key \"progresso\" in one object"},
        {"negative enum number", component("LOAD", "\"TipoDeCarregamento\": -1"),
         where + "\"TipoDeCarregamento\": number -1 names no value (one of Carregamento, "
                 "TempoFixo, 0 to 1)"},
        {"enum number past the names", component("LOAD", "\"TipoDeCarregamento\": 2"),
         where + "\"TipoDeCarregamento\": number 2 names no value (one of Carregamento, "
                 "TempoFixo, 0 to 1)"},
        {"integer past 32 bits", component("LOAD", "\"progresso\": 3000000000"),
         where + "\"progresso\": integer 3000000000 is outside the 32-bit range"},
        {"float past 32 bits", component("LOAD", "\"TempoFixoSeg\": 1e39"),
         where + "\"TempoFixoSeg\": number 1e+39 is outside the 32-bit float range"},
        {"negative float past 32 bits", component("LOAD", "\"TempoFixoSeg\": -1e39"),
         where + "\"TempoFixoSeg\": number -1e+39 is outside the 32-bit float range"},
        {"vector past 32 bits", component("Rect", "\"size\": [1e39, 4]"),
         "2: object \"A\", component Rect, field \"size\": number 1e+39 is outside the 32-bit "
         "float range"},
        {"colour past 32 bits", component("Text", "\"color\": [1, 1, -1e39]"),
         "2: object \"A\", component Text, field \"color\": number -1e+39 is outside the "
         "32-bit float range"},
        {"position past 32 bits",
         "{\"objects\": [{\"name\": \"A\",\n \"position\": [0, 1e39, 0]}]}",
         "2: object \"A\", \"position\": number 1e+39 is outside the 32-bit float range"},
        {"scale past 32 bits", "{\"objects\": [{\"name\": \"A\",\n \"scale\": [1, 1, -1e39]}]}",
         "2: object \"A\", \"scale\": number -1e+39 is outside the 32-bit float range"},
        {"mesh segments past the bound", component("MeshRenderer", "\"segments\": 100000"),
         "2: object \"A\", component MeshRenderer, field \"segments\": integer 100000 is "
         "outside the range 3 to 256"},
        {"mesh segments below the bound", component("MeshRenderer", "\"segments\": 2"),
         "2: object \"A\", component MeshRenderer, field \"segments\": integer 2 is outside "
         "the range 3 to 256"},
        {"calls given as null stay a list", component("Button", "\"onClick\": [null]"),
         "2: object \"A\", component Button, field \"onClick\"[0]: expected a call "
         "{\"target\", \"component\", \"call\"[, \"arg\"]}, got null"},
    };
    test::TestWorld t;
    const fs::path dir =
        fs::temp_directory_path() / ("slammed-hostile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(t, dir.string(), c.text), dir.string() + "/bad.json:" + c.error)
            << c.what;
    fs::remove_all(dir);
}

// A template that spawns itself, at once or through another, would load without end.
TEST(SceneFileTest, TemplateCyclesAreRefusedWithTheChain) {
    test::TestWorld t;
    // The chain starts at the template asked for and ends where that name comes up again. The loop
    // between cars/a and cars/b therefore reads differently depending on which of the two is
    // loaded first, and cars/self is the shortest case, a template that names itself.
    const std::pair<const char*, const char*> cases[] = {
        {"cars/a", "cycle of template references: cars/a -> cars/b -> cars/a"},
        {"cars/b", "cycle of template references: cars/b -> cars/a -> cars/b"},
        {"cars/self", "cycle of template references: cars/self -> cars/self"},
    };
    for (const auto& [name, chain] : cases) {
        try {
            t.library().FindTemplate(name);
            // Reached only if FindTemplate returns, which means the cycle went unnoticed.
            ADD_FAILURE() << name << " was accepted";
        } catch (const engine::SceneError& e) {
            // Looks for the chain within the message, so that other text around it does not
            // matter.
            EXPECT_NE(std::string(e.what()).find(chain), std::string::npos) << e.what();
        }
    }
    // Refused every time, and a good template still loads after.
    EXPECT_THROW(t.library().FindTemplate("cars/a"), engine::SceneError);
    // Shows that the failed loads leave nothing behind in the library that would block an
    // unrelated template.
    EXPECT_TRUE(t.library().FindTemplate("box"));
}

// Null for an array field is accepted and gives length 0, unlike null inside an array, which stays
// as an unset entry. The rest of the test follows what the spawner does with no template to use.
TEST(SceneFileTest, AnArrayGivenAsNullIsEmpty) {
    test::TestWorld t;
    t.Load("spawn_null_prefab");
    auto* spawn = t.Get<slammed::SpawnCar>("Spawner");
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->Prefab.Length(), 0);
    // Counted after loading and before the first frame, so that only objects made while running
    // would change it.
    const std::size_t before = t.world().objects().size();
    // Two frames rather than one, so that a start repeated on the second frame would add a second
    // log entry.
    t.Frames(2);
    EXPECT_EQ(t.world().objects().size(), before) << "no car is made";
    const auto log = t.Log();
    ASSERT_EQ(log.size(), 1u) << "the spawner's start stops at the missing car, once";
    EXPECT_NE(log[0].find("SpawnCar"), std::string::npos) << log[0];
}

// A scene that fails to load must not take down the running one: the active scene keeps its name,
// its object Kept can still be found and the error goes to the log.
TEST(SceneFileTest, ALaterBadSceneKeepsTheCurrentOne) {
    test::TestWorld t;
    t.Load("lifecycle_a");
    // The request is accepted even though the file is bad; the error appears only once a frame has
    // run. The true result therefore does not mean that the scene will load.
    ASSERT_TRUE(engine::SceneManager::LoadScene("broken"));
    t.Frames(1);
    EXPECT_EQ(t.world().activeScene(), "lifecycle_a");
    EXPECT_NE(t.Find("Kept"), nullptr);
    const auto log = t.Log();
    ASSERT_FALSE(log.empty());
    // Takes the newest log entry and searches within it, so earlier entries and the folder before
    // the file name do not affect the check.
    EXPECT_NE(log.back().find("broken.json:3: object \"X\": unknown component type \"Nope\""),
              std::string::npos)
        << log.back();
}

TEST(SceneFileTest, TemplatesInstantiateAtThePlaceGiven) {
    test::TestWorld t;
    engine::Template box = t.library().FindTemplate("box");
    ASSERT_TRUE(box);
    // Two copies from one template, placed and turned differently, must be separate objects. The
    // position and rotation given become those of the copy, so the identity passed here must
    // replace the turn stored in the template.
    engine::Object& a = engine::Instantiate(box, {5, 0, 0}, engine::Quat::Identity());
    engine::Object& b = engine::Instantiate(box, {0, 0, 5}, engine::Quat::Euler(0, 90, 0));
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.transform().position(), (engine::Vec3{5, 0, 0}));
    EXPECT_EQ(a.transform().rotation(), engine::Quat::Identity())
        << "replaces the template's own turn";
    // The copy brings the template's child along, not just its root.
    EXPECT_EQ(a.children().size(), 1u);
    // An empty template is reported by an exception, so the call cannot return an object that does
    // not exist.
    EXPECT_THROW(engine::Instantiate(engine::Template{}, {}, {}), engine::MissingReference);
}

}  // namespace

namespace {

// A template placed in a scene reaches the scene's own objects through "@/Path"; a scene that
// lacks them leaves the references unset, quietly, and the template still loads.
TEST(SceneFileTest, TemplateSceneReferencesResolveWhereTheTemplateIsPlaced) {
    test::TestWorld t;
    t.Load("scene_ref_host");
    t.Log();
    // The scene's own component goes first: inside a scene file both spellings must lead to the
    // same object, here Target.
    EXPECT_EQ(t.Get<slammed::Contagem>("Local")->Botao.get(), t.Find("Target"))
        << "in a scene file \"@/Target\" is \"@Target\"";

    engine::Template tpl = t.library().FindTemplate("scene_ref");
    ASSERT_TRUE(tpl);
    // Contagem is read from the object that Instantiate returns, the root of the copy. Its
    // references are then compared with objects of the loaded scene, which lie outside the
    // template.
    auto* c = engine::Instantiate(tpl).GetComponent<slammed::Contagem>();
    EXPECT_EQ(c->Botao.get(), t.Find("Target"));
    EXPECT_EQ(c->TextoContador.get(), t.Get<engine::Text>("Label"));
    EXPECT_TRUE(t.Log().empty());

    t.Load("box_scene_ref_none");
    t.Log();
    // The same tpl is used again after another scene has loaded. Its references must be looked up
    // anew for each copy: if the first result were kept, Botao would still be set here, although
    // this scene has no Target.
    auto* lone = engine::Instantiate(tpl).GetComponent<slammed::Contagem>();
    EXPECT_FALSE(lone->Botao);
    EXPECT_FALSE(lone->TextoContador);
    EXPECT_TRUE(t.Log().empty()) << "a scene without them does not offer what they drive";
}

// Checks the form of "@/" references as well as their target. An empty path, an empty first part
// and an empty last part are said to name no object, while a well-formed path to an absent object
// is said to lead nowhere.
TEST(SceneFileTest, BadSceneReferencesAreRefusedAtCheck) {
    test::TestWorld t;
    const std::string dir = ::testing::TempDir() + "/scene_ref_bad";
    // Does not fail when the folder is left from an earlier run; bad.json in it is overwritten for
    // each case.
    fs::create_directories(dir);
    struct Case {
        const char* ref;
        const char* error;
    };
    const Case cases[] = {
        {"@/", "reference \"@/\" names no object"},
        {"@//Target", "reference \"@//Target\" names no object"},
        {"@/Target/", "reference \"@/Target/\" names no object"},
        {"@/Nope", "reference \"@/Nope\" leads nowhere: no object \"Nope\" in this file"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(
                                     "{\"objects\": [{\"name\": \"Target\"},\n{\"name\": "
                                     "\"A\", \"components\": [{\"type\": \"Contagem\", "
                                     "\"fields\": {\"Botao\": \"") +
                                 c.ref + "\"}}]}]}";
        // The expected path is built from the same dir string that ErrorOf receives, so a doubled
        // slash after the temporary folder would appear on both sides and still match.
        EXPECT_EQ(
            ErrorOf(t, dir, text),
            dir + "/bad.json:2: object \"A\", component Contagem, field \"Botao\": " + c.error)
            << c.ref;
    }
}

}  // namespace
