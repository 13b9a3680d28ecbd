/*
 * Reads shipped files into memory and packaged text resources by name. The JSON and table loaders
 * share Load, which joins the path to the shipped-data folder and picks a file stream or a web
 * request from the result; a failure is logged there and reaches the caller as an empty value.
 * Text assets bypass Load and go through the engine's resources.
 */
#include "sdk/WWWHelper.h"

#include <fstream>
#include <iterator>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/WebRequest.h"

namespace game::Tavrin::Core::Util {
namespace {

std::string Join(const std::string& folder, const std::string& path) {
    if (folder.empty()) return path;
    return folder.back() == '/' ? folder + path : folder + "/" + path;
}

// A plain file is read whole; an address ("://") is loaded by a blocking web request.
std::optional<std::vector<std::uint8_t>> Load(const std::string& path) {
    const std::string full = Join(PathDefine::filepath(), path);
    if (full.find("://") == std::string::npos) {
        std::ifstream in(full, std::ios::binary);
        if (!in) {
            engine::Debug::LogError("WWWHelper: cannot read " + full);
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto request = engine::WebRequest::Get(full);
    request->SendAndWait();
    if (request->result() != engine::WebRequest::Result::Success) {
        engine::Debug::LogError("WWWHelper: cannot load " + full + ": " + request->error());
        return std::nullopt;
    }
    return request->data();
}

}  // namespace

const std::string& PathDefine::filepath() {
    // Copied on the first call, so the engine's path must be set before then; later changes go
    // unseen.
    static const std::string path = engine::Application::streamingAssetsPath;
    return path;
}

std::string WWWHelper::loadJson(const std::string& path) {
    const auto bytes = Load(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::vector<std::uint8_t> WWWHelper::loadTableBin(const std::string& path) {
    auto bytes = Load(path);
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>();
}

std::optional<std::string> WWWHelper::loadTextAsset(const std::string& path) {
    // "cfg/a.b.json" gives "cfg/a"; without a dot, substr takes the whole path. A path that starts
    // with a dot gives an empty name, hence the fallback below.
    std::string name = path.substr(0, path.find('.'));
    if (name.empty()) name = path;
    const auto* asset = engine::Resources::Load<engine::TextAsset>(name);
    if (!asset) return std::nullopt;
    return asset->text();
}

}  // namespace game::Tavrin::Core::Util
