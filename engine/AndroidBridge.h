#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

/// Stand-in for the Android application's native layer. Calls into it are
/// recorded; answers and callbacks are whatever tests (or a desktop layer)
/// set or queue. Callbacks reach scene objects by name on the main thread,
/// as the native layer's message sending would: see DeliverMessage and
/// PostMessage.
class AndroidBridge {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };
    using Answer = std::function<std::string(const std::vector<std::string>& args)>;

    /// Records a call and returns the next queued answer of its method, else
    /// the answer set for it (empty text when none).
    static std::string Invoke(const std::string& method, std::vector<std::string> args);
    static void SetAnswer(const std::string& method, Answer answer);
    /// Queues one answer of `method`, used by its next call.
    static void QueueAnswer(const std::string& method, std::string answer);
    static const std::vector<Call>& Calls();
    static void ClearCalls();
    static void Reset();

    /// Delivers `message` to every component of the active object `objectName`
    /// that receives native messages. Returns false when nothing took it.
    static bool DeliverMessage(const std::string& objectName, const std::string& method, const std::string& message);
    /// Queues a message from any thread; the next frame delivers it on the
    /// main thread (before any behaviour runs), as DeliverMessage does.
    static void PostMessage(std::string objectName, std::string method, std::string message);
    /// Delivers every posted message (the frame loop calls this).
    static void DeliverPosted();
};

/// Implemented by components that take messages from the native layer.
class NativeMessageReceiver {
public:
    virtual ~NativeMessageReceiver() = default;
    virtual void OnNativeMessage(const std::string& method, const std::string& message) = 0;
};

}  // namespace engine
