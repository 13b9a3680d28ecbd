#include "core/events/MessageCenter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/log/LogCtrl.h"

namespace game {

// Every key name ever used has a Slot that lives for the whole run, so a
// resolved Key never dangles. A slot's listeners sit in a List, in a flat
// array walked from the last to the first. While a walk runs on a list:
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
    struct List {
        std::vector<Entry> entries;
        std::vector<Entry> pending;
        int walks = 0;
        bool needsSweep = false;
        bool changed = false;  // a walk left work for the last walk's end: sweep, pending
    };

    std::string name;
    List list;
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

// A name of up to 16 bytes is its length and these two words (overlapping
// for a name of 8 to 16 bytes, zero-padded below 8).
struct NameWords {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
};

[[gnu::always_inline]] inline NameWords WordsOf(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    NameWords w;
    if (n >= 8) {
        w.head = Load8(p);
        w.tail = Load8(p + n - 8);
    } else if (n >= 4) {
        w.head = Load4(p) | static_cast<std::uint64_t>(Load4(p + n - 4)) << 32;
    } else if (n > 0) {
        w.head = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
                 static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    return w;
}

// Key names are short: the two words (and, for a long name, its middle)
// mixed by one multiply, instead of a pass over every byte. The table takes
// its index from the top bits, which the multiply mixes best.
[[gnu::always_inline]] inline std::uint64_t HashName(std::string_view name, const NameWords& w) {
    const std::size_t n = name.size();
    std::uint64_t a = w.head;
    if (n > 16) a ^= Load8(name.data() + n / 2 - 4) * 0xff51afd7ed558ccdULL;
    return (a ^ std::rotl(w.tail, 29) ^ n) * 0x9e3779b97f4a7c15ULL;
}

// Every key's slot by name: open addressing on the name's hash, kept at most
// half full. A cell holds the words of its name, so finding a known key of up
// to 16 bytes reads one cell and nothing else; a longer name is compared with
// its slot's. The slots themselves live in `owned`.
class KeyTable {
public:
    KeyTable() : cells_(kFirstSize), mask_(kFirstSize - 1), shift_(64 - std::countr_zero(kFirstSize)) {}

    [[gnu::always_inline]] Slot* Find(std::string_view name) const {
        const NameWords words = WordsOf(name);
        const std::uint64_t hash = HashName(name, words);
        const std::size_t at = static_cast<std::size_t>(hash >> shift_);
        const Cell& cell = cells_[at];
        if (cell.Is(hash, name, words)) [[likely]]
            return cell.slot;
        return FindFrom(at, hash, name, words);
    }
    Slot& Add(std::string_view name) {
        if (2 * (owned.size() + 1) > cells_.size()) Grow();
        auto slot = std::make_unique<Slot>();
        slot->name = std::string(name);
        Place(slot.get());
        owned.push_back(std::move(slot));
        return *owned.back();
    }

    std::vector<std::unique_ptr<Slot>> owned;

private:
    static constexpr std::size_t kFirstSize = 128;
    struct Cell {
        std::uint64_t hash = 0;
        Slot* slot = nullptr;
        NameWords words;
        std::size_t size = 0;

        bool Is(std::uint64_t h, std::string_view name, const NameWords& w) const {
            if (!slot || hash != h || size != name.size()) return false;
            if (size <= 16) return words.head == w.head && words.tail == w.tail;
            return std::string_view(slot->name) == name;
        }
    };
    [[gnu::noinline]] Slot* FindFrom(std::size_t i, std::uint64_t hash, std::string_view name,
                                     const NameWords& words) const {
        for (;; i = (i + 1) & mask_) {
            const Cell& cell = cells_[i];
            if (!cell.slot) return nullptr;
            if (cell.Is(hash, name, words)) return cell.slot;
        }
    }
    void Place(Slot* slot) {
        const std::string_view name = slot->name;
        const NameWords words = WordsOf(name);
        const std::uint64_t hash = HashName(name, words);
        std::size_t i = static_cast<std::size_t>(hash >> shift_);
        while (cells_[i].slot) i = (i + 1) & mask_;
        cells_[i] = Cell{hash, slot, words, name.size()};
    }
    void Grow() {
        cells_.assign(cells_.size() * 2, Cell{});
        mask_ = cells_.size() - 1;
        --shift_;
        for (const auto& slot : owned) Place(slot.get());
    }
    std::vector<Cell> cells_;
    std::size_t mask_;
    int shift_;  // 64 - log2(cells)
};

struct Centre {
    KeyTable keys;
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

void ClearSlot(Slot& slot) {
    if (slot.list.walks > 0) {
        // Moving the vectors keeps their buffers, which the walks are reading.
        slot.retired.push_back(std::make_unique<Slot::List>(std::move(slot.list)));
    }
    slot.list = Slot::List{};
}

// A walk knows its list by the array it reads: while any walk runs on a
// list its array neither moves nor is freed, so a current list with another
// array means the walk's list was retired.
class WalkScope {
public:
    WalkScope(Slot& slot, const Slot::Entry* entries) : slot_(slot), entries_(entries) { ++slot.list.walks; }
    ~WalkScope() {
        if (slot_.list.entries.data() != entries_) {
            LeaveRetired(slot_, entries_);
        } else if (--slot_.list.walks == 0 && slot_.list.changed) {
            Finish(slot_.list);
        }
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    [[gnu::noinline]] static void Finish(Slot::List& list) {
        list.changed = false;
        Settle(list);
    }
    // The walk's list was retired under it: the last walk on it frees it.
    [[gnu::noinline]] static void LeaveRetired(Slot& slot, const Slot::Entry* entries) {
        auto it = std::find_if(slot.retired.begin(), slot.retired.end(),
                               [entries](const std::unique_ptr<Slot::List>& l) { return l->entries.data() == entries; });
        if (it != slot.retired.end() && --(*it)->walks == 0) slot.retired.erase(it);
    }

    Slot& slot_;
    const Slot::Entry* entries_;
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
[[gnu::noinline]] void WalkOne(Slot& slot, BaseMsg& msg) {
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
        if (list.walks > 0) {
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
        if (list.walks > 0) {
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
    DispatchRecordTo(Find(key), [key] { return key; }, msg);
}

void MessageCenter::Dispatch(const Key& key, BaseMsg& msg) {
    DispatchRecordTo(key.slot_, [&key] { return NameOf(key); }, msg);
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
