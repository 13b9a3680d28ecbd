// One event dispatch to one C++ listener, against a plain std::function call
// with the same record.

#include <functional>
#include <string>

#include <benchmark/benchmark.h>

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

void BM_StdFunction(benchmark::State& state) {
    std::function<void(BaseMsg&)> fn = &OnEvent;
    BaseMsg msg;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fn);
        fn(msg);
    }
}
BENCHMARK(BM_StdFunction);

void BM_Dispatch_MsgKey(benchmark::State& state) {
    Listening listening(false);
    const MessageCenter::Key key = MessageCenter::Resolve(MsgKey::UpdateOver);
    BaseMsg msg;
    for (auto _ : state) MessageCenter::Dispatch(key, msg);
}
BENCHMARK(BM_Dispatch_MsgKey);

void BM_Dispatch_StringKey(benchmark::State& state) {
    Listening listening(false);
    const std::string key = MsgKey::UpdateOver;
    BaseMsg msg;
    for (auto _ : state) MessageCenter::Dispatch(key, msg);
}
BENCHMARK(BM_Dispatch_StringKey);

void BM_Dispatch_NoPayload(benchmark::State& state) {
    Listening listening(false);
    const std::string key = MsgKey::UpdateOver;
    for (auto _ : state) MessageCenter::Dispatch(key);
}
BENCHMARK(BM_Dispatch_NoPayload);

void BM_Dispatch_IntPayload(benchmark::State& state) {
    Listening listening(false);
    const std::string key = MsgKey::UpdateOver;
    for (auto _ : state) MessageCenter::Dispatch(key, 7);
}
BENCHMARK(BM_Dispatch_IntPayload);

void BM_Dispatch_LiteralKey(benchmark::State& state) {
    Listening listening(false);
    BaseMsg msg;
    for (auto _ : state) MessageCenter::Dispatch(MsgKey::UpdateOver, msg);
}
BENCHMARK(BM_Dispatch_LiteralKey);

void BM_Dispatch_LogOn(benchmark::State& state) {
    Listening listening(true);
    const std::string key = MsgKey::UpdateOver;
    BaseMsg msg;
    for (auto _ : state) MessageCenter::Dispatch(key, msg);
}
BENCHMARK(BM_Dispatch_LogOn);

}  // namespace
