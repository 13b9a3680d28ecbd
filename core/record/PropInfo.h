#pragma once

#include <string>
#include <string_view>

namespace game {

/// One entry of the item bag; JSON keys "ID", "Count", "Time".
class PropInfo {
public:
    PropInfo() = default;
    explicit PropInfo(int id) : ID(id) {}
    PropInfo(int id, int count) : ID(id), Count(count) {}
    /// From "id_count_time"; throws std::invalid_argument unless the text is
    /// exactly three integers joined by '_'.
    explicit PropInfo(std::string_view text);

    /// "id_count_time".
    std::string toString() const;
    /// Count and time back to 0.
    void Clear();

    int ID = 0;
    /// How many the player holds.
    int Count = 0;
    /// Kept for the scripts; stored and written, never read here.
    int Time = 0;

    /// The JSON field list (core/util/JsonRecord.h).
    template <class Self, class V>
    static void JsonFields(Self& r, V& v) {
        v("ID", r.ID);
        v("Count", r.Count);
        v("Time", r.Time);
    }
};

}  // namespace game
