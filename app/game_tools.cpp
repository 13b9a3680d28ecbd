// The developer tools that run "from the editor": the bone-list export of an
// avatar template and the numbering of an object's children in a template.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/Boot.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PathRule.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "tools/ExportSkinnedMeshRendererInfo.h"
#include "tools/RenameChildByIndex.h"

namespace {

namespace fs = std::filesystem;

// The template `path` (resources path without extension) made live; null after a message.
engine::GameObject* Spawn(const std::string& path) {
    // This must stay ahead of every use of the path: RenameChildren later joins the same string to
    // the data path and overwrites the file it finds there.
    if (!engine::PathRule::IsSafeRelativePath(path)) {
        std::cerr << "game_tools: '" << path << "' is not a resources path" << std::endl;
        return nullptr;
    }
    const engine::GameObject* original = engine::Resources::Load<engine::GameObject>(path);
    if (!original) {
        std::cerr << "game_tools: no template '" << path << "'" << std::endl;
        return nullptr;
    }
    // Callers work on this live object, not on the loaded template, so a change made to it reaches
    // the template file only if the caller writes it there.
    return engine::Instantiate(original);
}

// The object at `path` under `root` ("" is the root itself).
engine::Transform* Under(engine::GameObject* root, const std::string& path) {
    // Callers must test the result, since a path that matches nothing gives null; both commands
    // turn that into exit code 1.
    return path.empty() ? root->transform() : root->transform()->Find(path);
}

// Success is judged by the log: a single error captured during the export makes the exit code 1,
// even if the exporter ran to its end.
int ExportBones(const std::string& templatePath, const std::vector<std::string>& groups) {
    engine::GameObject* model = Spawn(templatePath);
    if (!model) return 1;
    auto* exporter = model->GetComponent<game::ExportSkinnedMeshRendererInfo>();
    // A model without an exporter gets one for this run only; the template file is not touched.
    if (!exporter) exporter = model->AddComponent<game::ExportSkinnedMeshRendererInfo>();
    // Opened after Spawn, so the count below covers the group lookup and the export but not errors
    // logged while the template loaded.
    engine::LogCapture log(true);
    if (groups.empty()) {
        exporter->ExportChildren();
    } else {
        // Entries the template itself may carry in the list must not mix with the ones asked for.
        exporter->group.clear();
        for (const std::string& g : groups) {
            engine::Transform* part = Under(model, g);
            // One unknown group ends the command before ExportGroup, so a half-resolved list is
            // not exported.
            if (!part) {
                std::cerr << "game_tools: '" << templatePath << "' has no object '" << g << "'" << std::endl;
                return 1;
            }
            exporter->group.emplace_back(part);
        }
        exporter->ExportGroup();
    }
    if (log.Count(engine::LogType::Error) > 0) return 1;
    std::cout << "game_tools: wrote " << game::ExportSkinnedMeshRendererInfo::FilePath() << std::endl;
    return 0;
}

// Works in two passes: the component numbers the live children, then their new names are copied by
// position into the template's JSON. The component's naming rule therefore lives in one place, and
// the file's other fields stay as they were read.
int RenameChildren(const std::string& templatePath, const std::string& objectPath) {
    engine::GameObject* root = Spawn(templatePath);
    if (!root) return 1;
    engine::Transform* target = Under(root, objectPath);
    if (!target) {
        std::cerr << "game_tools: '" << templatePath << "' has no object '" << objectPath << "'" << std::endl;
        return 1;
    }
    auto* renamer = target->gameObject()->GetComponent<game::RenameChildByIndex>();
    if (!renamer) renamer = target->gameObject()->AddComponent<game::RenameChildByIndex>();
    renamer->ReName();

    // The same object in the template file: children are found by name, first match, as Find does.
    const fs::path file = fs::path(engine::Application::dataPath) / "Resources" / (templatePath + ".prefab");
    std::ifstream in(file, std::ios::binary);
    // With exceptions off, a missing or malformed file both end as a discarded value, so the one
    // test below covers them. The ordered type keeps the members in file order when the document
    // is written back.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        std::cerr << "game_tools: " << file.string() << " is not a template object" << std::endl;
        return 1;
    }
    nlohmann::ordered_json* node = &doc;
    // Walks one path segment per round. For "body/arm" the first round takes "body" and moves to
    // 5, the second finds no slash, takes "arm" and sets the position to npos, which ends the
    // loop. An empty path skips the loop and leaves the node at the root.
    for (std::size_t at = 0; !objectPath.empty() && at != std::string::npos;) {
        const std::size_t slash = objectPath.find('/', at);
        const std::string name = objectPath.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        at = slash == std::string::npos ? slash : slash + 1;
        nlohmann::ordered_json* next = nullptr;
        if (auto it = node->find("children"); it != node->end() && it->is_array())
            for (auto& child : *it)
                if (child.is_object() && child.value("name", std::string()) == name) {
                    next = &child;
                    break;
                }
        if (!next) {
            std::cerr << "game_tools: " << file.string() << " has no object '" << objectPath << "'" << std::endl;
            return 1;
        }
        node = next;
    }
    auto children = node->find("children");
    // An object without a child list is a success with nothing to do, and the file is not
    // rewritten.
    if (children == node->end() || !children->is_array()) return 0;
    std::size_t index = 0;
    for (auto& child : *children) {
        // Entries that are not objects do not advance the index, which keeps it in step with the
        // live children.
        if (!child.is_object()) continue;
        // If the file lists more children than the live object has, the surplus entries keep their
        // names.
        if (static_cast<int>(index) >= target->childCount()) break;
        const std::string name = target->GetChild(static_cast<int>(index++))->gameObject()->name;
        child["name"] = name;
        std::cout << name << "\n";
    }
    // Opening empties the file, so this has to wait until the document is read and all the names
    // are set.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << "\n";
    // A stream that failed to open also fails its writes, so this test covers both cases.
    if (!out) {
        std::cerr << "game_tools: cannot write " << file.string() << std::endl;
        return 1;
    }
    std::cout << "game_tools: renamed the children of '" << (objectPath.empty() ? root->name : objectPath) << "' in "
              << file.string() << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Developer tools: bone-list export and child numbering on the content's templates"};
    // Exactly one command is required, which lets main treat "not export-bones" as
    // rename-children.
    app.require_subcommand(1);
    std::string content = "content";
    app.add_option("--content", content, "content folder")->check(CLI::ExistingDirectory);

    // Both commands bind their template argument to this variable; only one of them can run.
    std::string templatePath;
    std::vector<std::string> groups;
    CLI::App* exportBones =
        app.add_subcommand("export-bones", "writes <content>/Lua/Config/avatar_part.lua from a model template");
    exportBones->add_option("template", templatePath, "resources path of the model, without extension")->required();
    exportBones->add_option("--group", groups, "object paths under the model to export (default: the whole model)");

    std::string objectPath;
    CLI::App* rename = app.add_subcommand("rename-children", "numbers the children of an object in a template");
    rename->add_option("template", templatePath, "resources path of the template, without extension")->required();
    rename->add_option("--object", objectPath, "object path under the template's root (default: the root)");

    CLI11_PARSE(app, argc, argv);

    // Has to be set before a command runs, because RenameChildren builds the template's file path
    // from it.
    engine::Application::dataPath = fs::absolute(content).string();
    // Component types must be known before Spawn loads a template that names them.
    game::RegisterPlayerTypes();
    const int code =
        exportBones->parsed() ? ExportBones(templatePath, groups) : RenameChildren(templatePath, objectPath);
    // The exit code is already held in a local, so the engine can be torn down before returning.
    engine::Player::Reset();
    return code;
}
