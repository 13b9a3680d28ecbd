/*
 * Runs downloads, resumes, unzips and script calls against loopback servers and temporary folders,
 * then checks the resulting files, reports and log lines. A test typically starts an operation,
 * ticks frames so that the work can finish, and compares `reports` with what it expects. The
 * fixture points the data and streaming-assets paths at temporary folders and puts the old paths
 * back afterwards. Ordinary range requests go to test::HttpServer, while PlainServer sends
 * hand-written replies from its own thread. Loops that reuse `save` and `reports` must reset them
 * between cases, or one case would see the results of another.
 */
#include "core/content/FileDownlloader.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/lua/LuaManager.h"
#include "core/platform/PlatformActions.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/lua/LuaState.h"
#include "tests/core/content/TestZip.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using game::FileDownlloader;

using Report = std::tuple<int, float, float>;

// Starts 3, 10, 17 and repeats after 251 bytes. A piece joined at the wrong offset therefore
// changes the content, unless the shift is a multiple of 251, which a body of equal bytes would
// never reveal.
std::string Body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 7 + 3) % 251);
    return body;
}

// A loopback server that answers every request with the reply `answer`
// makes of its text. By default without Range support: 200 and the whole
// body (test::HttpServer always honours Range).
class PlainServer {
public:
    using Answer = std::function<std::string(const std::string& request)>;
    explicit PlainServer(std::string body) : PlainServer(WholeBody(std::move(body))) {}
    // The port is left at zero, so the system picks a free one and getsockname reads it back for
    // Url(). The socket already listens when the constructor returns, so a client can connect
    // before the thread reaches its first accept.
    explicit PlainServer(Answer answer) : answer_(std::move(answer)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("PlainServer cannot listen");
        port_ = ntohs(address.sin_port);
        // Started last, because Run uses the socket and the answer function from this thread.
        thread_ = std::thread([this] { Run(); });
    }
    ~PlainServer() {
        ::shutdown(fd_, SHUT_RDWR);  // wakes the accept
        // Joined before the close, so the thread cannot call accept on a descriptor number that
        // the system has already given to something else.
        thread_.join();
        ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int hits() const { return hits_; }
    int gets() const { return gets_; }

    static Answer WholeBody(std::string body) {
        return [body](const std::string&) {
            return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body;
        };
    }

private:
    // Serves one connection at a time and one request per connection, until accept fails. Since
    // `answer_` runs on this thread, whatever it captures must stay valid until the destructor has
    // joined.
    void Run() {
        for (;;) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[1024];
            // A request may arrive in several pieces, so reading goes on until the blank line that
            // ends the headers. A request body is not waited for.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // Counted before the reply goes out, so a client that has its answer also finds the
            // request in the counters.
            ++hits_;
            if (request.rfind("GET ", 0) == 0) ++gets_;
            const std::string reply = answer_(request);
            // One send may take only part of the reply. MSG_NOSIGNAL turns a client that has hung
            // up into an error return instead of a SIGPIPE that would end the test process.
            for (std::size_t sent = 0; sent < reply.size();) {
                const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(client);
        }
    }

    Answer answer_;
    int fd_ = -1;
    int port_ = 0;
    // Counts HEAD and GET alike, while `gets_` counts GET alone; the difference shows whether a
    // length check led to a transfer. Both are atomic because the test thread reads them while Run
    // writes.
    std::atomic<int> hits_{0};
    std::atomic<int> gets_{0};
    std::thread thread_;
};

class FileDownlloaderTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        game::MessageCenter::ClearAll();
        game::GameConfig::Register();
        engine::GameObject::Create("StartGame")->AddComponent<game::GameConfig>();
        // Lies inside the folder that becomes the data path below. Downloads to a path outside it
        // are refused, as the path test shows.
        save = (dir.Path() / "pack.bin").string();
        savedData = engine::Application::persistentDataPath;
        savedStreaming = engine::Application::streamingAssetsPath;
        engine::Application::persistentDataPath = dir.Path().string();
        engine::Application::streamingAssetsPath = streaming.Path().string();
    }
    void TearDown() override {
        // Comes first so that a late report still finds the fixture alive and the temporary paths
        // in place.
        test::TickUntilWebIdle();
        engine::Application::persistentDataPath = savedData;
        engine::Application::streamingAssetsPath = savedStreaming;
        game::PlatformActions::Install(nullptr);
        game::MessageCenter::ClearAll();
        test::EngineTest::TearDown();
    }

    // Appends each report as type, value and size. The tests expect type 1 for the download and 2
    // for the unzip, with value 1 for success and -1 for failure. The callback holds `this`, so it
    // must not be called after the fixture is gone.
    FileDownlloader::Callback Recorder() {
        return [this](int type, float value, float size) { reports.emplace_back(type, value, size); };
    }
    // Reads `save` at the time of the call, so a test that wants another target must change it
    // beforehand.
    void Download(const std::string& url, bool unzip = false, int unzipType = FileDownlloader::kUnzipInProcess) {
        FileDownlloader::StartUp(url, save, Recorder(), unzip, "", unzipType);
        Settle();
    }
    // The extra frames leave room for work that follows the last web reply, such as the final
    // report or the first unzip steps.
    static void Settle() {
        test::TickUntilWebIdle();
        Frames(3);
    }
    // Gives one item per GET of the path, in order, and leaves out HEAD. A GET without a Range
    // header yields an empty string, which keeps it distinct from no GET at all. The server's
    // record is not reset here, so results add up across repeated downloads of one path.
    std::vector<std::string> RangesSent(const std::string& path) const {
        std::vector<std::string> ranges;
        for (const auto& r : server.Requests()) {
            if (r.path != path || r.method != "GET") continue;
            auto it = r.headers.find("Range");
            ranges.push_back(it == r.headers.end() ? "" : it->second);
        }
        return ranges;
    }

    test::TempDir dir;        // the data folder
    test::TempDir streaming;  // the streaming-assets folder
    // Under neither of the two permitted folders, so paths in here must be refused.
    test::TempDir outside;
    std::string savedData;
    std::string savedStreaming;
    test::HttpServer server;
    std::string save;
    std::vector<Report> reports;
    engine::LogCapture log;
};

