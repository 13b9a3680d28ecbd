/*
 * Keeps a small list of text pairs in memory and moves it to and from one file. The constructor
 * parses the whole file, GetValue and SetValue work on the list alone, and Save rebuilds the text
 * from it, so changes not saved are lost with the object. A refused name leaves the path empty:
 * the list still works, but Save does nothing.
 */
#include "core/record/LocalUserInfo.h"

#include <algorithm>
#include <string_view>

#include "core/log/LogCtrl.h"
#include "core/record/IOStream.h"
#include "core/record/RecordHelpers_private.h"
#include "engine/Application.h"
#include "engine/PathRule.h"

namespace game {

LocalUserInfo::LocalUserInfo(const std::string& name) {
    // The name becomes part of a path: it must stay one file inside "User".
    if (!engine::PathRule::IsPlainFileName(name)) {
        LogCtrl::LogError("LocalUserInfo: \"" + name + "\" is not a plain file name; nothing is read or saved");
        return;
    }
    path_ = engine::Application::persistentDataPath + "/User/" + name + ".bytes";
    std::unique_ptr<IOStream> stream = IOStream::OpenStream(path_, FileMode::OpenOrCreate);
    // The path stays set when the open fails, so a later Save tries the file again.
    if (!stream) return;
    const std::string text = stream->ReadString();
    stream->Close();
    if (text.empty()) return;
    for (std::string_view piece : detail::SplitAt(text, ',')) {
        const std::vector<std::string_view> parts = detail::SplitAt(piece, ':');
        // From "a:1,b,c:2:3" this keeps a=1; "b" has one part and "c:2:3" has three.
        if (parts.size() != 2) continue;
        const std::string key(parts[0]);
        const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
        if (same == entries_.end()) entries_.emplace_back(key, std::string(parts[1]));
    }
}

std::string LocalUserInfo::GetValue(const std::string& key) const {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    return it == entries_.end() ? std::string() : it->second;
}

void LocalUserInfo::SetValue(const std::string& key, const std::string& value) {
    // One search over the joined text covers both. A stored value "1,b:2" would come back as two
    // entries.
    if ((key + value).find_first_of(",:") != std::string::npos) {
        LogCtrl::LogError("LocalUserInfo.SetValue: key \"" + key + "\" or its value holds ',' or ':'; not stored");
        return;
    }
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (it != entries_.end())
        it->second = value;
    else
        entries_.emplace_back(key, value);
}

void LocalUserInfo::Save() {
    if (path_.empty()) return;
    std::string text;
    for (const auto& [key, value] : entries_) {
        // Each entry adds at least its ':', so the text is empty here just before the first one.
        if (!text.empty()) text += ',';
        text += key + ":" + value;
    }
    // Open-or-create without truncating: the length prefix says where the text ends.
    std::unique_ptr<IOStream> stream = IOStream::OpenStream(path_, FileMode::OpenOrCreate);
    if (!stream) return;
    stream->WriteString(text, true);
    stream->Flush();
    stream->Close();
}

void LocalUserInfo::Clear() {
    entries_.clear();
}

}  // namespace game
