/*
 * Fills the two level versions from serialized fields, each looked up by its exact name.
 */
#include "core/config/CommonParam.h"

#include "engine/SerializedObject.h"

namespace game {

void CommonParam::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("localLevelVersion", localLevelVersion);
    fields.Read("FindLevelVersion", FindLevelVersion);
}

}  // namespace game
