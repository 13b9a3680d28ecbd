#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/MonoBehaviour.h"

namespace game::LuaFramework {

/// The HTTP component on the framework object: blocking and frame-driven GET
/// and POST for scripts and the web API, URL escaping, and each frame the web
/// API's upload pump (HttpProxy::Update). Added by the framework start-up.
class HttpManager : public engine::MonoBehaviour {
public:
    /// Body members in the order given.
    using Fields = std::vector<std::pair<std::string, std::string>>;
    using TextCallBack = std::function<void(const std::string&)>;

    /// The live component; null before the framework starts or once destroyed.
    static HttpManager* instance();

    /// Blocking GET (5 s at most); the body, or nothing on any failure.
    static std::optional<std::string> Get(const std::string& url);
    /// GET carried by the frame loop (5 s at most); `callback` gets the body,
    /// or "" on any failure, once.
    static void Get(const std::string& url, TextCallBack callback);
    /// Blocking POST of `data` as a JSON or form body (see BuildBody); the
    /// reply body, or nothing on any failure (logged).
    static std::optional<std::string> Post(const std::string& url, const Fields& data, const std::string& dataType);
    /// POST carried by the frame loop, the body sent URL-escaped; `callback`
    /// gets the reply body, or "" on any failure (logged), once.
    static void Post(const std::string& url, const Fields& data, TextCallBack callback, const std::string& dataType);

    /// A blank becomes "+", reserved and non-printable bytes "%xx" (lower case).
    static std::string UrlEncode(const std::string& str);
    static std::string UrlDecode(const std::string& str);

    /// `url` with the "rand" cache-buster (local time in 100 ns ticks since year 1).
    static std::string WithCacheBuster(const std::string& url);
    /// A JSON object of strings when `dataType` names json (any case), else a
    /// form body; keys and values are escaped so a value stays one value.
    static std::string BuildBody(const Fields& data, const std::string& dataType, std::string* contentType);

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace game::LuaFramework
