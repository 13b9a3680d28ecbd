#pragma once

#include <atomic>
#include <mutex>

namespace game {

/// A plain single instance, created on first use under a lock and kept for
/// the whole run. Derive as `class Foo : public Singleton<Foo>`; T needs a
/// public parameterless constructor.
template <class T>
class Singleton {
public:
    /// The instance, created on first use from any thread. Never null.
    static T& Ins() {
        if (T* existing = instance.load(std::memory_order_acquire)) return *existing;
        std::lock_guard lock(locker);
        T* current = instance.load(std::memory_order_relaxed);
        if (!current) {
            // A throwing constructor leaves the instance unset and releases the lock.
            current = new T();
            instance.store(current, std::memory_order_release);
        }
        return *current;
    }

    /// Tests only: deletes the instance so the next Ins makes a fresh one.
    /// No reference to the old instance may be in use.
    static void ResetInstance() {
        std::lock_guard lock(locker);
        delete instance.exchange(nullptr, std::memory_order_acq_rel);
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    // Deliberately never deleted at exit: managers may still be reached while
    // other statics are being torn down.
    inline static std::atomic<T*> instance{nullptr};
    inline static std::mutex locker;
};

}  // namespace game
