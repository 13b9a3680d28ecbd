// Requests per second of the SDK HTTP client against a loopback server, with
// 1, 8 and 64 in flight, beside plain curl multi doing the same exchanges.
#include <algorithm>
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
        HttpClient::Request(
            Server().Url() + "/b?n=" + std::to_string(serial++), "",
            [&answered](const WebData& d) { answered += d.isSuccess && d.msg == "0123456789abcdef" ? 1 : 0; }, "GET",
            true, 10, false);
    for (int frame = 0; frame < 10000 && (engine::WebRequest::PendingCount() > 0 || Common::PendingCount() > 0);
         ++frame) {
        if (engine::WebRequest::PendingCount() > 0) engine::WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
        engine::Player::Tick(1.0f / 60.0f);
        while (Common::PendingCount() > 0) Common::SendMessageByMainThread();
    }
    return answered == inFlight;
}

size_t Keep(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The engine carries transfers on this many workers; the baseline keeps as
// many connections open at once, so both meet the server at the same
// concurrency (more would overflow the loopback server's listen queue and
// time SYN retries rather than curl).
constexpr long kTransfersAtOnce = 4;

// The same exchanges as the client: a fresh connection and URL per request,
// every one checked for status 200 and the served body.
bool ThroughCurlMulti(int inFlight, int& serial) {
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, kTransfersAtOnce);
    std::vector<CURL*> easies;
    std::vector<std::string> bodies(static_cast<size_t>(inFlight));
    for (int i = 0; i < inFlight; ++i) {
        CURL* easy = curl_easy_init();
        const std::string url = Server().Url() + "/b?n=" + std::to_string(serial++);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Keep);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[static_cast<size_t>(i)]);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);  // as the client: a connection per request
        curl_multi_add_handle(multi, easy);
        easies.push_back(easy);
    }
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int answered = 0;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        if (msg->msg == CURLMSG_DONE && msg->data.result == CURLE_OK && status == 200) ++answered;
    }
    for (size_t i = 0; i < easies.size(); ++i) {
        if (bodies[i] != "0123456789abcdef") answered = -inFlight;
        curl_multi_remove_handle(multi, easies[i]);
        curl_easy_cleanup(easies[i]);
    }
    curl_multi_cleanup(multi);
    return answered == inFlight;
}

void BM_HttpClientRequests(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    int serial = 0;
    bench::SideBySide(
        state, inFlight, "client_ns_per_request", "curl_multi_ns_per_request",
        [&] { return ThroughTheClient(inFlight, serial); }, [&] { return ThroughCurlMulti(inFlight, serial); });
}
// Over repetitions (--benchmark_repetitions=N): the median and the 90th percentile.
double P90(const std::vector<double>& v) {
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, (sorted.size() * 9) / 10)];
}
BENCHMARK(BM_HttpClientRequests)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->ComputeStatistics("p90", P90);

}  // namespace
