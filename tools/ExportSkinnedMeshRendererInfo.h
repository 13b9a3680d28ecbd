#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace game {

/// Writes, for every skinned mesh of a model, its name, root bone and
/// ordered bone list into the Lua file the avatar scripts load
/// (data folder + "/Lua/Config/avatar_part.lua").
class ExportSkinnedMeshRendererInfo : public engine::MonoBehaviour {
public:
    ExportSkinnedMeshRendererInfo() = default;
    ExportSkinnedMeshRendererInfo(const ExportSkinnedMeshRendererInfo&) = default;

    /// The model parts to export.
    std::vector<engine::Ref<engine::Transform>> group;

    /// The active skinned meshes under each group transform (itself
    /// included), group by group; "group还没赋值" when there is none.
    void ExportGroup();
    /// The active skinned meshes under this object.
    void ExportChildren();
    /// Builds the file's text, logs it and saves it. A mesh without a root
    /// bone or with a missing bone stops the export with an error; nothing
    /// is written then.
    void SerializeToLua(const std::vector<engine::SkinnedMeshRenderer*>& meshes);
    /// Replaces the file with `txtText` and one line end.
    void SaveTxtTextByFileInfo(const std::string& txtText);

    /// The file's text for `meshes`; none (after an error line) when a mesh
    /// lacks its root bone or a bone.
    static std::optional<std::string> BuildText(const std::vector<engine::SkinnedMeshRenderer*>& meshes);
    /// Where the file goes.
    static std::string FilePath();

    /// "group": object references.
    void Deserialize(const engine::SerializedObject& fields) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace game
