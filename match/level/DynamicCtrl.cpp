/*
 * Passes parsing and clearing on to each condition; teardown then drops the conditions themselves.
 */
#include "match/level/DynamicCtrl.h"

namespace game {

void DynamicCtrl::SetData() {
    for (DynamicCondition& condition : conditions) condition.ParseValues();
}

void DynamicCtrl::OnDestroy() {
    for (DynamicCondition& condition : conditions) condition.Clear();
    conditions.clear();
}

}  // namespace game
