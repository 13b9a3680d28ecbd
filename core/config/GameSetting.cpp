#include "core/config/GameSetting.h"

#include <string>

#include "core/log/LogCtrl.h"
#include "engine/SerializedObject.h"

namespace game {
namespace {

// Reads a nested record; anything but an object is logged and leaves `out` as it was.
template <class Record>
void ReadRecord(const nlohmann::json& value, const std::string& source, Record& out) {
    if (!value.is_object()) {
        LogCtrl::EngineError(source + " is not an object; keeping its default");
        return;
    }
    out.Deserialize(engine::SerializedObject(value, source));
}

template <class Record>
void ReadField(const engine::SerializedObject& fields, const std::string& key, Record& out) {
    if (fields.Has(key)) ReadRecord(fields.Json().at(key), fields.Source() + ": field '" + key + "'", out);
}

}  // namespace

std::shared_ptr<GameParam> GameSetting::GetGameParam() const {
    if (Settings.empty()) {
        LogCtrl::EngineError("GetGameParam Settings is error!");
        return nullptr;
    }
    // A negative type is as far out of range as one past the end.
    if (ServerType < 0 || static_cast<std::size_t>(ServerType) >= Settings.size()) {
        LogCtrl::EngineError("GetGameParam Settings is outrange! ServerType =" + std::to_string(ServerType));
        return nullptr;
    }
    return Settings[static_cast<std::size_t>(ServerType)];
}

bool GameSetting::IsOffice() const {
    return ServerType == 2 || ServerType == 4;
}

void GameSetting::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("ServerType", ServerType);
    if (fields.Has("Settings")) {
        const nlohmann::json& list = fields.Json().at("Settings");
        if (list.is_array()) {
            Settings.clear();
            for (std::size_t i = 0; i < list.size(); ++i) {
                // A broken entry keeps its place so that later indices still match.
                auto param = std::make_shared<GameParam>();
                ReadRecord(list[i], fields.Source() + ": field 'Settings[" + std::to_string(i) + "]'", *param);
                Settings.push_back(std::move(param));
            }
        } else {
            LogCtrl::EngineError(fields.Source() + ": field 'Settings' is not a list; keeping its default");
        }
    }
    ReadField(fields, "EidtorModelParam", EidtorModelParam);
    ReadField(fields, "TestModelParm", TestModelParm);
    ReadField(fields, "GoogleModelParm", GoogleModelParm);
    ReadField(fields, "commonParam", *commonParam);
}

}  // namespace game
