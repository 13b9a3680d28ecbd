#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Random.h"

namespace game {

/// Generic sequence operations. A "missing sequence" is a null pointer; the
/// reference forms take a sequence that exists.
class LinqUtils {
public:
    template <class Seq>
    using Element = std::remove_cvref_t<std::ranges::range_reference_t<const Seq&>>;

    /// Runs `action` on each element of a copy of the sequence, so the action
    /// may change the source; returns the source. For a sequence of key-value
    /// pairs the action may also take (key, value).
    template <class Seq, class Action>
    static Seq& ForEachY(Seq& sequence, Action action) {
        const std::vector<Element<Seq>> copy(std::ranges::begin(sequence), std::ranges::end(sequence));
        for (const auto& item : copy) Call(action, item);
        return sequence;
    }
    /// A missing sequence is returned as it is without calling the action.
    template <class Seq, class Action>
    static Seq* ForEachY(Seq* sequence, Action action) {
        if (sequence) ForEachY(*sequence, std::move(action));
        return sequence;
    }

    /// True for an element that is null (a null pointer, an empty handle, a
    /// destroyed engine object); false for kinds that cannot be null.
    template <class T>
    static bool IsNull(const T& item) {
        if constexpr (requires { item == nullptr; })
            return item == nullptr;
        else
            return false;
    }
    /// The elements that are not null, filtered lazily (the sequence must outlive the view).
    template <class Seq>
    static auto WhereNotNull(Seq& sequence) {
        return std::views::all(sequence) | std::views::filter([](const auto& item) { return !IsNull(item); });
    }
    /// Every element is null; true for an empty sequence.
    template <class Seq>
    static bool AllNull(const Seq& sequence) {
        return std::ranges::all_of(sequence, [](const auto& item) { return IsNull(item); });
    }

    /// A copy shuffled from the engine's shared random source so that every
    /// element leaves its place: for i from the last down to 0, swap i with
    /// Random.Range(0, i).
    template <class Seq>
    static std::vector<Element<Seq>> SortRandom(const Seq& sequence) {
        std::vector<Element<Seq>> list(std::ranges::begin(sequence), std::ranges::end(sequence));
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
            const int j = engine::Random::Range(0, i);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
        return list;
    }
    /// None for a missing sequence.
    template <class Seq>
    static std::optional<std::vector<Element<Seq>>> SortRandom(const Seq* sequence) {
        if (!sequence) return std::nullopt;
        return SortRandom(*sequence);
    }

    /// SortRandom, then `action` on each element in the new order; returns that list.
    template <class Seq, class Action>
    static std::vector<Element<Seq>> ForEachRandom(const Seq& sequence, Action action) {
        std::vector<Element<Seq>> list = SortRandom(sequence);
        for (const auto& item : list) action(item);
        return list;
    }
    template <class Seq, class Action>
    static std::optional<std::vector<Element<Seq>>> ForEachRandom(const Seq* sequence, Action action) {
        if (!sequence) return std::nullopt;
        return ForEachRandom(*sequence, std::move(action));
    }

    /// The elements ordered by a random key each, from a fresh clock-seeded generator.
    template <class Seq>
    static std::vector<Element<Seq>> Randomize(const Seq& sequence) {
        std::mt19937 generator(ClockSeed());
        std::vector<std::pair<std::uint32_t, Element<Seq>>> keyed;
        for (const auto& item : sequence) keyed.emplace_back(static_cast<std::uint32_t>(generator()), item);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Element<Seq>> out;
        out.reserve(keyed.size());
        for (auto& [key, item] : keyed) out.push_back(std::move(item));
        return out;
    }

    /// One element at random (uniform over positions) from a fresh generator
    /// seeded with the low 32 bits of the clock's tick count; none when empty.
    template <class Seq>
    static std::optional<Element<Seq>> NextRandom(const Seq& sequence) {
        const auto count = static_cast<std::size_t>(std::ranges::distance(sequence));
        if (count == 0) return std::nullopt;
        std::mt19937 generator(ClockSeed());
        std::uniform_int_distribution<std::size_t> pick(0, count - 1);
        return *std::ranges::next(std::ranges::begin(sequence), static_cast<std::ptrdiff_t>(pick(generator)));
    }

    /// A single-pass sequence that yields the source's elements in random
    /// order (NextRandom of what is left each step). The source is copied when
    /// enumeration begins and must live until then; beginning a second time
    /// throws std::logic_error.
    template <class Seq>
    class RandomSelection {
    public:
        using Value = Element<Seq>;
        class iterator {
        public:
            using value_type = Value;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            explicit iterator(std::vector<Value>* left) : left_(left) { Step(); }
            const Value& operator*() const { return *current_; }
            iterator& operator++() {
                Step();
                return *this;
            }
            void operator++(int) { Step(); }
            bool operator==(std::default_sentinel_t) const { return !current_; }

        private:
            void Step() {
                current_.reset();
                if (!left_ || left_->empty()) return;
                current_ = NextRandom(*left_);
                left_->erase(std::find(left_->begin(), left_->end(), *current_));
            }
            std::vector<Value>* left_ = nullptr;
            std::optional<Value> current_;
        };

        explicit RandomSelection(const Seq& source) : source_(&source) {}
        iterator begin() {
            if (started_) throw std::logic_error("SelectRandom: the enumeration cannot be restarted");
            started_ = true;
            left_.assign(std::ranges::begin(*source_), std::ranges::end(*source_));
            return iterator(&left_);
        }
        std::default_sentinel_t end() const { return {}; }

    private:
        const Seq* source_;
        std::vector<Value> left_;
        bool started_ = false;
    };
    template <class Seq>
    static RandomSelection<Seq> SelectRandom(const Seq& sequence) {
        return RandomSelection<Seq>(sequence);
    }

    /// The element at index when 0 <= index < count, else ifnull.
    template <class Seq, class T>
    static Element<Seq> TryGetElement(const Seq& sequence, int index, const T& ifnull) {
        if (index < 0 || static_cast<std::size_t>(index) >= static_cast<std::size_t>(std::ranges::distance(sequence)))
            return ifnull;
        return *std::ranges::next(std::ranges::begin(sequence), index);
    }
    template <class List, class T>
    static Element<List> ElementAtOrDefault(const List& list, int index, const T& defaultValue) {
        return TryGetElement(list, index, defaultValue);
    }
    /// Appends the item and returns it (the copy in the list).
    template <class List, class T>
    static auto& Addd(List& list, T&& item) {
        list.push_back(std::forward<T>(item));
        return list.back();
    }

private:
    template <class Action, class Item>
    static void Call(Action& action, const Item& item) {
        if constexpr (std::is_invocable_v<Action&, const Item&>) {
            action(item);
        } else {
            action(item.first, item.second);
        }
    }
    static std::uint32_t ClockSeed() {
        const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) & 0xffffffffu);
    }
};

}  // namespace game
