/*
 * Exports skinned meshes as a Lua table that maps each mesh name to its root bone and bone names.
 * ExportGroup and ExportChildren gather the meshes for SerializeToLua, which has BuildText finish
 * the whole text before SaveTxtTextByFileInfo writes it, so an incomplete mesh leaves an existing
 * file as it was. Mesh names become table keys and therefore need to be unique within one export.
 */
#include "tools/ExportSkinnedMeshRendererInfo.h"

#include <array>
#include <cstdio>

#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/CloneMap.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/SerializedObject.h"
#include "engine/Transform.h"
#include "tools/ToolText.h"

namespace game {
namespace {

constexpr std::array<std::string_view, 22> kLuaKeywords{
    "and", "break", "do",  "else", "elseif", "end",    "false",  "for",  "function", "goto",  "if",
    "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};

// Compares ASCII ranges directly, so the locale has no influence. Keywords are refused because a
// constructor such as {end=1} does not parse in Lua.
bool IsLuaName(std::string_view name) {
    if (name.empty()) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    for (std::string_view keyword : kLuaKeywords)
        if (name == keyword) return false;
    return true;
}

// A Lua string literal in double quotes.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            // Always three digits, since Lua reads up to three after the backslash: a line feed
            // followed by "1" becomes \0101, read as \010 and 1, whereas \101 would be the letter
            // e.
            std::snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(byte));
            out += escape;
        } else {
            // Bytes from 0x80 up pass unchanged, which keeps UTF-8 names intact.
            out += c;
        }
    }
    return out + "\"";
}

// The table key of an entry: the name itself when it is a Lua name.
std::string Key(const std::string& name) {
    // For example, arm stays arm, while end becomes ["end"].
    return IsLuaName(name) ? name : "[" + Quoted(name) + "]";
}

}  // namespace

std::string ExportSkinnedMeshRendererInfo::FilePath() {
    return engine::Application::dataPath + "/Lua/Config/avatar_part.lua";
}

void ExportSkinnedMeshRendererInfo::Deserialize(const engine::SerializedObject& fields) {
    if (!fields.Has("group")) return;
    group.clear();
    // A null reference is kept as an empty entry, which ExportGroup skips.
    for (engine::GameObject* part : fields.ReadObjects("group")) group.emplace_back(part ? part->transform() : nullptr);
}

void ExportSkinnedMeshRendererInfo::OnCloned(const engine::CloneMap& map) {
    // Copying the component copies its references as they are, so each one is passed through the
    // clone map here.
    for (engine::Ref<engine::Transform>& part : group) part = map.Remap(part);
}

void ExportSkinnedMeshRendererInfo::ExportGroup() {
    if (group.empty()) {
        engine::Debug::LogError("group还没赋值");
        return;
    }
    std::vector<engine::SkinnedMeshRenderer*> meshes;
    for (const engine::Ref<engine::Transform>& part : group) {
        engine::Transform* t = part.Get();
        if (!t) continue;
        for (engine::SkinnedMeshRenderer* mesh :
             t->gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
            meshes.push_back(mesh);
    }
    SerializeToLua(meshes);
}

void ExportSkinnedMeshRendererInfo::ExportChildren() {
    SerializeToLua(gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>());
}

std::optional<std::string> ExportSkinnedMeshRendererInfo::BuildText(
    const std::vector<engine::SkinnedMeshRenderer*>& meshes) {
    std::string text = "local avatar_part = {\n";
    for (const engine::SkinnedMeshRenderer* mesh : meshes) {
        const std::string& name = mesh->gameObject()->name;
        const engine::Transform* root = mesh->rootBone.Get();
        if (!root) {
            engine::Debug::LogError("ExportSkinnedMeshRendererInfo: the mesh '" + name +
                                    "' has no root bone; nothing exported");
            return std::nullopt;
        }
        text += Key(name) + "={root=" + Quoted(root->gameObject()->name) + ",bones = {";
        // Order matters: bones[0] becomes item 1 of the Lua list. A missing bone cannot just be
        // skipped, as the later ones would move up and no longer match their place in the mesh.
        for (std::size_t i = 0; i < mesh->bones.size(); ++i) {
            const engine::Transform* bone = mesh->bones[i].Get();
            if (!bone) {
                engine::Debug::LogError("ExportSkinnedMeshRendererInfo: the mesh '" + name + "' misses its bone " +
                                        std::to_string(i) + "; nothing exported");
                return std::nullopt;
            }
            text += Quoted(bone->gameObject()->name) + ",";
        }
        // A mesh body with root hip and bones hip and spine yields body={root="hip",bones =
        // {"hip","spine",}}, and Lua accepts the trailing commas.
        text += "}},\n";
    }
    // An empty mesh list also gets here and yields an empty table, not nullopt.
    text += "}\n return avatar_part";
    return text;
}

void ExportSkinnedMeshRendererInfo::SerializeToLua(const std::vector<engine::SkinnedMeshRenderer*>& meshes) {
    const std::optional<std::string> text = BuildText(meshes);
    if (!text) return;
    LogCtrl::Log(*text);
    SaveTxtTextByFileInfo(*text);
}

void ExportSkinnedMeshRendererInfo::SaveTxtTextByFileInfo(const std::string& txtText) {
    bool existed = false;
    ReplaceFile(FilePath(), txtText + "\n", "ExportSkinnedMeshRendererInfo", existed);
}

}  // namespace game
