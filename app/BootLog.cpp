/*
 * Logs a configurable message when the component starts, with the frame number and scene name that
 * show when and where it ran.
 */
#include "app/BootLog.h"

#include "engine/Log.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"

namespace game {

void BootLog::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("message", message);
}

void BootLog::Start() {
    engine::Debug::Log(message + " (frame " + std::to_string(engine::Time::frameCount()) + ", scene '" +
                       gameObject()->scene().name() + "')");
}

}  // namespace game
