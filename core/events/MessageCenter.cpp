#include "core/events/MessageCenter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/events/MsgKey.h"
#include "core/log/LogCtrl.h"

namespace game {

// Every key name ever used has a Slot that lives for the whole run, so a
// resolved Key never dangles. A slot's listeners sit in a List, in a flat
// array walked from the last to the first. Each walk in progress has a frame
// on the stack naming the array it reads, the frames chained from the
// innermost, so a list knows it is walked without a count of its own to keep
// up on every dispatch. While a walk runs on a list:
//  - removal only marks the entry dead (positions never move under the walk,
//    and a listener that removes itself is not destroyed while it runs); the
//    sweep after the last walk drops the dead entries;
//  - an added listener waits in `pending` (so the array never moves while a
//    listener in it runs) and joins the end after the last walk;
//  - clearing the key retires the list: its arrays move to the heap (keeping
//    their buffers, so a walk reading them goes on unharmed), the walk
//    finishes on it, and the last walk frees it; the key starts a new list.
// The current list sits inside the slot, so a dispatch reaches its array in
// one step from the key.
struct MessageCenter::Slot {
    struct Entry {
        MsgListener listener;
        bool live = true;
    };
    // What a dispatch reads comes first.
    struct List {
        std::vector<Entry> entries;
        bool needsSweep = false;
        bool changed = false;  // a walk left work for the last walk's end: sweep, pending
        std::vector<Entry> pending;
    };

    List list;
    std::string name;
    std::vector<std::unique_ptr<List>> retired;

