#include "engine/Text.h"

#include "engine/SerializedObject.h"

namespace engine {

void Text::Deserialize(const SerializedObject& fields) {
    fields.Read("text", text);
    fields.Read("fontSize", fontSize);
    fields.Read("color", color);
}

}  // namespace engine
