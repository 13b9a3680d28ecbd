// Requests per second of the SDK HTTP client against a loopback server, with
// 1, 8 and 64 in flight, beside plain curl multi doing the same exchanges.
#include <string>
#include <vector>

#include <curl/curl.h>

#include "bench/SideBySide.h"
#include "core/platform/Common.h"
#include "engine/Player.h"
#include "engine/WebRequest.h"
#include "sdk/HttpClient.h"
#include "tests/support/HttpServer.h"

namespace {

using game::SDK::Scripts::Utils::Common;
using game::SDK::Scripts::Utils::HttpClient;
using game::SDK::Scripts::Utils::WebData;

test::HttpServer& Server() {
    static test::HttpServer server;
    static const bool served = (server.Serve("/b", "0123456789abcdef", "text/plain"), true);
    (void)served;
    return server;
}

bool ThroughTheClient(int inFlight, int& serial) {
    int answered = 0;
    for (int i = 0; i < inFlight; ++i)
        HttpClient::Request(Server().Url() + "/b?n=" + std::to_string(serial++), "",
                            [&answered](const WebData& d) { answered += d.isSuccess ? 1 : 0; }, "GET", true, 10, false);
    for (int frame = 0; frame < 10000 && (engine::WebRequest::PendingCount() > 0 || Common::PendingCount() > 0); ++frame) {
        if (engine::WebRequest::PendingCount() > 0) engine::WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
        engine::Player::Tick(1.0f / 60.0f);
        while (Common::PendingCount() > 0) Common::SendMessageByMainThread();
    }
    return answered == inFlight;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

bool ThroughCurlMulti(int inFlight) {
    CURLM* multi = curl_multi_init();
    std::vector<CURL*> easies;
    for (int i = 0; i < inFlight; ++i) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, (Server().Url() + "/b").c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);  // as the client: a connection per request
        curl_multi_add_handle(multi, easy);
        easies.push_back(easy);
    }
    int running = 1;
    while (running > 0) {
        curl_multi_perform(multi, &running);
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (CURL* easy : easies) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(multi);
    return true;
}

void BM_HttpClientRequests(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    int serial = 0;
    bench::SideBySide(state, inFlight, "client_ns_per_request", "curl_multi_ns_per_request",
                      [&] { return ThroughTheClient(inFlight, serial); }, [&] { return ThroughCurlMulti(inFlight); });
}
BENCHMARK(BM_HttpClientRequests)->Arg(1)->Arg(8)->Arg(64)->UseRealTime();

}  // namespace
