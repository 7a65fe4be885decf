#pragma once
// What DataGame and DataGame1 share: the data object they sit on. When created, keep one
// object tagged "DATA" alive across scene loads; when first active, load the key table.
#include "engine/core/Array.h"
#include "engine/core/Component.h"
#include "state/KeyTable.h"

namespace slammed {

template <class Self>
class DataObject : public engine::Component {
public:
    // The objects tagged "DATA" when this component was created.
    engine::Array<engine::Ref<engine::Object>> Datas;

    void Awake() override { Datas = KeepOneDataObject(object()); }
    void Start() override { LoadOrInitialise(Self::Keys()); }
};

}  // namespace slammed