TEST_F(FileDownlloaderTest, DownloadsWholeFilesFromZeroOrFromTheLeftover) {
    const std::string body = Body(5000);
    struct Case {
        const char* label;
        std::string leftover;  // "" : no file
        std::vector<std::string> ranges;
    };
    // A leftover of 1000 bytes must be asked for from offset 1000, while 6000 bytes cannot be the
    // start of a 5000-byte file and must lead to a fresh request from 0. An empty list means that
    // no GET may be sent.
    const Case cases[] = {
        {"from zero", "", {"bytes=0-"}},
        {"resumed with 206", body.substr(0, 1000), {"bytes=1000-"}},
        {"already whole: nothing transferred", body, {}},
        {"leftover longer than the file: discarded", std::string(6000, 'x'), {"bytes=0-"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new path for each case keeps the requests of earlier cases out of RangesSent.
        const std::string path = "/file" + std::to_string(++n) + ".bin";
        server.Serve(path, body);
        fs::remove(save);
        if (!c.leftover.empty()) dir.Write("pack.bin", c.leftover);
        reports.clear();

        Download(server.Url() + path);
        ASSERT_FALSE(reports.empty()) << c.label;
        EXPECT_EQ(reports.back(), Report(1, 1.0f, 5000.0f)) << c.label;
        EXPECT_TRUE(test::ReadFile(save) == body) << c.label;
        EXPECT_EQ(RangesSent(path), c.ranges) << c.label;
        EXPECT_FALSE(fs::exists(save + ".part")) << c.label;
        EXPECT_FALSE(FileDownlloader::IsDownloading()) << c.label;
    }
    EXPECT_TRUE(log.Contains(LogType::Warning, "longer than the 5000 on the server"));
    EXPECT_TRUE(log.Contains("下载成功" + save));
}

TEST_F(FileDownlloaderTest, ServerWithoutRangeSupportRestartsFromZero) {
    const std::string body = Body(5000);
    PlainServer plain(body);
    // Deliberately not a prefix of the body: if any of these bytes were kept, the comparison below
    // would fail.
    dir.Write("pack.bin", std::string(1000, 'x'));
    Download(plain.Url() + "/pack.bin");
    EXPECT_EQ(reports.back(), Report(1, 1.0f, 5000.0f));
    EXPECT_TRUE(test::ReadFile(save) == body);
    EXPECT_EQ(plain.gets(), 1);

    // Whole now: the HEAD's length says so and nothing is fetched again.
    reports.clear();
    Download(plain.Url() + "/pack.bin");
    EXPECT_EQ(reports, (std::vector<Report>{{1, 1.0f, 5000.0f}}));
    EXPECT_EQ(plain.gets(), 1);
    // Two requests for the first download, HEAD and GET, and one HEAD for the second.
    EXPECT_EQ(plain.hits(), 3);
    EXPECT_TRUE(test::ReadFile(save) == body);
}

TEST_F(FileDownlloaderTest, RangeRefusedWithoutContentRangeAfterAWholeFileIsSuccess) {
    // HEAD gives no length; the ranged GET is refused with a bare 416.
    const std::string body = Body(5000);
    PlainServer bare([](const std::string& request) -> std::string {
        if (request.rfind("HEAD ", 0) == 0) return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        return "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    });
    dir.Write("pack.bin", body);
    Download(bare.Url() + "/pack.bin");
    // Neither reply states a length, so the reported 5000 can only come from the file already on
    // disk.
    EXPECT_EQ(reports, (std::vector<Report>{{1, 1.0f, 5000.0f}}));
    EXPECT_TRUE(test::ReadFile(save) == body);
    EXPECT_EQ(bare.gets(), 1);
}

TEST_F(FileDownlloaderTest, RangeAnsweredWith200IsStillAPartialReply) {
    // test::HttpServer's handlers keep status 200 but send only the asked range.
    const std::string body = Body(5000);
    server.Handle("/odd.bin", [body](const test::HttpServer::Request&) {
        return test::HttpServer::Response{200, body};
    });
    // The reply carries bytes 1000 to 4999 under status 200. Taking the status as proof of a whole
    // body would leave a 4000-byte file without its beginning.
    dir.Write("pack.bin", body.substr(0, 1000));
    Download(server.Url() + "/odd.bin");
    EXPECT_EQ(reports.back(), Report(1, 1.0f, 5000.0f));
    EXPECT_TRUE(test::ReadFile(save) == body);
}

TEST_F(FileDownlloaderTest, TruncatedTransferIsNotCompleteAndTheNextStartContinues) {
    const std::string body = Body(5000);
    server.Serve("/pack.bin", body);
    struct Case {
        const char* label;
        std::size_t leftover;
        std::size_t cutAt;  // the server stops after this many bytes of the file
    };
    // In the resumed case the file grows from 1000 to 3000 bytes before the cut, so the next start
    // must ask for "bytes=3000-".
    for (const Case& c : {Case{"from zero", 0, 2000}, Case{"resumed", 1000, 3000}}) {
        fs::remove(save);
        if (c.leftover) dir.Write("pack.bin", body.substr(0, c.leftover));
        server.TruncateNext("/pack.bin", c.cutAt);
        reports.clear();

        Download(server.Url() + "/pack.bin");
        ASSERT_FALSE(reports.empty()) << c.label;
        EXPECT_EQ(reports.back(), Report(1, -1.0f, 0.0f)) << c.label;
        EXPECT_TRUE(test::ReadFile(save) == body.substr(0, c.cutAt)) << c.label;  // what arrived is kept

        reports.clear();
        Download(server.Url() + "/pack.bin");
        EXPECT_EQ(reports.back(), Report(1, 1.0f, 5000.0f)) << c.label;
        EXPECT_TRUE(test::ReadFile(save) == body) << c.label;
        // Both cases share one path, so only the last recorded range belongs to this download.
        EXPECT_EQ(RangesSent("/pack.bin").back(), "bytes=" + std::to_string(c.cutAt) + "-") << c.label;
    }
}

TEST_F(FileDownlloaderTest, MissingFileFailsAndLeavesTheLeftoverAlone) {
    dir.Write("pack.bin", "partial");
    server.FailNext("/gone.bin", 404);
    Download(server.Url() + "/gone.bin");
    // The whole list is compared, so a second failure report would break the test too.
    EXPECT_EQ(reports, (std::vector<Report>{{1, -1.0f, 0.0f}}));
    EXPECT_TRUE(log.Contains(LogType::Error, "获取不到资源文件"));
    EXPECT_EQ(test::ReadFile(save), "partial");
}

TEST_F(FileDownlloaderTest, StopDuringATransferReportsOnce) {
    // Holds the server's handler back until the test lets go, which guarantees that Stop falls
    // within the transfer. The future is shared because the handler is stored as a copyable
    // function.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    server.Handle("/slow.bin", [released](const test::HttpServer::Request&) {
        released.wait();
        return test::HttpServer::Response{200, Body(4000)};
    });
    FileDownlloader::StartUp(server.Url() + "/slow.bin", save, Recorder(), false, "", 1);
    EXPECT_TRUE(FileDownlloader::IsDownloading());
    Frames(1);
    FileDownlloader::Stop();
    EXPECT_FALSE(FileDownlloader::IsDownloading());
    // The reply is released only after Stop. It reaches a download that has already reported its
    // failure and must not add a second report.
    release->set_value();
    Settle();
    EXPECT_EQ(reports, (std::vector<Report>{{1, -1.0f, 0.0f}}));
    EXPECT_TRUE(log.Contains("FileDownlloader Stop"));
}

TEST_F(FileDownlloaderTest, DownloadedArchiveIsUnzippedBesideIt) {
    const fs::path zip = dir.Path() / "src.zip";
    // Covers nested folders, the same file name at two levels, a backslash as separator, an empty
    // folder and a name that climbs out of the target. The last one is skipped with a warning, and
    // the unzip as a whole still counts as a success.
    test::WriteZip(
        zip,
        {{"a/b/c.txt", "deep"}, {"c.txt", "top"}, {"win\\path.txt", "back"}, {"empty/", ""}, {"../evil.txt", "bad"}});
    server.Serve("/pack.zip", test::ReadFile(zip));
    // With the target one level down, "../evil.txt" would land directly in the data folder, where
    // the check below looks for it.
    save = (dir.Path() / "dl" / "pack.zip").string();
    fs::create_directories(dir.Path() / "dl");

    Download(server.Url() + "/pack.zip", true);
    Frames(6);  // the unzip writes one entry per frame
    ASSERT_EQ(reports.size() >= 2, true);
    // Progress reports may come earlier, so the pair is read from the end: the download's success,
    // then the unzip's.
    EXPECT_EQ(std::get<0>(reports[reports.size() - 2]), 1);
    EXPECT_EQ(std::get<1>(reports[reports.size() - 2]), 1.0f);
    EXPECT_EQ(reports.back(), Report(2, 1.0f, 0.0f));
    const fs::path out = dir.Path() / "dl";
    EXPECT_EQ(test::ReadFile(out / "a/b/c.txt"), "deep");
    EXPECT_EQ(test::ReadFile(out / "c.txt"), "top");
    EXPECT_EQ(test::ReadFile(out / "win/path.txt"), "back");
    EXPECT_TRUE(fs::is_directory(out / "empty"));
    EXPECT_FALSE(fs::exists(dir.Path() / "evil.txt"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "../evil.txt"));
    EXPECT_TRUE(FileDownlloader::IsHasUnzipFile(out.string()));
}

TEST_F(FileDownlloaderTest, InProcessUnzipWritesOneEntryPerFrame) {
    const fs::path zip = dir.Path() / "src.zip";
    test::WriteZip(zip, {{"one.txt", "1"}, {"two.txt", "2"}, {"sub/three.txt", "3"}});
    const fs::path out = dir.Path() / "out";
    FileDownlloader::unZipFile(zip.string(), out.string(), Recorder(), FileDownlloader::kUnzipInProcess);
    const auto written = [&] {
        int n = 0;
        for (const char* name : {"one.txt", "two.txt", "sub/three.txt"}) n += fs::exists(out / name) ? 1 : 0;
        return n;
    };
    std::vector<int> perFrame;
    // Twice as many frames as entries, so the second half shows that the finished unzip neither
    // writes nor reports again.
    for (int frame = 0; frame < 6; ++frame) {
        Frames(1);
        perFrame.push_back(written());
    }
    EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(reports, (std::vector<Report>{{2, 1.0f, 0.0f}}));
    EXPECT_EQ(test::ReadFile(out / "sub/three.txt"), "3");
}

TEST_F(FileDownlloaderTest, ScriptFileHelpersStayInTheDataAndStreamingFolders) {
    server.Serve("/pack.bin", Body(100));
    const fs::path zip = streaming.Path() / "pack.zip";
    test::WriteZip(zip, {{"a.txt", "A"}});
    const fs::path victim = outside.Write("victim.txt", "keep");
    fs::create_directory_symlink(outside.Path(), dir.Path() / "link");
    struct Case {
        const char* label;
        std::string path;
    };
    // The second and third paths begin with the data folder's own path and leave it through ".."
    // or a symbolic link, so comparing the text of the prefix would not catch them.
    const Case refused[] = {
        {"elsewhere", (outside.Path() / "x.bin").string()},
        {"climbing out", (dir.Path() / ".." / outside.Path().filename() / "x.bin").string()},
        {"through a link", (dir.Path() / "link" / "x.bin").string()},
        {"empty", ""},
    };
    for (const Case& c : refused) {
        reports.clear();
        FileDownlloader::StartUp(server.Url() + "/pack.bin", c.path, Recorder(), false, "", 1);
        Settle();
        EXPECT_EQ(reports, (std::vector<Report>{{1, -1.0f, 0.0f}})) << c.label;

        reports.clear();
        FileDownlloader::unZipFile(zip.string(), c.path, Recorder(), FileDownlloader::kUnzipInProcess);
        Frames(3);
        EXPECT_EQ(reports, (std::vector<Report>{{2, -1.0f, 0.0f}})) << c.label;
    }
    // The refusal comes before any request is sent.
    EXPECT_EQ(server.Hits("/pack.bin"), 0);
    EXPECT_FALSE(fs::exists(outside.Path() / "x.bin"));
    // For the unzip calls the refused path names a folder, so a leaked entry would be found
    // beneath it.
    EXPECT_FALSE(fs::exists(outside.Path() / "x.bin" / "a.txt"));
    EXPECT_TRUE(log.Contains(LogType::Error, "refused the path"));

    // An archive outside, unzipped inside, is refused too; the link's file stays.
    reports.clear();
    const fs::path outsideZip = outside.Path() / "pack.zip";
    fs::copy_file(zip, outsideZip);
    FileDownlloader::unZipFile(outsideZip.string(), (dir.Path() / "in").string(), Recorder(), 1);
    // No frame runs between the call and this check: the refusal is reported before unZipFile
    // returns.
    EXPECT_EQ(reports, (std::vector<Report>{{2, -1.0f, 0.0f}}));
    // Both calls name the same file, once through the link and once directly, and neither may
    // delete it.
    FileDownlloader::OnClearDownFile((dir.Path() / "link" / "victim.txt").string());
    FileDownlloader::OnClearDownFile(victim.string());
    EXPECT_TRUE(fs::exists(victim));

    // From the streaming-assets folder into the data folder is the normal case.
    reports.clear();
    FileDownlloader::unZipFile(zip.string(), (dir.Path() / "in").string(), Recorder(), 1);
    Frames(3);
    EXPECT_EQ(reports, (std::vector<Report>{{2, 1.0f, 0.0f}}));
    EXPECT_EQ(test::ReadFile(dir.Path() / "in" / "a.txt"), "A");
    FileDownlloader::OnClearDownFile((dir.Path() / "in" / "a.txt").string());
    EXPECT_FALSE(fs::exists(dir.Path() / "in" / "a.txt"));
}

TEST_F(FileDownlloaderTest, BrokenArchiveReportsUnzipFailure) {
    const std::string archive = dir.Write("broken.zip", "PK\x03\x04 not a zip").string();
    FileDownlloader::unZipFile(archive, (dir.Path() / "out").string(), Recorder(), FileDownlloader::kUnzipInProcess);
    Frames(2);
    EXPECT_EQ(reports, (std::vector<Report>{{2, -1.0f, 0.0f}}));
    EXPECT_TRUE(log.Contains(LogType::Error, "unzip of"));
    // The target folder is created even though the archive cannot be read. It stays empty, and
    // IsHasUnzipFile then answers false.
    EXPECT_TRUE(fs::is_directory(dir.Path() / "out"));
    EXPECT_FALSE(FileDownlloader::IsHasUnzipFile((dir.Path() / "out").string()));
}

TEST_F(FileDownlloaderTest, PlatformUnzipSendsJsonAndReportsTheAnswer) {
    // Without an installed platform layer the request is only logged; the recorder gets no report,
    // as the exact list at the end confirms.
    FileDownlloader::unZipFile((dir.Path() / "a.zip").string(), (dir.Path() / "t0").string(), Recorder(), 2);
    EXPECT_TRUE(log.Contains(LogType::Warning, "no platform layer, action 1117 dropped"));
    struct Actions : game::PlatformActions {
        std::vector<std::pair<int, std::string>> sent;
        void DoAction(int id, const std::string& msg) override { sent.emplace_back(id, msg); }
    };
    auto actions = std::make_shared<Actions>();
    game::PlatformActions::Install(actions);
    // Quotes in the file name check the escaping: each must appear as \" in the JSON text.
    const std::string archive = (dir.Path() / "a \"quoted\" name.zip").string();
    const std::string folder = (dir.Path() / "target").string();
    FileDownlloader::unZipFile(archive, folder, Recorder(), 2);
    FileDownlloader::unZipFile(archive, folder, Recorder(), 2);  // still one listener
    ASSERT_EQ(actions->sent.size(), 2u);
    EXPECT_EQ(actions->sent[0].first, 1117);
    const std::string json = R"({"delay":10,"sourcePath":")" + dir.Path().string() +
                             R"(/a \"quoted\" name.zip","targetPath":")" + folder + R"("})";
    EXPECT_EQ(actions->sent[0].second, json);
    EXPECT_EQ(FileDownlloader::tempPath, archive);
    EXPECT_TRUE(fs::is_directory(folder));

    // Plays the platform's answer. Two unzip calls were made, yet one message gives one report, so
    // the second call did not add a listener. The listener also outlasts the first answer, since
    // the second message is reported as well.
    game::MessageCenter::Dispatch(game::MsgKey::OnUnzipResult, true);
    game::MessageCenter::Dispatch(game::MsgKey::OnUnzipResult, false);
    EXPECT_EQ(reports, (std::vector<Report>{{2, 1.0f, 0.0f}, {2, -1.0f, 0.0f}}));
    EXPECT_TRUE(log.Contains(LogType::Error, "UnzipCallback is fail"));
}

