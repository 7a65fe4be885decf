/*
 * Steps a wrapping index and shows the matching entry; Choice and Sets supply each selector's
 * index and limit.
 */
#include "garage/SetSelector.h"

namespace slammed {

int StepNext(int index, int count) {
    return index >= 0 && index < count - 1 ? index + 1 : 0;
}

int StepPrevious(int index, int count) {
    // With count 5, index 0 or 7 gives 4, and 3 gives 2.
    return index >= 1 && index <= count - 1 ? index - 1 : count - 1;
}

void ShowOnly(engine::Array<engine::Ref<engine::Object>>& entries, int k) {
    for (int i = 0; i < entries.Length(); ++i) {
        entries[i]->SetActive(false);
        entries[k]->SetActive(true);
    }
}

void SetSelector::Next() {
    if (const int n = Sets(); n > 0) Choice() = StepNext(Choice(), n);
}

void SetSelector::Previous() {
    // With n at 0, StepPrevious would give -1.
    if (const int n = Sets(); n > 0) Choice() = StepPrevious(Choice(), n);
}

}  // namespace slammed
