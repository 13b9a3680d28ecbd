/*
 * Keeps a process-wide table from type name to type-erased makers, each stored with the base and
 * argument types it was registered for. The header's templates supply those types and cast the
 * std::any back, so a match on both is what makes the cast valid.
 */
#include "core/platform/Factory.h"

#include <map>
#include <mutex>

#include "core/platform/Debuger.h"

namespace game::SDK::Scripts::Utils {
namespace {

struct Entry {
    std::type_index base;
    std::type_index args;
    std::any make;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::vector<Entry>, std::less<>> types;
};

Registry& Types() {
    static Registry registry;
    return registry;
}

}  // namespace

void Factory::Add(const std::string& name, std::type_index base, std::type_index args, std::any make) {
    Registry& r = Types();
    std::lock_guard lock(r.mutex);
    auto& entries = r.types[name];
    for (Entry& e : entries) {
        // Same name, base and arguments: the later registration replaces the earlier one, so a
        // combination has at most one maker.
        if (e.base == base && e.args == args) {
            e.make = std::move(make);
            return;
        }
    }
    entries.push_back(Entry{base, args, std::move(make)});
}

Factory::Found Factory::Find(const std::string& name, std::type_index base, std::type_index args, std::any& make) {
    Registry& r = Types();
    std::lock_guard lock(r.mutex);
    const auto it = r.types.find(name);
    if (it == r.types.end()) return Found::Unknown;
    // Remembers the nearest miss: once an entry has the right base but other arguments, later
    // entries of another base do not change the answer back.
    Found found = Found::OtherBase;
    for (const Entry& e : it->second) {
        if (e.base != base) continue;
        if (e.args != args) {
            found = Found::OtherArguments;
            continue;
        }
        // Copied out under the lock and called after its release, so a maker may use the factory
        // itself without blocking on the mutex.
        make = e.make;
        return Found::Match;
    }
    return found;
}

void Factory::Clear() {
    Registry& r = Types();
    std::lock_guard lock(r.mutex);
    r.types.clear();
}

void Factory::LogError(const std::string& message) {
    Debuger::LogError(message);
}

std::string Factory::Describe(Found found, const std::string& name) {
    switch (found) {
        case Found::Unknown:
            return "no type of that name is registered";
        case Found::OtherBase:
            return name + " is not of the requested type";
        case Found::OtherArguments:
            return "no constructor of " + name + " takes these arguments";
        case Found::Match:
            break;
    }
    return {};
}

}  // namespace game::SDK::Scripts::Utils