TEST_F(FileDownlloaderTest, ScriptsDownloadAndManageFiles) {
    server.Serve("/pack.bin", Body(3000));
    engine::lua::LuaState& lua = *engine::GameObject::Create("LuaMain")->AddComponent<game::LuaManager>()->lua;
    // `seen` and `busy` are globals so that the later chunks can read them. `busy` is taken in the
    // same chunk as StartUp, before a frame has run, so the download must count as running at
    // once.
    const std::string script = R"(
        seen = {}
        FileDownlloader.StartUp(")" +
                               server.Url() + R"(/pack.bin", ")" + save + R"(", function(t, v, s)
            seen[#seen + 1] = t .. ":" .. v .. ":" .. s
        end, false, "", 1)
        busy = FileDownlloader.IsDownloading()
    )";
    ASSERT_TRUE(lua.DoString(script));
    Settle();
    ASSERT_TRUE(lua.DoString("assert(busy and seen[#seen] == '1:1:3000', table.concat(seen, ','))"));
    ASSERT_TRUE(lua.DoString("assert(not FileDownlloader.IsDownloading())"));
    // No archive was unzipped here; the downloaded file in the folder is enough for a true answer.
    ASSERT_TRUE(lua.DoString("assert(FileDownlloader.IsHasUnzipFile('" + dir.Path().string() + "'))"));
    ASSERT_TRUE(lua.DoString("FileDownlloader.OnClearDownFile('" + save + "')"));
    EXPECT_FALSE(fs::exists(save));
    // A call with wrong arguments must surface as a script error, which makes DoString return
    // false.
    EXPECT_FALSE(lua.DoString("FileDownlloader.StartUp(1)"));
}