    bool HasListeners() const { return !list.entries.empty(); }
};

namespace {

using engine::lua::Value;
using engine::lua::ValueArray;
using Slot = MessageCenter::Slot;

[[gnu::always_inline]] inline std::uint64_t Load8(const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

[[gnu::always_inline]] inline std::uint32_t Load4(const char* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// A name of up to 32 bytes is its length and these four words: bytes 0-7,
// 8-15, 16-23 and the last 8, each start pulled back so no word reads past
// the end (overlapping words for a name under 32 bytes; below 8 bytes all
// four are one zero-padded word). Two names of up to 32 bytes are equal when
// their lengths and words are; a longer name is also compared in full.
struct NameWords {
    std::uint64_t w[4] = {};
};

constexpr std::size_t kWordsCover = 32;

[[gnu::always_inline]] inline NameWords WordsOf(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    NameWords words;
    if (n >= 8) [[likely]] {
        const std::size_t last = n - 8;
        words.w[0] = Load8(p);
        words.w[1] = Load8(p + std::min<std::size_t>(8, last));
        words.w[2] = Load8(p + std::min<std::size_t>(16, last));
        words.w[3] = Load8(p + last);
        return words;
    }
    std::uint64_t head = 0;
    if (n >= 4) {
        head = Load4(p) | static_cast<std::uint64_t>(Load4(p + n - 4)) << 32;
    } else if (n > 0) {
        head = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
               static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    words.w[0] = words.w[1] = words.w[2] = words.w[3] = head;
    return words;
}

// The first and last words and the length folded into one, in two steps so
// a look-up reaches its cell soon; the table's multiplier then mixes it and
// gives the top bits. (The other words only take part in the compare.)
[[gnu::always_inline]] inline std::uint64_t FoldWords(const NameWords& words, std::size_t n) {
    return (words.w[0] ^ n) + std::rotl(words.w[3], 29);
}

// Every key's slot by name: open addressing, kept at most an eighth full.
// The table's multiplier is chosen, whenever it is rebuilt, among a few so
// that the keys it holds then (the game's own keys from the start) sit in
// their first cell where it can: a known key is then one cell read and one
// compare, with no branch that depends on which key it is. Keys added later
// probe on from their first cell. The slots themselves live in `owned`.
class KeyTable {
public:
    explicit KeyTable(const std::vector<std::string_view>& known) {
        cells_.assign(kFirstSize, Cell{});
        mask_ = kFirstSize - 1;
        shift_ = 64 - std::countr_zero(kFirstSize);
        for (std::string_view name : known) {
            if (!Find(name)) AddSlot(name);
        }
        Rebuild(cells_.size());
    }

    [[gnu::always_inline]] Slot* Find(std::string_view name) const {
        const NameWords words = WordsOf(name);
        const std::size_t at = IndexOf(FoldWords(words, name.size()));
        const Cell& cell = cells_[at];
        if (cell.Holds(words, name.size())) [[likely]] {
            if (name.size() <= kWordsCover || cell.slot->name == name) [[likely]]
                return cell.slot;
        }
        return FindFrom(at, name, words);
    }
    Slot& Add(std::string_view name) {
        Slot& slot = AddSlot(name);
        if (kSparseness * owned.size() > cells_.size()) Rebuild(cells_.size() * 2);
        return slot;
    }

    std::vector<std::unique_ptr<Slot>> owned;

private:
    static constexpr std::size_t kFirstSize = 512;
    static constexpr std::size_t kSparseness = 8;
    static constexpr int kSeedTries = 64;
    // An empty cell's size matches no name.
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

    // One cache line each.
    struct alignas(64) Cell {
        NameWords words;
        std::size_t size = kEmpty;
        Slot* slot = nullptr;

        [[gnu::always_inline]] bool Holds(const NameWords& w, std::size_t n) const {
            return ((words.w[0] ^ w.w[0]) | (words.w[1] ^ w.w[1]) | (words.w[2] ^ w.w[2]) | (words.w[3] ^ w.w[3]) |
                    (size ^ n)) == 0;
        }
    };

    [[gnu::always_inline]] std::size_t IndexOf(std::uint64_t fold) const {
        return static_cast<std::size_t>((fold * multiplier_) >> shift_);
    }

    [[gnu::noinline]] Slot* FindFrom(std::size_t i, std::string_view name, const NameWords& words) const {
        for (std::size_t probes = 0; probes < cells_.size(); ++probes, i = (i + 1) & mask_) {
            const Cell& cell = cells_[i];
            if (!cell.slot) return nullptr;
            if (cell.Holds(words, name.size()) && (name.size() <= kWordsCover || cell.slot->name == name))
                return cell.slot;
        }
        return nullptr;
    }

    Slot& AddSlot(std::string_view name) {
        auto slot = std::make_unique<Slot>();
        slot->name = std::string(name);
        Slot* added = slot.get();
        owned.push_back(std::move(slot));
        Place(cells_, added, multiplier_);
        return *added;
    }

    // Puts `slot` in the first free cell from its own.
    void Place(std::vector<Cell>& cells, Slot* slot, std::uint64_t multiplier) const {
        const std::string_view name = slot->name;
        const NameWords words = WordsOf(name);
        const std::size_t mask = cells.size() - 1;
        std::size_t i = static_cast<std::size_t>((FoldWords(words, name.size()) * multiplier) >>
                                                 (64 - std::countr_zero(cells.size())));
        while (cells[i].slot) i = (i + 1) & mask;
        cells[i] = Cell{words, name.size(), slot};
    }

    // Lays every slot out again over `size` cells under the multiplier that
    // leaves the fewest keys out of their first cell (tried on a map of the
    // taken cells, then laid out once).
    void Rebuild(std::size_t size) {
        std::uint64_t bestMultiplier = multiplier_;
        std::size_t bestAway = kEmpty;
        std::vector<bool> taken;
        std::uint64_t multiplier = multiplier_;
        const int shift = 64 - std::countr_zero(size);
        for (int attempt = 0; attempt < kSeedTries && bestAway != 0; ++attempt) {
            taken.assign(size, false);
            std::size_t away = 0;
            for (const auto& slot : owned) {
                const std::string_view name = slot->name;
                std::size_t i = static_cast<std::size_t>((FoldWords(WordsOf(name), name.size()) * multiplier) >> shift);
                if (taken[i]) ++away;
                while (taken[i]) i = (i + 1) & (size - 1);
                taken[i] = true;
            }
            if (away < bestAway) {
                bestAway = away;
                bestMultiplier = multiplier;
            }
            multiplier = NextMultiplier(multiplier);
        }
        std::vector<Cell> cells(size);
        for (const auto& slot : owned) Place(cells, slot.get(), bestMultiplier);
        cells_ = std::move(cells);
        multiplier_ = bestMultiplier;
        mask_ = cells_.size() - 1;
        shift_ = shift;
    }

    // An odd multiplier from the previous one (a fixed sequence, so every
    // run builds the same table).
    static std::uint64_t NextMultiplier(std::uint64_t m) {
        m ^= m >> 33;
        m *= 0xff51afd7ed558ccdULL;
        m ^= m >> 33;
        return m | 1;
    }

    std::vector<Cell> cells_;
    std::uint64_t multiplier_ = 0x9e3779b97f4a7c15ULL;
    std::size_t mask_ = 0;
    int shift_ = 0;  // 64 - log2(cells)
};

std::vector<std::string_view> GameKeys() {
    std::vector<std::string_view> keys;
    for (const MsgKey::Entry& entry : MsgKey::All()) keys.push_back(entry.value);
    return keys;
}

struct Centre {
    KeyTable keys{GameKeys()};
    DispatchObserver observer;
    // An empty array nobody else holds, reused by the next payload dispatch.
    ValueArray spare;
};

// Whether an observer is set, readable without the centre's start-up guard.
constinit bool observerSet = false;

[[gnu::always_inline]] inline Centre& TheCentre() {
    static Centre centre;
    return centre;
}

Slot& SlotOf(std::string_view name) {
    KeyTable& keys = TheCentre().keys;
    if (Slot* found = keys.Find(name)) return *found;
    return keys.Add(name);
}

std::size_t LiveCount(const Slot::List& list) {
    std::size_t n = list.pending.size();
    for (const Slot::Entry& entry : list.entries)
        if (entry.live) ++n;
    return n;
}

// After the last walk: drop the dead entries, let the waiting ones in.
void Settle(Slot::List& list) {
    if (list.needsSweep) {
        std::erase_if(list.entries, [](const Slot::Entry& entry) { return !entry.live; });
        list.needsSweep = false;
    }
    if (!list.pending.empty()) {
        for (Slot::Entry& entry : list.pending) list.entries.push_back(std::move(entry));
        list.pending.clear();
    }
}

// A walk in progress: the array it reads, and the walk it runs inside.
struct WalkFrame {
    const Slot::Entry* entries;
    const WalkFrame* outer;
};

// The innermost walk in progress (main thread only, as the whole centre).
constinit const WalkFrame* innermostWalk = nullptr;

// Whether a walk reads `entries`. While a walk runs its array neither moves
// nor is freed, so no other list can have that array meanwhile.
bool Walked(const Slot::Entry* entries) {
    if (!entries) return false;
    for (const WalkFrame* frame = innermostWalk; frame; frame = frame->outer) {
        if (frame->entries == entries) return true;
    }
    return false;
}

bool Walked(const Slot::List& list) {
    return Walked(list.entries.data());
}

void ClearSlot(Slot& slot) {
    if (Walked(slot.list)) {
        // Moving the vectors keeps their buffers, which the walks are reading.
        slot.retired.push_back(std::make_unique<Slot::List>(std::move(slot.list)));
    }
    slot.list = Slot::List{};
}

// A walk knows its list by the array it reads: a current list with another
// array means the walk's list was retired.
class WalkScope {
public:
    WalkScope(Slot& slot, const Slot::Entry* entries) : slot_(slot), frame_{entries, innermostWalk} {
        innermostWalk = &frame_;
    }
    ~WalkScope() {
        innermostWalk = frame_.outer;
        if (slot_.list.entries.data() != frame_.entries || slot_.list.changed) [[unlikely]]
            End(slot_, frame_.entries);
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    // The last walk on a list settles it, or frees it when it was retired.
    [[gnu::noinline]] static void End(Slot& slot, const Slot::Entry* entries) {
        if (Walked(entries)) return;
        if (slot.list.entries.data() == entries) {
            slot.list.changed = false;
            Settle(slot.list);
            return;
        }
        std::erase_if(slot.retired,
                      [entries](const std::unique_ptr<Slot::List>& l) { return l->entries.data() == entries; });
    }

    Slot& slot_;
    WalkFrame frame_;
};

// Visits positions n-1 down to 0, n taken at the start, reading each entry
// when its turn comes. The array never moves during a walk: additions wait,
// removals only mark, and retiring the list keeps its buffer.
template <class Call>
[[gnu::always_inline]] inline void Walk(Slot& slot, const Call& call) {
    const Slot::Entry* entries = slot.list.entries.data();
    std::size_t count = slot.list.entries.size();
    WalkScope scope(slot, entries);
    for (std::size_t position = count; position-- > 0;) {
        const Slot::Entry& entry = entries[position];
        if (entry.live) call(entry.listener);
    }
}

// A record to the listeners. Kept out of line, with the common single
// listener apart, so a dispatch saves only what the walk needs across calls.
[[gnu::always_inline]] inline void WalkOne(Slot& slot, BaseMsg& msg) {
    const Slot::Entry* entry = slot.list.entries.data();
    WalkScope scope(slot, entry);
    if (entry->live) entry->listener(msg);
}

[[gnu::noinline]] void WalkMany(Slot& slot, BaseMsg& msg) {
    Walk(slot, [&msg](const MsgListener& listener) { listener(msg); });
}

inline void WalkRecord(Slot& slot, BaseMsg& msg) {
    if (slot.list.entries.size() == 1) {
        WalkOne(slot, msg);
    } else {
        WalkMany(slot, msg);
    }
}

[[gnu::noinline]] void WriteDispatchLine(std::string_view name) {
    LogCtrl::Log(std::string("触发事件: ").append(name));
}

// The line is built only when the log is on.
inline void LogDispatch(std::string_view name) {
    if (LogCtrl::IsLog()) WriteDispatchLine(name);
}

void Observe(std::string_view name, const ValueArray& payload) {
    // Copied so an observer that replaces itself stays alive for this call.
    DispatchObserver observer = TheCentre().observer;
    observer(std::string(name), payload);
}

[[gnu::noinline]] void AnnounceRecord(std::string_view name, const BaseMsg& msg) {
    LogDispatch(name);
    if (TheCentre().observer) Observe(name, msg.args ? msg.args : engine::lua::MakeValueArray());
}

}  // namespace

MessageCenter::Key MessageCenter::Resolve(std::string_view key) {
    return Key(&SlotOf(key));
}

MessageCenter::Slot* MessageCenter::Find(std::string_view key) {
    return TheCentre().keys.Find(key);
}

std::string_view MessageCenter::NameOf(const Key& key) {
    return key.slot_ ? std::string_view(key.slot_->name) : std::string_view();
}

void MessageCenter::Add(std::string_view key, const MsgListener& listener) {
    Slot& slot = SlotOf(key);
    Slot::List& list = slot.list;
    auto same = [&listener](const Slot::Entry& entry) { return entry.live && entry.listener == listener; };
    bool present = std::any_of(list.entries.begin(), list.entries.end(), same) ||
                   std::any_of(list.pending.begin(), list.pending.end(), same);
    if (!present && listener) {
        if (Walked(list)) {
            list.pending.push_back(Slot::Entry{listener, true});
            list.changed = true;
        } else {
            list.entries.push_back(Slot::Entry{listener, true});
        }
    }
    if (LogCtrl::IsLog()) LogCtrl::Log("{0}:{1}", key, LiveCount(list));
}

void MessageCenter::Remove(std::string_view key, const MsgListener& listener) {
    Slot* slot = Find(key);
    if (!slot || !listener) return;
    Slot::List& list = slot->list;
    for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
        if (!it->live || !(it->listener == listener)) continue;
        if (Walked(list)) {
            it->live = false;
            list.needsSweep = true;
            list.changed = true;
        } else {
            list.entries.erase(it);
        }
        return;
    }
    auto waiting = std::find_if(list.pending.begin(), list.pending.end(),
                                [&listener](const Slot::Entry& entry) { return entry.listener == listener; });
    if (waiting != list.pending.end()) list.pending.erase(waiting);
}

void MessageCenter::Clear(std::string_view key) {
    if (Slot* slot = Find(key)) ClearSlot(*slot);
}

void MessageCenter::ClearAll() {
    if (LogCtrl::IsLog()) LogCtrl::Log(">>>>>>>>>>清空所有事件");
    for (const auto& slot : TheCentre().keys.owned) ClearSlot(*slot);
}

namespace {

inline void WalkRecordIfAny(Slot* slot, BaseMsg& msg) {
    if (slot && slot->HasListeners()) WalkRecord(*slot, msg);
}

[[gnu::noinline]] void AnnounceAndWalk(Slot* slot, std::string_view name, BaseMsg& msg) {
    AnnounceRecord(name, msg);
    WalkRecordIfAny(slot, msg);
}

// `name` is called only when the dispatch is logged or observed. Every path
// ends in a tail call, so the common one saves nothing on the stack.
template <class Name>
[[gnu::always_inline]] inline void DispatchRecordTo(Slot* slot, const Name& name, BaseMsg& msg) {
    if (LogCtrl::IsLog() || observerSet) [[unlikely]] {
        AnnounceAndWalk(slot, name(), msg);
        return;
    }
    WalkRecordIfAny(slot, msg);
}

}  // namespace

void MessageCenter::Dispatch(std::string_view key, ValueArray payload) {
    DispatchPayload(Find(key), key, std::move(payload));
}

void MessageCenter::Dispatch(const Key& key, ValueArray payload) {
    DispatchPayload(key.slot_, NameOf(key), std::move(payload));
}

void MessageCenter::Dispatch(std::string_view key, BaseMsg& msg) {
    DispatchRecordTo(
        TheCentre().keys.Find(key), [key] { return key; }, msg);
}

void MessageCenter::Dispatch(const Key& key, BaseMsg& msg) {
    DispatchRecordTo(
        key.slot_, [&key] { return NameOf(key); }, msg);
}

void MessageCenter::DispatchPayload(Slot* slot, std::string_view name, ValueArray payload) {
    LogDispatch(name);
    bool observed = static_cast<bool>(TheCentre().observer);
    if (!observed && !(slot && slot->HasListeners())) return;
    if (!payload) payload = engine::lua::MakeValueArray();
    if (observed) Observe(name, payload);
    if (!slot || !slot->HasListeners()) return;
    // One record, its array put back for each listener: a listener that
    // replaces `args` does so for itself only.
    BaseMsg msg(payload);
    Walk(*slot, [&](const MsgListener& listener) {
        if (msg.args != payload) msg.args = payload;
        listener(msg);
    });
}

void MessageCenter::DispatchValues(Slot* slot, std::string_view name, std::initializer_list<Value> values) {
    Centre& centre = TheCentre();
    if (!centre.observer && !(slot && slot->HasListeners())) {
        LogDispatch(name);
        return;
    }
    ValueArray payload = std::move(centre.spare);
    if (!payload) payload = engine::lua::MakeValueArray();
    payload->assign(values.begin(), values.end());
    DispatchPayload(slot, name, payload);
    // Kept for the next dispatch when no listener kept it.
    if (payload.use_count() == 1 && !centre.spare) {
        payload->clear();
        centre.spare = std::move(payload);
    }
}

void MessageCenter::SetDispatchObserver(DispatchObserver observer) {
    observerSet = static_cast<bool>(observer);
    TheCentre().observer = std::move(observer);
}

}  // namespace game
