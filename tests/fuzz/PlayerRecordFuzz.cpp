// Fuzz target of the player record and item bag readers, each fed the same
// bytes: a record text, a bag text, one bag entry ("id_count_time") and one
// "id_count" change. Bad text is logged and changes nothing; what was read
// is written back and must read again to the same text.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/record/GameUserInfo.h"
#include "core/record/PropInfo.h"
#include "engine/Player.h"
#include "engine/PlayerPrefs.h"
#include "tests/fuzz/FuzzQuiet_private.h"

namespace {

void Record(std::string_view text) {
    game::GameUserInfo info;
    const std::string before = info.toString();
    info.SetUserGameData(text);
    const std::string read = info.toString();
    if (read == before) return;
    game::GameUserInfo again;
    again.SetUserGameData(read);
    if (again.toString() != read) __builtin_trap();
}

void Bag(std::string_view text) {
    if (text.empty()) return;  // an empty text reads the store instead
    game::GameUserInfo info;
    info.InitUserItems(text);
    const std::string read = info.ItemsJson();
    game::GameUserInfo again;
    again.InitUserItems(read);
    if (read != "{}" && again.ItemsJson() != read) __builtin_trap();
    // Counts survive the batched write to the store.
    info.AddItemCount(1, 1);
    engine::Player::Run(1, 1.0f);
}

void Entry(std::string_view text) {
    try {
        const game::PropInfo entry(text);
        if (game::PropInfo(entry.toString()).toString() != entry.toString()) __builtin_trap();
    } catch (const std::invalid_argument&) {
    }
}

void Change(std::string_view text) {
    game::GameUserInfo info;
    try {
        info.SetItem(text);
    } catch (const std::invalid_argument&) {
    }
    const std::string read = info.ItemsJson();
    game::GameUserInfo again;
    again.InitUserItems(read);
    if (read != "{}" && again.ItemsJson() != read) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Record(text);
    Bag(text);
    Entry(text);
    Change(text);
    // Pending writes and the in-memory store go, so runs stay independent.
    engine::Player::Reset();
    engine::PlayerPrefs::Close();
    return 0;
}
