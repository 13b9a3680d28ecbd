/*
 * Turns a bag entry into its three-number text and back.
 */
#include "core/record/PropInfo.h"

#include <stdexcept>

#include "core/record/RecordHelpers_private.h"
#include "core/util/NumberText_private.h"

namespace game {

PropInfo::PropInfo(std::string_view text) {
    const std::vector<std::string_view> parts = detail::SplitAt(text, '_');
    std::optional<int> values[3];
    // A wrong number of pieces leaves the values empty, so the check below catches both a bad
    // shape and a bad number. "5_2_0" gives ID 5, Count 2, Time 0.
    if (parts.size() == 3)
        for (std::size_t i = 0; i < 3; ++i) values[i] = detail::ParseNumber<int>(parts[i]);
    if (!values[0] || !values[1] || !values[2])
        throw std::invalid_argument("PropInfo: \"" + std::string(text) + "\" is not three integers joined by '_'");
    ID = *values[0];
    Count = *values[1];
    Time = *values[2];
}

std::string PropInfo::toString() const {
    return std::to_string(ID) + "_" + std::to_string(Count) + "_" + std::to_string(Time);
}

// ID stays, so the entry still names its item.
void PropInfo::Clear() {
    Count = 0;
    Time = 0;
}

}  // namespace game
