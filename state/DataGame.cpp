/*
 * Builds the row and key tables from the field macro on first use, and gives access to car fields
 * by number through references, so callers can assign to them.
 */
#include "state/DataGame.h"

#include "engine/core/Errors.h"

namespace slammed {

namespace {
constexpr int kCars = 30;

// Car 1 maps to index 0 and car 30 to 29. Car 0 becomes -1, which wraps to a huge unsigned value,
// so one comparison rejects both ends.
std::size_t Checked(int n) {
    const auto i = static_cast<std::size_t>(n - 1);
    if (i >= kCars) throw engine::IndexOutOfRange(i, kCars);
    return i;
}
}  // namespace

const std::vector<StaticRow>& DataGame::Fields() {
    static const std::vector<StaticRow> rows{SLAMMED_DATAGAME_FIELDS(SLAMMED_STATIC_ROW)};
    return rows;
}

bool& DataGame::CarroOwned(int n) {
    static const std::vector<bool*> fields = NumberedFields<bool>(Fields(), "Carro", "", kCars);
    return *fields[Checked(n)];
}

float& DataGame::CarroSaved(int n) {
    static const std::vector<float*> fields =
        NumberedFields<float>(Fields(), "Carro", "Float", kCars);
    return *fields[Checked(n)];
}

const std::vector<PrefKey>& DataGame::Keys() {
    static const std::vector<PrefKey> table = KeysOf(Fields());
    return table;
}

void DataGame::Describe(engine::TypeBuilder<DataGame>& t) {
    t.field("Datas", &DataGame::Datas);
}

void DataGame::RegisterStatics() {
    RegisterStaticRows("DataGame", Fields());
}

}  // namespace slammed
