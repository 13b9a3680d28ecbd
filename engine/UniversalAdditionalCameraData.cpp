/*
 * Copies the serialized post-processing switch into the component; the camera's render type is not
 * read here.
 */
#include "engine/UniversalAdditionalCameraData.h"

#include "engine/SerializedObject.h"

namespace engine {

void UniversalAdditionalCameraData::Deserialize(const SerializedObject& fields) {
    fields.Read("renderPostProcessing", renderPostProcessing);
}

}  // namespace engine
