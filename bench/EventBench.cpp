// One event dispatch to one C++ listener, against a plain std::function call
// with the same record.

#include <functional>
#include <string>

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

void BM_Dispatch_LogOn(benchmark::State& state) {
    Listening listening(true);
    const std::string key = MsgKey::UpdateOver;
    Pair(state, [&key](BaseMsg& msg) { MessageCenter::Dispatch(key, msg); });
}
BENCHMARK(BM_Dispatch_LogOn);

}  // namespace
