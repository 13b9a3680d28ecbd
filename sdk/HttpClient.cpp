#include "sdk/HttpClient.h"

#include <memory>
#include <utility>

#include "core/platform/Debuger.h"
#include "engine/WebRequest.h"

namespace game::SDK::Scripts::Utils {

void HttpClient::Request(const std::string& url, const std::string& param, WebCallBack webCallBack,
                         const std::string& type, bool isTimeOut, int timeOut, bool isText) {
    if (url.empty() || url.front() == '?') {
        if (webCallBack) webCallBack(WebData{false, {}, {}, param});
        return;
    }
    std::shared_ptr<engine::WebRequest> request =
        type == "POST" ? engine::WebRequest::Post(url, param, isText ? "text/plain" : "")
                       : engine::WebRequest::Get(url);
    if (isText && type != "POST") request->SetRequestHeader("Content-Type", "text/plain");
    if (isTimeOut) request->SetTimeout(timeOut);
    request->Send([callback = std::move(webCallBack), param](engine::WebRequest& done) {
        WebData data;
        data.param = param;
        if (done.result() == engine::WebRequest::Result::Success && done.responseCode() == 200) {
            data.isSuccess = true;
            data.msg = done.text();
            data.statedesc = "OK";
        } else if (done.result() == engine::WebRequest::Result::Success) {
            data.statedesc = std::to_string(done.responseCode());
            Debuger::LogError("HttpStatusCode = " + data.statedesc);
        } else {
            data.statedesc = "WebException " + done.error();
            Debuger::LogError("request maybe has abort " + done.url() + "," + done.error());
        }
        if (callback) callback(data);
    });
}

}  // namespace game::SDK::Scripts::Utils
