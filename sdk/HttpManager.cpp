/*
 * Sends GET and POST requests in a blocking and a callback form over the engine's web requests.
 * WithCacheBuster first gives the URL a rand parameter, and BuildBody turns POST fields into a
 * JSON or form body. The blocking calls go through Exchange, which returns nothing on failure; the
 * callback ones go through SendAsync, which reports a failure as an empty string. Both paths strip
 * a leading byte-order mark from the reply. Update also drives HttpProxy once per frame.
 */
#include "sdk/HttpManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "core/log/LogCtrl.h"
#include "engine/Object.h"
#include "engine/WebRequest.h"
#include "sdk/HttpProxy.h"

namespace game::LuaFramework {
namespace {

engine::Ref<HttpManager> live;

constexpr int kBlockingTimeOutSeconds = 5;
constexpr int kAsyncGetTimeOutSeconds = 5;

// Space is absent from the set because Escape handles it before asking.
bool Reserved(unsigned char c) {
    static const std::string reserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    return reserved.find(static_cast<char>(c)) != std::string::npos;
}

// Works byte by byte with lower-case hex: with "+" as the blank, "a b&" becomes "a+b%26", and a
// two-byte UTF-8 character becomes two escapes such as "%c3%a9".
std::string Escape(const std::string& str, const char* blank) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(str.size());
    for (const char ch : str) {
        // Unsigned, so that bytes above 0x7F give hex table indexes from 0 to 15 and not negative
        // ones.
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out += blank;
        } else if (c < 0x20 || c > 0x7E || Reserved(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string WithoutBom(std::string text) {
    // Searching backwards from position 0 can match only at the start, so the same bytes further
    // on are kept.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

bool IsWebUrl(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// One blocking exchange through the engine's web request (libcurl opened on
// first use); nothing on a transport failure or an HTTP error status.
std::optional<std::string> Exchange(const std::string& url, const std::string* body, const std::string& contentType,
                                    std::string* error) {
    if (!IsWebUrl(url)) {
        if (error) *error = "not an http(s) address: " + url;
        return std::nullopt;
    }
    // A null body selects GET; a body that is present but empty is still a POST.
    auto request = body ? engine::WebRequest::Post(url, *body, contentType) : engine::WebRequest::Get(url);
    // Blanks the Expect header, which libcurl may otherwise add to a larger POST and then wait for
    // a 100 Continue reply.
    request->SetRequestHeader("Expect", "");
    request->SetTimeout(kBlockingTimeOutSeconds);
    request->SendAndWait();
    if (request->result() != engine::WebRequest::Result::Success) {
        if (error) *error = request->error();
        return std::nullopt;
    }
    return WithoutBom(request->text());
}

void SendAsync(const std::shared_ptr<engine::WebRequest>& request, HttpManager::TextCallBack callback,
               bool logFailure) {
    request->Send([callback = std::move(callback), logFailure](engine::WebRequest& done) {
        const bool ok = done.result() == engine::WebRequest::Result::Success;
        if (!ok && logFailure) LogCtrl::LogError("Http POST Fail: " + done.error());
        // The callback runs on failure too, and cannot tell a failed request from an empty reply.
        if (callback) callback(ok ? WithoutBom(done.text()) : std::string());
    });
}

}  // namespace

HttpManager* HttpManager::instance() {
    return live.Get();
}

void HttpManager::Awake() {
    // The latest instance to wake takes the slot.
    live = this;
}

void HttpManager::Update() {
    HttpProxy::Instance().Update();
}

std::optional<std::string> HttpManager::Get(const std::string& url) {
    // Passes no error slot, so a failure shows only as the missing value and is not logged here.
    return Exchange(WithCacheBuster(url), nullptr, "", nullptr);
}

void HttpManager::Get(const std::string& url, TextCallBack callback) {
    auto request = engine::WebRequest::Get(WithCacheBuster(url));
    request->SetTimeout(kAsyncGetTimeOutSeconds);
    SendAsync(request, std::move(callback), false);
}

std::optional<std::string> HttpManager::Post(const std::string& url, const Fields& data, const std::string& dataType) {
    std::string contentType;
    const std::string body = BuildBody(data, dataType, &contentType);
    // Filled by Exchange when it returns nothing, and used for the log line below.
    std::string error;
    auto reply = Exchange(WithCacheBuster(url), &body, contentType, &error);
    if (!reply) LogCtrl::LogError("Http POST Fail: " + error);
    return reply;
}

void HttpManager::Post(const std::string& url, const Fields& data, TextCallBack callback, const std::string& dataType) {
    std::string contentType;
    const std::string body = Escape(BuildBody(data, dataType, &contentType), "%20");
    SendAsync(engine::WebRequest::Post(WithCacheBuster(url), body, contentType), std::move(callback), true);
}

std::string HttpManager::UrlEncode(const std::string& str) {
    return Escape(str, "+");
}

std::string HttpManager::UrlDecode(const std::string& str) {
    std::string out;
    out.reserve(str.size());
    for (size_t i = 0; i < str.size(); ++i) {
        if (str[i] == '+') {
            // Reverses UrlEncode: "a+b%26" becomes "a b&". A percent sign without two hex digits
            // after it, as in "%zz" or a final "%4", is copied unchanged.
            out += ' ';
        } else if (str[i] == '%' && i + 2 < str.size() && std::isxdigit(static_cast<unsigned char>(str[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(str[i + 2]))) {
            // Both digits were checked above, so stoi cannot throw here.
            out += static_cast<char>(std::stoi(str.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's own step moves past the last of them.
            i += 2;
        } else {
            out += str[i];
        }
    }
    return out;
}

std::string HttpManager::WithCacheBuster(const std::string& url) {
    // 100 ns ticks from 0001-01-01 to 1970-01-01, then the local offset.
    constexpr long long kTicksAtUnixEpoch = 621355968000000000LL;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Nanoseconds divided by 100 give ticks, and the offset in seconds is multiplied by
    // 10,000,000: at UTC+1, 3600 seconds add 36,000,000,000 ticks.
    long long ticks = kTicksAtUnixEpoch +
                      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100 +
                      static_cast<long long>(local.tm_gmtoff) * 10'000'000LL;
    // Two calls in a row never share a value.
    static std::mutex mutex;
    static long long last = 0;
    {
        std::lock_guard guard(mutex);
        // If the clock stands still or steps back, the value moves one past the last: with last at
        // 100, a reading of 100 or 90 gives 101. The lock makes the comparison and the store one
        // step across threads.
        ticks = std::max(ticks, last + 1);
        last = ticks;
    }
    return url + (url.find('?') != std::string::npos ? "&rand=" : "?rand=") + std::to_string(ticks);
}

std::string HttpManager::BuildBody(const Fields& data, const std::string& dataType, std::string* contentType) {
    std::string lower = dataType;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // A dataType containing "json" in whatever case, such as "application/JSON", selects JSON;
    // other values select the form encoding.
    const bool json = lower.find("json") != std::string::npos;
    if (contentType)
        *contentType = json ? "application/json;charset=utf-8" : "application/x-www-form-urlencoded;charset=utf-8";
    std::string body;
    for (const auto& [key, value] : data) {
        // The body is empty just before the first pair, so separators fall between pairs and not
        // at the ends.
        if (!body.empty()) body += json ? "," : "&";
        if (json) {
            const auto text = [](const std::string& s) {
                // The replace handler swaps invalid UTF-8 for the replacement character, where the
                // default would throw. Values are written as JSON strings: key n with value 5
                // gives "n":"5".
                return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            };
            body += text(key) + ":" + text(value);
        } else {
            body += UrlEncode(key) + "=" + UrlEncode(value);
        }
    }
    // Without fields the result is "{}" for JSON and an empty body for a form.
    return json ? "{" + body + "}" : body;
}

}  // namespace game::LuaFramework
