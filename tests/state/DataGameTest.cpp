// The data object: one survives scene loads, and when it starts it loads every key of its
// table from the preference store or writes the current value of a key the store lacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "state/DataGame.h"
#include "state/DataGame1.h"
#include "state/KeyTable.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using engine::Object;
using engine::PrefType;
using slammed::DataGame;
using slammed::DataGame1;
using Strings = std::vector<std::string>;

namespace {

// What the store must hold after a start with DataGame, 19 keys in all. The order here carries no
// meaning, as the tests sort the list or use its size or contents; the load order is checked
// apart, in KeyTablesLoadInTheirOrderIntoRegisteredFields.
const Strings kDataGameKeys = {
    "SuspensionCar", "WheelTransform", "SomObject", "Dinheiro", "Carro",  "Carro1", "Carro2",
    "Carro3",        "Carro4",         "Carro5",    "Carro6",   "Carro7", "Carro8", "Carro9",
    "Carro10",       "Carro11",        "Carro12",   "Carro13",  "Carro14"};

// The 37 keys of DataGame1. WheelTransform and SomObject are also in the list above, so the two
// classes share these entries in the store.
const Strings kDataGame1Keys = {
    "ChaveKey",   "Suspension", "WheelTransform", "SomObject",  "DinheiroVQX",  "CashVQX",
    "CarroVQX1",  "CarroVQX2",  "CarroVQX3",      "CarroVQX4",  "CarroVQX5",    "CarroVQX6",
    "CarroVQX7",  "SuspFixa",   "SuspMedia",      "SuspBaixa",  "SuspOriginal", "UsarFixa",
    "UsarBaixa",  "UsarMedia",  "UsarOriginal",   "Caixa1",     "Caixa2",       "Caixa3",
    "Caixa4",     "Caixa5",     "Caixa6",         "Caixa7",     "Caixa8",       "UsarCaixa1",
    "UsarCaixa2", "UsarCaixa3", "UsarCaixa4",     "UsarCaixa5", "UsarCaixa6",   "UsarCaixa7",
    "UsarCaixa8"};

// Float keys and the static fields each one feeds.
struct FloatRow {
    const char* key;
    // Usually one field, but a suspension key feeds both the rear and the front value.
    std::vector<float*> fields;
};

// The 17 float keys; the integer keys WheelTransform and SomObject are left out and handled by
// each test. The tests walk the rows twice, once to store values and once to compare, so the row
// order decides which value a key gets.
const std::vector<FloatRow>& DataGameFloats() {
    static const std::vector<FloatRow> rows{
        {"SuspensionCar", {&DataGame::SuspensionRear, &DataGame::SuspensionFront}},
        {"Dinheiro", {&DataGame::Result}},
        {"Carro", {&DataGame::CarroFloat}},
        {"Carro1", {&DataGame::Carro1Float}},
        {"Carro2", {&DataGame::Carro2Float}},
        {"Carro3", {&DataGame::Carro3Float}},
        {"Carro4", {&DataGame::Carro4Float}},
        {"Carro5", {&DataGame::Carro5Float}},
        {"Carro6", {&DataGame::Carro6Float}},
        {"Carro7", {&DataGame::Carro7Float}},
        {"Carro8", {&DataGame::Carro8Float}},
        {"Carro9", {&DataGame::Carro9Float}},
        {"Carro10", {&DataGame::Carro10Float}},
        {"Carro11", {&DataGame::Carro11Float}},
        {"Carro12", {&DataGame::Carro12Float}},
        {"Carro13", {&DataGame::Carro13Float}},
        {"Carro14", {&DataGame::Carro14Float}}};
    return rows;
}

// The same for DataGame1, with 35 float keys. Its fields are separate variables even where the
// names match those of DataGame, such as Result or Carro1Float.
const std::vector<FloatRow>& DataGame1Floats() {
    static const std::vector<FloatRow> rows{
        {"ChaveKey", {&DataGame1::ChaveKeyFloat}},
        {"Suspension", {&DataGame1::SuspensionRear, &DataGame1::SuspensionFront}},
        {"DinheiroVQX", {&DataGame1::Result}},
        {"CashVQX", {&DataGame1::Cash}},
        {"CarroVQX1", {&DataGame1::Carro1Float}},
        {"CarroVQX2", {&DataGame1::Carro2Float}},
        {"CarroVQX3", {&DataGame1::Carro3Float}},
        {"CarroVQX4", {&DataGame1::Carro4Float}},
        {"CarroVQX5", {&DataGame1::Carro5Float}},
        {"CarroVQX6", {&DataGame1::Carro6Float}},
        {"CarroVQX7", {&DataGame1::Carro7Float}},
        {"SuspFixa", {&DataGame1::FixaFloat}},
        {"SuspMedia", {&DataGame1::MediaFloat}},
        {"SuspBaixa", {&DataGame1::BaixaFloat}},
        {"SuspOriginal", {&DataGame1::OriginalFloat}},
        {"UsarFixa", {&DataGame1::UsarFixaFloat}},
        {"UsarBaixa", {&DataGame1::UsarBaixaFloat}},
        {"UsarMedia", {&DataGame1::UsarMediaFloat}},
        {"UsarOriginal", {&DataGame1::UsarOriginalFloat}},
        {"Caixa1", {&DataGame1::Caixa1Float}},
        {"Caixa2", {&DataGame1::Caixa2Float}},
        {"Caixa3", {&DataGame1::Caixa3Float}},
        {"Caixa4", {&DataGame1::Caixa4Float}},
        {"Caixa5", {&DataGame1::Caixa5Float}},
        {"Caixa6", {&DataGame1::Caixa6Float}},
        {"Caixa7", {&DataGame1::Caixa7Float}},
        {"Caixa8", {&DataGame1::Caixa8Float}},
        {"UsarCaixa1", {&DataGame1::UsarCaixa1Float}},
        {"UsarCaixa2", {&DataGame1::UsarCaixa2Float}},
        {"UsarCaixa3", {&DataGame1::UsarCaixa3Float}},
        {"UsarCaixa4", {&DataGame1::UsarCaixa4Float}},
        {"UsarCaixa5", {&DataGame1::UsarCaixa5Float}},
        {"UsarCaixa6", {&DataGame1::UsarCaixa6Float}},
        {"UsarCaixa7", {&DataGame1::UsarCaixa7Float}},
        {"UsarCaixa8", {&DataGame1::UsarCaixa8Float}}};
    return rows;
}

// Takes a copy, so the key lists stay as they are. The store's keys are compared in sorted order.
Strings Sorted(Strings v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The registered static fields of `cls` that are not zero.
Strings NonZeroStatics(const char* cls) {
    // An empty result means that the whole class is at its starting state; otherwise the names
    // tell which fields changed.
    Strings out;
    const auto* c = engine::StaticState::Find(cls);
    // An unknown class gives a list with a message in it, so a comparison with an empty list fails
    // and says why, where an empty result would pass unnoticed.
    if (!c) return {std::string("no static state ") + cls};
    for (const auto& f : c->fields) {
        // The fields have different types behind one variant, so each is compared with the zero
        // value of its own type.
        const bool zero = std::visit(
            [](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                return *p == T{};
            },
            f.ptr);
        if (!zero) out.push_back(f.name);
    }
    return out;
}

// Turns the references into plain pointers, so that a test can compare both which objects were
// found and in what order.
std::vector<Object*> Found(const engine::Array<engine::Ref<Object>>& datas) {
    std::vector<Object*> out;
    for (const auto& r : datas) out.push_back(r.get());
    return out;
}

// A Ref is false when its object was destroyed and also when it was made from a null pointer, as
// happens below for a case without a second object.
bool Alive(const engine::Ref<Object>& r) {
    return static_cast<bool>(r);
}

// The name a static field is registered under, or "?" when it is not registered.
std::string RegisteredName(const char* cls, const std::variant<std::int32_t*, float*>& field) {
    // Compares by address, since the two variants hold different sets of types and a value could
    // match several fields.
    const void* want = std::visit([](auto* p) -> const void* { return p; }, field);
    // The result of Find is used without a test, so the class must have been registered before
    // this is called.
    for (const auto& f : engine::StaticState::Find(cls)->fields)
        if (std::visit([](auto* p) -> const void* { return p; }, f.ptr) == want) return f.name;
    return "?";
}

// Each key of the start-up load, in order: "key type field...". Saved games depend on it.
Strings KeyTable(const char* cls, const std::vector<slammed::PrefKey>& keys) {
    // Turns the table into text that shows order, type and fields at once. The suspension row of
    // DataGame reads "SuspensionCar f SuspensionRear SuspensionFront".
    Strings out;
    for (const auto& k : keys) {
        std::string row = k.key + (k.type == slammed::PrefKey::Int ? " i" : " f");
        for (const auto& f : k.fields) row += " " + RegisteredName(cls, f);
        out.push_back(row);
    }
    return out;
}

TEST(DataGameTest, KeyTablesLoadInTheirOrderIntoRegisteredFields) {
    // Names can be looked up only after this; without it RegisteredName would have no class to
    // search.
    slammed::RegisterGameTypes();
    Strings carros = {"SuspensionCar f SuspensionRear SuspensionFront",
                      "WheelTransform i RodasIndex", "SomObject i IndexCaixas", "Dinheiro f Result",
                      "Carro f CarroFloat"};
    // Only cars 1 to 14 have a key, although the class has fields for 30.
    for (int n = 1; n <= 14; ++n)
        carros.push_back("Carro" + std::to_string(n) + " f Carro" + std::to_string(n) + "Float");
    EXPECT_EQ(KeyTable("DataGame", DataGame::Keys()), carros);

    Strings vqx = {"ChaveKey f ChaveKeyFloat",    "Suspension f SuspensionRear SuspensionFront",
                   "WheelTransform i RodasIndex", "SomObject i IndexCaixas",
                   "DinheiroVQX f Result",        "CashVQX f Cash"};
    for (int n = 1; n <= 7; ++n)
        vqx.push_back("CarroVQX" + std::to_string(n) + " f Carro" + std::to_string(n) + "Float");
    // The order differs between the two groups: Media comes before Baixa for the "Susp" keys and
    // after it for the "Usar" keys. The lists are compared in order, so the loops can't be merged.
    for (const char* s : {"Fixa", "Media", "Baixa", "Original"})
        vqx.push_back(std::string("Susp") + s + " f " + s + "Float");
    for (const char* s : {"Fixa", "Baixa", "Media", "Original"})
        vqx.push_back(std::string("Usar") + s + " f Usar" + s + "Float");
    // All eight "Caixa" keys come first, then all eight "UsarCaixa" keys; they don't alternate.
    for (const char* s : {"Caixa", "UsarCaixa"})
        for (int n = 1; n <= 8; ++n)
            vqx.push_back(s + std::to_string(n) + " f " + s + std::to_string(n) + "Float");
    EXPECT_EQ(KeyTable("DataGame1", DataGame1::Keys()), vqx);
}

TEST(DataGameTest, EveryStaticFieldIsRegisteredOnceAndCarsAreFoundByNumber) {
    slammed::RegisterGameTypes();
    // These counts change with the number of static fields: adding one to either class means
    // raising its number here.
    for (auto [cls, count] : {std::pair{"DataGame", 68u}, std::pair{"DataGame1", 71u}}) {
        const auto& fields = engine::StaticState::Find(cls)->fields;
        // Sets drop duplicates. A name used twice makes the first set smaller than the count, and
        // one variable registered under two names does the same to the second.
        std::set<std::string> names;
        std::set<const void*> places;
        for (const auto& f : fields) {
            names.insert(f.name);
            places.insert(std::visit([](auto* p) -> const void* { return p; }, f.ptr));
        }
        EXPECT_EQ(fields.size(), count) << cls;
        EXPECT_EQ(names.size(), count) << cls;
        EXPECT_EQ(places.size(), count) << cls;
    }
    const auto* cls = engine::StaticState::Find("DataGame");
    // Gives null for an unknown name. The address of a real field is never null, so a missing
    // registration fails the comparisons below.
    auto registered = [&](const std::string& name) -> const void* {
        for (const auto& f : cls->fields)
            if (f.name == name) return std::visit([](auto* p) -> const void* { return p; }, f.ptr);
        return nullptr;
    };
    // Car numbers start at 1. Each lookup by number must return the very variable registered under
    // that name, not a copy, so addresses are compared.
    for (int n = 1; n <= 30; ++n) {
        EXPECT_EQ(&DataGame::CarroOwned(n), registered("Carro" + std::to_string(n))) << n;
        EXPECT_EQ(&DataGame::CarroSaved(n), registered("Carro" + std::to_string(n) + "Float")) << n;
    }
    // Ties two numbers directly to their members, without the registered names in between.
    EXPECT_EQ(&DataGame::CarroOwned(5), &DataGame::Carro5);
    EXPECT_EQ(&DataGame::CarroSaved(30), &DataGame::Carro30Float);
    // Just below the range, just above it, and negative.
    for (int n : {0, 31, -1}) {
        EXPECT_THROW(DataGame::CarroOwned(n), engine::IndexOutOfRange) << n;
        EXPECT_THROW(DataGame::CarroSaved(n), engine::IndexOutOfRange) << n;
    }
}

// A row gives the field's name, its address, its key and the key's place in the load order. The
// places must run from 1 without a gap, and each belongs to one key, which may feed several fields
// of the same number type.
TEST(DataGameTest, AFaultyFieldTableIsRefused) {
    using slammed::StaticRow;
    static float a = 0, b = 0;
    static std::int32_t i = 0;
    static bool flag = false;
    struct Case {
        const char* what;
        std::vector<StaticRow> rows;
    };
    // Each case breaks one rule. In the first, places 1 and 3 leave 2 empty; in the fourth, key A
    // would have to be stored as a float and as an integer at once.
    const Case cases[] = {
        {"a gap in the load places", {{"a", &a, "A", 1}, {"b", &b, "B", 3}}},
        {"two keys at one place", {{"a", &a, "A", 1}, {"b", &b, "B", 1}}},
        {"one key at two places", {{"a", &a, "A", 1}, {"b", &b, "A", 2}}},
        {"a key feeding both number types", {{"a", &a, "A", 1}, {"i", &i, "A", 1}}},
        {"a saved flag", {{"flag", &flag, "F", 1}}},
        {"no place", {{"a", &a, "A", 0}}},
    };
    for (const Case& c : cases) EXPECT_THROW(slammed::KeysOf(c.rows), std::logic_error) << c.what;
    // A valid table for contrast: the rows are out of order and still yield A first, as places
    // decide the order and not rows. The flag has no key and place 0, which marks it as not saved,
    // so it does no harm.
    EXPECT_EQ(slammed::KeysOf({{"b", &b, "B", 2}, {"flag", &flag, nullptr, 0}, {"a", &a, "A", 1}})
                  .front()
                  .key,
              "A");
}

TEST(DataGameTest, EmptyStoreIsFilledWithEveryKeyAtZero) {
    struct Case {
        const char* scene;
        const char* cls;
        const Strings* keys;
    };
    for (const Case& c : {Case{"part_data", "DataGame", &kDataGameKeys},
                          Case{"part_data1", "DataGame1", &kDataGame1Keys}}) {
        // A new world for each class, so the second one also begins with an empty store.
        test::TestWorld t;
        t.Load(c.scene);
        // Loading the scene creates and wakes the data object, but the store is filled only when
        // Start runs in the first frame.
        EXPECT_EQ(t.prefs().keys(), Strings{}) << c.scene << ": nothing is written before Start";
        t.Frames(1);
        EXPECT_EQ(t.prefs().keys(), Sorted(*c.keys)) << c.scene;
        for (const std::string& k : *c.keys) {
            const bool isInt = k == "WheelTransform" || k == "SomObject";
            // The type matters as much as the value, since a key stored with the other number type
            // reads as zero.
            EXPECT_EQ(t.prefs().typeOf(k), isInt ? PrefType::Int : PrefType::Float)
                << c.scene << " " << k;
            if (isInt) {
                // The default of -1 tells a stored zero from a missing key.
                EXPECT_EQ(t.prefs().GetInt(k, -1), 0) << k;
            } else {
                EXPECT_EQ(t.prefs().GetFloat(k, -1.0f), 0.0f) << k;
            }
        }
        // Writing the missing keys must leave the fields as they were, and starting one class must
        // not touch the other.
        EXPECT_EQ(NonZeroStatics(c.cls), Strings{}) << c.scene;
        EXPECT_EQ(NonZeroStatics("DataGame"), Strings{}) << c.scene;
        EXPECT_EQ(NonZeroStatics("DataGame1"), Strings{}) << c.scene;
    }
}

TEST(DataGameTest, StoredValuesLoadIntoTheirFields) {
    test::TestWorld t;
    // Distinct values, so a key feeding its neighbour's field shows.
    float v = 0.25f;
    // Steps of 1 from 0.25 are exact in a float, so the values can be compared with EXPECT_EQ.
    for (const FloatRow& r : DataGameFloats()) {
        t.prefs().SetFloat(r.key, v);
        v += 1.0f;
    }
    // Replaces the value that the loop stored. The loop below still advances v for this row, so
    // the rows after it keep matching.
    t.prefs().SetFloat("Dinheiro", 1234.56f);
    t.prefs().SetInt("WheelTransform", 3);
    t.prefs().SetInt("SomObject", 7);
    // Has no key in the table, so the load must leave it alone.
    DataGame::SelectionIndexCar = 4;
    t.Load("part_data");
    t.Frames(1);

    v = 0.25f;
    for (const FloatRow& r : DataGameFloats()) {
        const float want = std::string(r.key) == "Dinheiro" ? 1234.56f : v;
        for (float* f : r.fields) EXPECT_EQ(*f, want) << r.key;
        v += 1.0f;
    }
    // The suspension key is the first row and got 0.25; the one stored value reaches both fields.
    EXPECT_EQ(DataGame::SuspensionRear, 0.25f);
    EXPECT_EQ(DataGame::SuspensionFront, 0.25f);
    EXPECT_EQ(DataGame::Result, 1234.56f) << "money is exactly the stored 32-bit float";
    EXPECT_EQ(DataGame::RodasIndex, 3);
    EXPECT_EQ(DataGame::IndexCaixas, 7);
    EXPECT_EQ(DataGame::SelectionIndexCar, 4) << "not a saved value";
    // All 19 keys were present, so the start had nothing to add.
    EXPECT_EQ(t.prefs().keys().size(), kDataGameKeys.size()) << "nothing else is written";
    EXPECT_EQ(NonZeroStatics("DataGame1"), Strings{});
}

TEST(DataGameTest, MissingKeysAreWrittenFromTheCurrentValues) {
    test::TestWorld t;
    // The only key present, so it is loaded; the others are missing and are written from memory.
    t.prefs().SetFloat("Dinheiro", 750.0f);
    // Two different values, to show which write comes last: 1 for the rear, then 2 for the front
    // under the same key.
    DataGame::SuspensionRear = 1.0f;
    DataGame::SuspensionFront = 2.0f;
    DataGame::RodasIndex = 4;
    DataGame::Carro3Float = 0.0f;
    t.Load("part_data");
    t.Frames(1);

    EXPECT_EQ(DataGame::Result, 750.0f);
    EXPECT_EQ(t.prefs().typeOf("Carro3"), PrefType::Float);
    // A zero is written like any other value; the default of -1 would show if the key had been
    // skipped.
    EXPECT_EQ(t.prefs().GetFloat("Carro3", -1.0f), 0.0f);
    EXPECT_EQ(t.prefs().GetInt("WheelTransform"), 4);
    EXPECT_EQ(DataGame::RodasIndex, 4);
    // Written from both suspension fields in turn: the key keeps the front one.
    EXPECT_EQ(t.prefs().GetFloat("SuspensionCar"), 2.0f);
    // The fields keep their own values in this run, although the store holds just the 2. A later
    // load from that store gives 2 to both.
    EXPECT_EQ(DataGame::SuspensionRear, 1.0f);
    EXPECT_EQ(DataGame::SuspensionFront, 2.0f);
}

TEST(DataGameTest, AKeyStoredWithTheOtherNumberTypeReadsAsZero) {
    test::TestWorld t;
    t.prefs().SetFloat("WheelTransform", 3.5f);
    t.prefs().SetInt("Dinheiro", 500);
    // Set to 9 beforehand, so the zeros below show that the fields were overwritten and not merely
    // left alone.
    DataGame::RodasIndex = 9;
    DataGame::Result = 9.0f;
    t.Load("part_data");
    t.Frames(1);

    EXPECT_EQ(DataGame::RodasIndex, 0);
    EXPECT_EQ(DataGame::Result, 0.0f);
    EXPECT_EQ(t.prefs().typeOf("WheelTransform"), PrefType::Float) << "a present key is only read";
    EXPECT_EQ(t.prefs().GetFloat("WheelTransform"), 3.5f);
    // The stored 500 is neither converted nor replaced, even though the field now holds 0.
    EXPECT_EQ(t.prefs().GetInt("Dinheiro"), 500);
}

// The search by tag returns active objects in creation order. With two of them the first is
// destroyed, even if it is the creating object itself; with one, nothing is.
TEST(DataGameTest, WithTwoDataObjectsTheFirstFoundIsDestroyed) {
    struct Case {
        const char* what;
        bool other;          // another active object tagged "DATA"
        bool otherInactive;  // ... which is inactive, so the search misses it
        bool creatorFirst;   // the creating object comes first in creation order
    };
    const Case cases[] = {{"alone", false, false, false},
                          {"an inactive other", true, true, false},
                          {"other first", true, false, false},
                          {"creator first", true, false, true}};
    for (const Case& c : cases) {
        test::TestWorld t;
        Object* other = nullptr;
        // Called before or after the creator is made, which sets the order in which the search
        // finds the two.
        auto makeOther = [&] {
            other = &t.world().CreateObject("Other");
            other->setTag("DATA");
            if (c.otherInactive) other->SetActive(false);
        };
        if (c.other && !c.creatorFirst) makeOther();
        Object& creator = t.world().CreateObject("Creator");
        creator.setTag("DATA");
        creator.SetActive(false);  // wakes below, once every data object exists
        auto& data = creator.AddComponent<DataGame>();
        if (c.other && c.creatorFirst) makeOther();
        // Waking the component fills Datas and makes its object persistent, so both are checked
        // before any frame has run.
        creator.SetActive(true);

        std::vector<Object*> want{&creator};
        if (c.other && !c.otherInactive) {
            want = c.creatorFirst ? std::vector<Object*>{&creator, other}
                                  : std::vector<Object*>{other, &creator};
        }
        EXPECT_EQ(Found(data.Datas), want) << c.what;
        EXPECT_TRUE(creator.persistent()) << c.what;
        // Taken while both objects still exist. In the case "alone" the second pointer is null,
        // and its Ref is false from the beginning.
        engine::Ref<Object> creatorRef(creator), otherRef(other);
        t.Frames(1);
        const bool two = c.other && !c.otherInactive;
        // The creator is lost only if two objects were found and it came first. For "other first"
        // the inner condition is false, so it must be alive; for "creator first" it must be gone.
        EXPECT_EQ(Alive(creatorRef), !(two && c.creatorFirst)) << c.what;
        if (c.other) {
            EXPECT_EQ(Alive(otherRef), !(two && !c.creatorFirst)) << c.what;
        }

        // The creator is persistent and outlives the load if it is still there. The other object
        // has no data component to make it persistent, so it goes with the scene, active or not.
        ASSERT_TRUE(engine::SceneManager::LoadScene("part_target"));
        t.Frames(1);
        EXPECT_EQ(Alive(creatorRef), !(two && c.creatorFirst)) << c.what << ": kept by the load";
        EXPECT_FALSE(Alive(otherRef)) << c.what;
        EXPECT_NE(t.Find("Target"), nullptr) << c.what;
    }
}

TEST(DataGameTest, TwoDataObjectsInOneSceneLoseOnlyTheFirst) {
    test::TestWorld t;
    t.Load("part_data_two");
    engine::Ref<Object> a(t.Find("DataA")), b(t.Find("DataB"));
    // Without this check, an object missing from the scene would count as destroyed below and the
    // test would pass for the wrong reason.
    ASSERT_TRUE(a && b);
    t.Frames(1);
    EXPECT_FALSE(Alive(a));
    EXPECT_TRUE(Alive(b));
    ASSERT_TRUE(engine::SceneManager::LoadScene("part_target"));
    t.Frames(1);
    EXPECT_TRUE(Alive(b));
    // Counts by tag after the scene change, so a third object or a lost survivor would show.
    EXPECT_EQ(t.world().FindObjectsWithTag("DATA").size(), 1u);
}

TEST(DataGameTest, ALaterSceneWithItsOwnDataObjectReplacesTheOldOneAndReloads) {
    test::TestWorld t;
    t.Load("part_data");
    t.Frames(1);
    engine::Ref<Object> first(t.Find("Data"));
    ASSERT_TRUE(first);

    // Saved money, then changes in memory the store never got.
    t.prefs().SetFloat("Dinheiro", 300.0f);
    DataGame::Result = 999.0f;
    DataGame::Carro5Float = 1.0f;
    DataGame::RodasIndex = 6;
    DataGame::SelectionIndexCar = 2;

    ASSERT_TRUE(engine::SceneManager::LoadScene("part_target"));
    // The first frame carries out the load at its end, and the second is the first to run in the
    // new scene.
    t.Frames(2);
    EXPECT_TRUE(Alive(first)) << "the data object outlives a scene without one";
    EXPECT_EQ(DataGame::Result, 999.0f) << "no second load without a new data object";

    ASSERT_TRUE(engine::SceneManager::LoadScene("part_data"));
    // Start of the new data object runs in the second frame. It finds the old persistent object
    // first, has it destroyed, and reads the store again.
    t.Frames(2);
    EXPECT_FALSE(Alive(first));
    const auto datas = t.world().FindObjectsWithTag("DATA");
    ASSERT_EQ(datas.size(), 1u);
    EXPECT_TRUE(datas[0]->persistent());
    // The 999 in memory was never saved, so the stored 300 replaces it.
    EXPECT_EQ(DataGame::Result, 300.0f);
    // The first start wrote this key as 0, and that stored zero now overrides the 1 set in memory.
    // The same holds for RodasIndex and its 6.
    EXPECT_EQ(DataGame::Carro5Float, 0.0f);
    EXPECT_EQ(DataGame::RodasIndex, 0);
    EXPECT_EQ(DataGame::SelectionIndexCar, 2) << "scene loads keep the static state";
}

// A restart is played by two worlds, one after the other, on the same preference file. The file
// carries over what was saved, while the static fields begin again at zero.
TEST(DataGameTest, RestartForgetsTheSelectedCarAndKeepsSavedProgress) {
    // The process id in the name keeps test runs that go on at the same time apart.
    const fs::path dir =
        fs::temp_directory_path() / ("slammed-datagame-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same id may have left, which would otherwise be loaded
    // as saved progress.
    fs::remove_all(dir);
    const std::string path = (dir / "prefs.db").string();
    {
        // The braces end this world before the next one opens the same file.
        test::TestWorld t(engine::PreferenceStore::Open(path));
        t.Load("part_data");
        t.Frames(1);
        DataGame::SelectionIndexCar = 3;
        DataGame::Result = 42.5f;
        // The field and the store are set separately, as a change to the field alone isn't saved.
        t.prefs().SetFloat("Dinheiro", 42.5f);
        t.Frames(1);
    }
    {
        test::TestWorld t(engine::PreferenceStore::Open(path));
        // Read before any scene is loaded, so the zeros come from the new world and not from the
        // data object.
        EXPECT_EQ(DataGame::SelectionIndexCar, 0);
        EXPECT_EQ(DataGame::Result, 0.0f);
        t.Load("part_data");
        t.Frames(1);
        EXPECT_EQ(DataGame::Result, 42.5f);
        EXPECT_EQ(DataGame::SelectionIndexCar, 0);
        EXPECT_EQ(t.prefs().keys(), Sorted(kDataGameKeys)) << "the selection is never saved";
    }
    DataGame::SelectionIndexCar = 5;
    // The same reset called directly, without a new world around it.
    engine::StaticState::ResetAll();
    EXPECT_EQ(DataGame::SelectionIndexCar, 0);
    fs::remove_all(dir);
}

// The counterpart of StoredValuesLoadIntoTheirFields for DataGame1, with the same step of 1 per
// row so that swapped fields show.
TEST(DataGame1Test, StoredValuesLoadIntoItsOwnFieldsOnly) {
    test::TestWorld t;
    float v = 0.5f;
    for (const FloatRow& r : DataGame1Floats()) {
        t.prefs().SetFloat(r.key, v);
        v += 1.0f;
    }
    // These two replace values from the loop. As v advances for their rows too, the comparison
    // below must single them out and can use the running value for the rest.
    t.prefs().SetFloat("Suspension", 0.3f);
    t.prefs().SetFloat("CarroVQX3", 1.0f);
    t.prefs().SetInt("WheelTransform", 2);
    t.prefs().SetInt("SomObject", 5);
    t.Load("part_data1");
    t.Frames(1);

    v = 0.5f;
    for (const FloatRow& r : DataGame1Floats()) {
        const std::string k = r.key;
        const float want = k == "Suspension" ? 0.3f : k == "CarroVQX3" ? 1.0f : v;
        for (float* f : r.fields) EXPECT_EQ(*f, want) << k;
        v += 1.0f;
    }
    EXPECT_EQ(DataGame1::RodasIndex, 2);
    EXPECT_EQ(DataGame1::IndexCaixas, 5);
    // All 37 keys were stored beforehand, so the start adds none.
    EXPECT_EQ(t.prefs().keys().size(), kDataGame1Keys.size());
    EXPECT_EQ(NonZeroStatics("DataGame"), Strings{}) << "DataGame's copies are separate";
}

// The search finds objects, not components, so each of the two finds the same single object and
// neither destroys it.
TEST(DataGame1Test, BothComponentsOnOneDataObjectKeepItAndShareTheCommonKeys) {
    test::TestWorld t;
    // One entry in the store, read by both classes, each into its own RodasIndex.
    t.prefs().SetInt("WheelTransform", 5);
    t.Load("part_data_both");
    engine::Ref<Object> data(t.Find("Data"));
    ASSERT_TRUE(data);
    t.Frames(2);
    EXPECT_TRUE(Alive(data)) << "one object holding both is not a second data object";
    EXPECT_EQ(data->GetComponent<DataGame>()->Datas.Length(), 1);
    EXPECT_EQ(data->GetComponent<DataGame1>()->Datas.Length(), 1);

    // The set merges the two shared keys: 19 + 37 - 2 = 54. It also iterates in sorted order, so
    // the comparison with the store's keys needs no further sorting.
    std::set<std::string> all(kDataGameKeys.begin(), kDataGameKeys.end());
    all.insert(kDataGame1Keys.begin(), kDataGame1Keys.end());
    ASSERT_EQ(all.size(), 54u);
    EXPECT_EQ(t.prefs().keys(), Strings(all.begin(), all.end()));
    EXPECT_EQ(DataGame::RodasIndex, 5);
    EXPECT_EQ(DataGame1::RodasIndex, 5);
    EXPECT_EQ(t.prefs().typeOf("SomObject"), PrefType::Int);

    ASSERT_TRUE(engine::SceneManager::LoadScene("part_target"));
    t.Frames(1);
    // Persistence holds for an object with both components too.
    EXPECT_TRUE(Alive(data));
}

}  // namespace
