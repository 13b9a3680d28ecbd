#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Fills a query pattern ("a={0}&b={1}") with values, each URL-escaped, so
/// a value can never add a parameter of its own.
class QueryFormat {
public:
    /// `pattern` with every "{i}" replaced by the escaped `values[i]`; a
    /// place without a value stays empty.
    static std::string Fill(std::string_view pattern, const std::vector<std::string>& values);
};

}  // namespace game
