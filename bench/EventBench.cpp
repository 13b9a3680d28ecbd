// One event dispatch to one C++ listener, against a plain std::function call
// with the same record: one key again and again, and the game's 55 keys in
// turn (named by the key constants as C strings whose length is found at run
// time, by strings of their own as a script or a data file holds them, and
// resolved). A call site that names a constant has its length at compile
// time, as the strings do.

#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/SideBySide.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/log/LogCtrl.h"
#include "engine/Log.h"

namespace {

using game::BaseMsg;
using game::MessageCenter;
using game::MsgKey;
using game::MsgListener;

int calls = 0;
void OnEvent(BaseMsg&) {
    ++calls;
}

class Listening {
public:
    explicit Listening(bool log) {
        engine::Debug::SetConsoleEnabled(false);
        game::LogCtrl::SetIsLog(log);
        MessageCenter::ClearAll();
        MessageCenter::Add(MsgKey::UpdateOver, MsgListener(&OnEvent));
    }
    ~Listening() {
        MessageCenter::ClearAll();
        game::LogCtrl::SetIsLog(true);
    }
};

constexpr int kCalls = 1000;

// The baseline loop is one function for every benchmark, so its code and
// alignment are the same in each.
[[gnu::noinline]] void CallFunction(const std::function<void(BaseMsg&)>& fn, BaseMsg& msg) {
    for (int i = 0; i < kCalls; ++i) {
        benchmark::DoNotOptimize(fn);
        fn(msg);
    }
}

template <class Dispatch>
[[gnu::noinline]] void CallDispatch(const Dispatch& dispatch, BaseMsg& msg) {
    for (int i = 0; i < kCalls; ++i) dispatch(msg);
}

// kCalls dispatches and kCalls std::function calls, side by side.
template <class Dispatch>
void Pair(benchmark::State& state, const Dispatch& dispatch) {
    std::function<void(BaseMsg&)> fn = &OnEvent;
    BaseMsg msg;
    bench::SideBySide(
        state, kCalls, "dispatch_ns", "function_ns",
        [&] {
            CallDispatch(dispatch, msg);
            return true;
        },
        [&] {
            CallFunction(fn, msg);
            return true;
        });
}

void BM_Dispatch_MsgKey(benchmark::State& state) {
    Listening listening(false);
    const MessageCenter::Key key = MessageCenter::Resolve(MsgKey::UpdateOver);
    Pair(state, [&key](BaseMsg& msg) { MessageCenter::Dispatch(key, msg); });
}
BENCHMARK(BM_Dispatch_MsgKey);

void BM_Dispatch_StringKey(benchmark::State& state) {
    Listening listening(false);
    const std::string key = MsgKey::UpdateOver;
    Pair(state, [&key](BaseMsg& msg) { MessageCenter::Dispatch(key, msg); });
}
BENCHMARK(BM_Dispatch_StringKey);

void BM_Dispatch_LiteralKey(benchmark::State& state) {
    Listening listening(false);
    Pair(state, [](BaseMsg& msg) { MessageCenter::Dispatch(MsgKey::UpdateOver, msg); });
}
BENCHMARK(BM_Dispatch_LiteralKey);

void BM_Dispatch_NoPayload(benchmark::State& state) {
    Listening listening(false);
    const std::string key = MsgKey::UpdateOver;
    Pair(state, [&key](BaseMsg&) { MessageCenter::Dispatch(key); });
}
BENCHMARK(BM_Dispatch_NoPayload);

void BM_Dispatch_IntPayload(benchmark::State& state) {
    Listening listening(false);
    const std::string key = MsgKey::UpdateOver;
    Pair(state, [&key](BaseMsg&) { MessageCenter::Dispatch(key, 7); });
}
BENCHMARK(BM_Dispatch_IntPayload);

// A listener on each of the game's keys.
class ListeningToAll {
public:
    ListeningToAll() {
        engine::Debug::SetConsoleEnabled(false);
        game::LogCtrl::SetIsLog(false);
        MessageCenter::ClearAll();
        for (const MsgKey::Entry& entry : MsgKey::All()) {
            MessageCenter::Add(entry.value, MsgListener(&OnEvent));
            constants.push_back(entry.value.data());
            copies.emplace_back(entry.value);
            resolved.push_back(MessageCenter::Resolve(entry.value));
        }
    }
    ~ListeningToAll() {
        MessageCenter::ClearAll();
        game::LogCtrl::SetIsLog(true);
    }
    std::vector<const char*> constants;
    std::vector<std::string> copies;
    std::vector<MessageCenter::Key> resolved;
    std::size_t next = 0;
};

// kCalls dispatches, each on the next of `keys`, round and round from
// `next`; the keys and the place in them are kept in registers, so the loop
// costs what the baseline's loop costs and the difference is the dispatch.
template <class Keys>
[[gnu::noinline]] void DispatchInTurn(const Keys& keys, std::size_t& next, BaseMsg& msg) {
    const auto* key = keys.data();
    const std::size_t count = keys.size();
    std::size_t at = next;
    for (int i = 0; i < kCalls; ++i) {
        MessageCenter::Dispatch(key[at], msg);
        if (++at == count) at = 0;
    }
    next = at;
}

template <class Keys>
void PairInTurn(benchmark::State& state, const Keys& keys, std::size_t& next) {
    std::function<void(BaseMsg&)> fn = &OnEvent;
    BaseMsg msg;
    bench::SideBySide(
        state, kCalls, "dispatch_ns", "function_ns",
        [&] {
            DispatchInTurn(keys, next, msg);
            return true;
        },
        [&] {
            CallFunction(fn, msg);
            return true;
        });
}

void BM_Dispatch_GameKeysInTurn_Constant(benchmark::State& state) {
    ListeningToAll listening;
    PairInTurn(state, listening.constants, listening.next);
}
BENCHMARK(BM_Dispatch_GameKeysInTurn_Constant);

void BM_Dispatch_GameKeysInTurn_String(benchmark::State& state) {
    ListeningToAll listening;
    PairInTurn(state, listening.copies, listening.next);
}
BENCHMARK(BM_Dispatch_GameKeysInTurn_String);

void BM_Dispatch_GameKeysInTurn_Resolved(benchmark::State& state) {
    ListeningToAll listening;
    PairInTurn(state, listening.resolved, listening.next);
}
BENCHMARK(BM_Dispatch_GameKeysInTurn_Resolved);

void BM_Dispatch_LogOn(benchmark::State& state) {
    Listening listening(true);
    const std::string key = MsgKey::UpdateOver;
    Pair(state, [&key](BaseMsg& msg) { MessageCenter::Dispatch(key, msg); });
}
BENCHMARK(BM_Dispatch_LogOn);

}  // namespace
