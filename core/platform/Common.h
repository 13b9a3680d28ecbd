#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace game::SDK::Scripts::Utils {

/// The SDK's guarded call and the queue through which other threads hand
/// work to the main thread.
class Common {
public:
    using SafeFunc = std::function<void()>;
    using ThreadFunc = std::function<void()>;

    /// Runs `f`; if it fails, runs `fError` when given (a failure of fError
    /// reaches the caller). Nothing for a missing `f`; nothing is logged.
    static void SafeCall(const SafeFunc& f, const SafeFunc& fError = nullptr);

    /// Queues `f` for the main thread. Safe from any thread.
    static void ChildThreadCall(ThreadFunc f);
    /// Main thread, once per frame: runs at most 5 queued calls, oldest first
    /// (an empty entry uses a slot). The lock is not held while a call runs,
    /// so a call may queue or drain further calls; a call queued meanwhile
    /// runs in this drain while slots are left. A failing call ends the drain
    /// and its exception reaches the caller; the rest stays queued.
    static void SendMessageByMainThread();
    /// Calls waiting in the queue.
    static std::size_t PendingCount();
    /// Tests: drops every queued call.
    static void ClearQueue();

    /// Milliseconds on the local clock since the class's first use.
    static int Tick();
    /// Debugging aid: the calling function's name + "------>>" + con.
    /// (clang 14 with libstdc++ lacks std::source_location; the builtin works on both compilers.)
    static std::string GetFunctionName(std::string_view con, const char* caller = __builtin_FUNCTION());

    static constexpr int kMaxCallsPerDrain = 5;
};

}  // namespace game::SDK::Scripts::Utils
