/*
 * Collects query parameters and form fields for one request. The two are stored apart: ToString
 * builds the query from the parameter list alone, while files and post fields go into a form
 * shared with whoever calls Form.
 */
#include "sdk/HttpRequestParam.h"

#include <algorithm>

#include "engine/Url.h"

namespace game::Tavrin::Core::Network {

void HttpRequestParam::AddParam(const std::string& param, const std::string& val) {
    // A linear search over a vector keeps the order of first insertion, which a sorted map would
    // lose.
    auto it = std::find_if(m_mapParam.begin(), m_mapParam.end(), [&](const auto& p) { return p.first == param; });
    if (it != m_mapParam.end()) {
        it->second = val;
    } else {
        m_mapParam.emplace_back(param, val);
    }
}

void HttpRequestParam::AddParam(const std::string& param, const std::vector<std::uint8_t>& data,
                                const std::string& fileName, const std::string& mimeType) {
    Form()->AddBinaryData(param, data, fileName, mimeType);
}

void HttpRequestParam::AddPostParam(const std::string& param, const std::string& val) {
    Form()->AddField(param, val);
}

void HttpRequestParam::Clear() {
    m_mapParam.clear();
}

std::string HttpRequestParam::ToString() const {
    std::string out;
    for (const auto& [name, value] : m_mapParam) {
        // Only the first parameter finds the output empty: a=1 and b=2 give "?a=1&b=2", or
        // "&a=1&b=2" without the sign, ready to follow an existing query.
        out += out.empty() && hasParamSign ? "?" : "&";
        out += engine::EscapeUrl(name) + "=" + engine::EscapeUrl(value);
    }
    return out;
}

const std::shared_ptr<engine::WWWForm>& HttpRequestParam::Form() {
    if (!m_form) m_form = std::make_shared<engine::WWWForm>();
    return m_form;
}

}  // namespace game::Tavrin::Core::Network
