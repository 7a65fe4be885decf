/*
 * Expands its own field macro into rows once, derives the load-ordered key table from them, and
 * registers the same rows as static state under "DataGame1".
 */
#include "state/DataGame1.h"

namespace slammed {

const std::vector<StaticRow>& DataGame1::Fields() {
    static const std::vector<StaticRow> rows{SLAMMED_DATAGAME1_FIELDS(SLAMMED_STATIC_ROW)};
    return rows;
}

const std::vector<PrefKey>& DataGame1::Keys() {
    static const std::vector<PrefKey> table = KeysOf(Fields());
    return table;
}

void DataGame1::Describe(engine::TypeBuilder<DataGame1>& t) {
    t.field("Datas", &DataGame1::Datas);
}

void DataGame1::RegisterStatics() {
    RegisterStaticRows("DataGame1", Fields());
}

}  // namespace slammed
