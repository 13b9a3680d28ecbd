/*
 * Sends each message through Debug::Write, which serves the live captures first, then the console,
 * then the listeners. One process-wide state behind one mutex holds the capture list, the console
 * switch, the listeners and the queue. Listeners run with that mutex released and on a copy of the
 * list, so they may log or change the list themselves. A message from a thread other than the
 * recorded main one waits in a bounded queue until a hook in the player's early update drains it.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <thread>

#include "engine/Player.h"

namespace engine {
namespace {

// Messages from other threads waiting for the main thread, at most this many.
constexpr std::size_t kMaxQueuedMessages = 1000;

struct QueuedMessage {
    std::string message;
    LogType type;
};

// `mutex` guards all the other fields. The capture pointers are not owned: a LogCapture enters
// itself when built and leaves in its destructor.
struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    bool console = true;
    std::vector<LogListener> listeners;
    std::thread::id mainThread;
    std::deque<QueuedMessage> queued;
    bool drainHooked = false;
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

// Set while listeners run on this thread: what they log reaches no listener.
thread_local bool delivering = false;

void Deliver(const std::vector<LogListener>& listeners, const std::string& message, LogType type) {
    delivering = true;
    static const std::string noStackTrace;
    for (const LogListener& listener : listeners) {
        try {
            listener(message, noStackTrace, type);
        } catch (...) {
            // A failing listener must not fail the code that logged.
        }
    }
    // Reached even when a listener throws, because the loop swallows the exception; left set, the
    // flag would cut this thread off from the listeners for good.
    delivering = false;
}

void DrainQueued() {
    LogState& state = State();
    std::deque<QueuedMessage> queued;
    std::vector<LogListener> listeners;
    {
        std::lock_guard lock(state.mutex);
        // Taking the whole queue at once keeps the lock short. Messages queued by other threads
        // during the delivery wait for the next drain.
        queued.swap(state.queued);
        listeners = state.listeners;
    }
    for (const QueuedMessage& m : queued) Deliver(listeners, m.message, m.type);
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log:
            return "info";
        case LogType::Warning:
            return "warning";
        case LogType::Error:
            return "error";
        case LogType::Exception:
            return "exception";
        case LogType::Assert:
            return "assert";
    }
    return "info";
}

void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}
void Debug::LogException(std::string_view message) {
    Write(LogType::Exception, message);
}
void Debug::LogException(const std::exception& e) {
    Write(LogType::Exception, e.what());
}
void Debug::LogAssertion(std::string_view message) {
    Write(LogType::Assert, message);
}

void Debug::AddLogListener(LogListener listener) {
    if (!listener) return;
    LogState& state = State();
    bool hook = false;
    {
        std::lock_guard lock(state.mutex);
        // Recorded whenever the list goes from empty to filled, so removing the last listener and
        // adding one from another thread moves delivery to that thread.
        if (state.listeners.empty()) state.mainThread = std::this_thread::get_id();
        if (std::find(state.listeners.begin(), state.listeners.end(), listener) == state.listeners.end())
            state.listeners.push_back(std::move(listener));
        // `drainHooked` is never reset, so the hook is added once however often listeners come and
        // go.
        hook = !state.drainHooked;
        state.drainHooked = true;
    }
    // Done after the lock is released: a log call made inside AddHook would otherwise lock the
    // same non-recursive mutex twice.
    if (hook) Player::AddHook(Player::Phase::EarlyUpdate, [] { DrainQueued(); });
}

// A delivery already under way works on its own copy of the list, so a listener removed meanwhile
// may still be called once more.
void Debug::RemoveLogListener(const LogListener& listener) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.listeners, listener);
    // With nobody left to hear them, waiting messages are dropped rather than handed to a listener
    // added later.
    if (state.listeners.empty()) state.queued.clear();
}

// Steps back over UTF-8 continuation bytes until the cut falls on the start of a character. With
// `max` 4, "abcé" (5 bytes) would be cut inside the é, so the cut moves to 3 and gives "abc...(2
// more bytes)".
std::string Debug::Clip(std::string_view outside, std::size_t max) {
    if (outside.size() <= max) return std::string(outside);
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(outside[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return std::string(outside.substr(0, cut)) + "...(" + std::to_string(outside.size() - cut) + " more bytes)";
}

void Debug::Write(LogType type, std::string_view message) {
    LogState& state = State();
    std::vector<LogListener> listeners;
    {
        std::lock_guard lock(state.mutex);
        // Holding the state lock keeps a capture from being destroyed in mid-loop, as its
        // destructor needs the same lock. Add then takes the capture's own mutex, so the order is
        // state first, capture second; code that holds a capture's mutex must not log.
        for (LogCapture* capture : state.captures) capture->Add(type, message);
        if (state.console) {
            if (type == LogType::Log) {
                // The explicit length is needed because a string_view need not end in a zero byte.
                std::fprintf(stdout, "%.*s\n", static_cast<int>(message.size()), message.data());
                std::fflush(stdout);
            } else {
                std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()),
                             message.data());
            }
        }
        if (state.listeners.empty() || delivering) return;
        if (std::this_thread::get_id() != state.mainThread) {
            // A full queue loses its oldest message: the 1001st pushes out the first.
            if (state.queued.size() >= kMaxQueuedMessages) state.queued.pop_front();
            state.queued.push_back({std::string(message), type});
            return;
        }
        listeners = state.listeners;
    }
    Deliver(listeners, std::string(message), type);
}

void Debug::SetConsoleEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
}

bool Debug::ConsoleEnabled() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.console;
}

LogCapture::LogCapture(bool echo) : echo_(echo) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    previousConsole_ = state.console;
    if (!echo_) state.console = false;
    state.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
    // Puts back the setting found at construction, so nested captures must end in reverse order,
    // and a SetConsoleEnabled call made in between is undone here.
    state.console = previousConsole_;
}

void LogCapture::Add(LogType type, std::string_view message) {
    std::lock_guard lock(mutex_);
    entries_.push_back({type, std::string(message)});
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogType type, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.type == type && e.message.find(text) != std::string::npos; });
}

std::size_t LogCapture::Count(LogType type) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.type == type; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