// A partial reply must continue the leftover exactly: one that starts before
// or after its end is refused and the leftover stays as it was.
TEST_F(FileDownlloaderTest, APartialReplyNotStartingAtTheLeftoverEndIsRefused) {
    const std::string body = Body(5000);
    for (std::size_t start : {500u, 2000u}) {
        SCOPED_TRACE(start);
        const std::string tail = body.substr(start);
        // Sends the same part whatever range was asked for. Appended to 1000 bytes, a part from
        // 500 would repeat bytes 500 to 999, and one from 2000 would leave out bytes 1000 to 1999.
        PlainServer partial([start, tail](const std::string& request) {
            if (request.rfind("HEAD ", 0) == 0) return std::string("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n");
            return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(start) +
                   "-4999/5000\r\nContent-Length: " + std::to_string(tail.size()) + "\r\nConnection: close\r\n\r\n" +
                   tail;
        });
        dir.Write("pack.bin", body.substr(0, 1000));
        reports.clear();
        log.Clear();

        Download(partial.Url() + "/pack.bin");

        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), Report(1, -1.0f, 0.0f));
        // Progress reports are allowed, but the failure must be reported exactly once.
        EXPECT_EQ(std::count(reports.begin(), reports.end(), Report(1, -1.0f, 0.0f)), 1);
        EXPECT_TRUE(test::ReadFile(save) == body.substr(0, 1000)) << "the leftover is untouched";
        EXPECT_FALSE(fs::exists(save + ".part"));
        EXPECT_TRUE(log.Contains(LogType::Error, "does not continue at 1000"));
        // The refused reply is not followed by another attempt.
        EXPECT_EQ(partial.gets(), 1);
    }
}

}  // namespace
