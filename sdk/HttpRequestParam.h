#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/WWWForm.h"

namespace game::Tavrin::Core::Network {

/// Result codes of the legacy HTTP layer.
enum class NetMsgResult {
    NotReady = -1,
    NoError = 0,
    NetworkError = 1,
    InternalError = 2,
    MsgTimeOut = 3,
    PingTimeOut = 4
};

/// Query parameters and a form for one legacy request.
class HttpRequestParam {
public:
    /// Whether the query string starts with "?" (else with "&").
    bool hasParamSign = true;

    /// Sets a query parameter; a repeated name replaces its value in place.
    void AddParam(const std::string& param, const std::string& val);
    /// Adds a file field of raw bytes to the form.
    void AddParam(const std::string& param, const std::vector<std::uint8_t>& data, const std::string& fileName,
                  const std::string& mimeType);
    /// Adds a text field to the form.
    void AddPostParam(const std::string& param, const std::string& val);
    /// Empties the query parameters; the form stays.
    void Clear();
    /// The query string, names and values URL-escaped; "" without parameters.
    std::string ToString() const;
    /// The form, created on first use.
    const std::shared_ptr<engine::WWWForm>& Form();

private:
    std::vector<std::pair<std::string, std::string>> m_mapParam;  // in the order added
    std::shared_ptr<engine::WWWForm> m_form;
};

}  // namespace game::Tavrin::Core::Network
