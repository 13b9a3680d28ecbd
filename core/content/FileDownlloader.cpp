/*
 * Downloads a file in a coroutine that looks at its request once per frame, then unpacks it if
 * asked. StartUp checks the paths and starts DownloadRoutine; Settle moves each reply's body into
 * the saved file and returns an Outcome, which decides between another attempt, a report and the
 * unzip. The state is static and shared: `request` marks which routine owns the download, `bStop`
 * tells it to end, and `retired` keeps a request that was given up until it has finished writing.
 * A routine that finds another request in `request` leaves without a report, because `callback`
 * then belongs to its successor.
 */
#include "core/content/FileDownlloader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/log/LogCtrl.h"
#include "core/platform/PlatformActions.h"
#include "core/util/ZipTool.h"
#include "engine/Application.h"
#include "engine/PathRule.h"
#include "engine/Player.h"
#include "engine/WebRequest.h"

// A HEAD request gives the total first: a local file of that length is done
// without a transfer, a longer one is started again. The body of every reply
// goes to "<savePath>.part" first and is settled into the saved file when the
// request is handed over, even when the routine was stopped meanwhile: a
// partial reply that starts where the file ends is appended, any other 2xx
// reply starts from zero and replaces the file, and error bodies never reach
// it. A Range request is always sent, so a server that knows ranges answers
// a whole file with 416.

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::WebRequest;

constexpr long kPartialContent = 206;
constexpr long kRangeNotSatisfiable = 416;

// A missing or unreadable file counts as 0 bytes, so a first download and a resumed one take the
// same path.
std::uint64_t FileLength(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

// The part file sits beside the saved file, so ReplaceFile renames within one folder and does not
// cross file systems. The suffix is added to the full name: "a.zip" gives "a.zip.part".
fs::path PartPath(const std::string& savePath) {
    return fs::path(savePath + ".part");
}

// The whole text has to be a decimal number that fits: "100" gives 100, while empty text, "100 ",
// "-1" and an overflowing value give none.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct ContentRange {
    std::optional<std::uint64_t> start;  // none for "*"
    std::optional<std::uint64_t> total;  // none for "*"
};

// "bytes 40-99/100", "bytes */100"; none when it is neither.
std::optional<ContentRange> ParseContentRange(std::string_view text) {
    constexpr std::string_view prefix = "bytes ";
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    text.remove_prefix(prefix.size());
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    ContentRange range;
    const std::string_view span = text.substr(0, slash);
    const std::string_view total = text.substr(slash + 1);
    // "*" leaves the total unknown and the range still valid; a total that is neither "*" nor a
    // number makes the whole header invalid.
    if (total != "*") {
        range.total = ParseNumber(total);
        if (!range.total) return std::nullopt;
    }
    if (span != "*") {
        const std::size_t dash = span.find('-');
        // Only the first number of the span is kept: "40-99" gives start 40, and the end is not
        // looked at.
        range.start = ParseNumber(span.substr(0, dash));
        if (!range.start) return std::nullopt;
    }
    return range;
}

// Appends and leaves `from` in place for the caller to remove. An empty `from` also gives false,
// since streaming a buffer sets the fail bit when no character was inserted.
bool AppendFile(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::app);
    if (!in || !out) return false;
    out << in.rdbuf();
    return static_cast<bool>(out);
}

bool ReplaceFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

// For clean-up where the result does not matter; a missing file is no error here.
void RemoveQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

std::string LongerThan(std::uint64_t existing, std::uint64_t total) {
    return "local file of " + std::to_string(existing) + " bytes is longer than the " + std::to_string(total) +
           " on the server";
}

// What one GET came to. Restart means the local file is longer than the server's and has to be
// deleted before the next attempt; Pending stays when no attempt reached a verdict. `total` is
// reported to the callback only for Complete.
struct Outcome {
    enum class Kind { Pending, Complete, Incomplete, Unreachable, Restart };
    Kind kind = Kind::Pending;
    std::uint64_t total = 0;
    std::string detail;
};

// A whole file: its length is known and matched, or unknown and the transfer
// ended cleanly.
Outcome Judge(const WebRequest& r, const fs::path& file, std::optional<std::uint64_t> total) {
    const std::uint64_t size = FileLength(file);
    // A known length outweighs the transfer result: 100 bytes on disk of 100 are whole even if the
    // connection ended with an error.
    const bool whole = total ? size == *total : r.result() == WebRequest::Result::Success;
    Outcome outcome;
    outcome.kind = whole ? Outcome::Kind::Complete : Outcome::Kind::Incomplete;
    outcome.total = total.value_or(size);
    if (!whole)
        outcome.detail = "got " + std::to_string(size) + " of " + (total ? std::to_string(*total) : "?") + " bytes";
    return outcome;
}

// Runs in the completion callback of the GET. `existing` is the file length from before the
// request was sent, and the reply must continue exactly there. The partial case is tested before
// the plain 2xx case, because a 200 that carries only a range would otherwise replace the file
// with its tail.
Outcome Settle(const WebRequest& r, const std::string& savePath, std::uint64_t existing,
               std::optional<std::uint64_t> headTotal) {
    const fs::path part = PartPath(savePath);
    const long code = r.responseCode();
    // Some servers answer a range with 200 yet send only the range: the
    // Content-Range header, not the status, says which part arrived.
    const bool partial =
        code == kPartialContent || (code >= 200 && code < 300 && !r.GetResponseHeader("Content-Range").empty());
    if (partial) {
        const auto range = ParseContentRange(r.GetResponseHeader("Content-Range"));
        // With 40 bytes on disk "bytes 40-99/100" fits, while "bytes 0-99/100" would write the
        // first 40 bytes twice. An unknown start is unequal to any number and is refused too.
        if (!range || range->start != existing) {
            RemoveQuietly(part);
            return {Outcome::Kind::Incomplete, 0,
                    "partial reply does not continue at " + std::to_string(existing) + " (Content-Range '" +
                        r.GetResponseHeader("Content-Range") + "')"};
        }
        // What arrived continues the file, also when the transfer broke off.
        const bool appended = AppendFile(part, savePath);
        RemoveQuietly(part);
        if (!appended) return {Outcome::Kind::Incomplete, 0, "cannot append to " + savePath};
        // The total comes from Content-Range because it counts the whole file; the Content-Length
        // of such a reply would be 60 for bytes 40-99 of 100.
        return Judge(r, savePath, range->total);
    }
    if (code >= 200 && code < 300) {
        // The server sent the file from its start: it replaces what was there.
        if (!ReplaceFile(part, savePath)) {
            RemoveQuietly(part);
            return {Outcome::Kind::Incomplete, 0, "cannot write " + savePath};
        }
        // Here the body is the whole file, so Content-Length is its size. A transfer that broke
        // off still leaves a valid beginning in the saved file, and Judge calls it Incomplete.
        return Judge(r, savePath, ParseNumber(r.GetResponseHeader("Content-Length")));
    }
    RemoveQuietly(part);
    if (code == kRangeNotSatisfiable && existing > 0) {
        // A range from `existing` is unsatisfiable when the file has no more
        // bytes; without Content-Range the total from HEAD says how many.
        const auto range = ParseContentRange(r.GetResponseHeader("Content-Range"));
        const std::optional<std::uint64_t> total = range && range->total ? range->total : headTotal;
        if (!total || existing == *total) return {Outcome::Kind::Complete, existing, {}};
        if (existing > *total) return {Outcome::Kind::Restart, *total, LongerThan(existing, *total)};
    }
    return {Outcome::Kind::Unreachable, 0, r.error().empty() ? "HTTP " + std::to_string(code) : r.error()};
}

// Scripts hand these helpers their paths: they may only name places under
// the data folder or the streaming-assets folder (symbolic links resolved).
bool InsideScriptFolders(const std::string& path) {
    // An empty root is skipped, so a folder that is not set allows no path.
    for (const std::string& root : {engine::Application::persistentDataPath, engine::Application::streamingAssetsPath})
        if (!root.empty() && engine::PathRule::IsInsideFolder(path, root)) return true;
    return false;
}

bool AllowedPath(const std::string& path, const char* what) {
    if (InsideScriptFolders(path)) return true;
    // Cut to 200 bytes so that an overlong path does not flood the log.
    const std::string shown = path.size() > 200 ? path.substr(0, 200) + "..." : path;
    LogCtrl::EngineError(std::string("FileDownlloader.") + what + ": refused the path '" + shown +
                         "' (only the data and streaming-assets folders)");
    return false;
}

// The static initializer runs once, so the hook is added a single time however often StartUp and
// unZipFile call this.
void HookReset() {
    static const bool hooked = [] {
        engine::Player::AddResetHook([] { FileDownlloader::Reset(); });
        return true;
    }();
    (void)hooked;
}

// The configuration component hosts the routines; null (logged) when there is none.
GameConfig* RoutineHost(const char* what) {
    GameConfig* host = GameConfig::Instance();
    if (!host) LogCtrl::EngineError(std::string("FileDownlloader.") + what + ": no GameConfig in the scene to run on");
    return host;
}

}  // namespace

// Sends to the callback held at this moment, not the one given when the routine started, and drops
// the report when there is none.
void FileDownlloader::Report(int type, float value, float size) {
    if (callback) callback(type, value, size);
}

void FileDownlloader::StartUp(const std::string& loadPath, const std::string& savePath, Callback action, bool bUnzip,
                              const std::string& unzipPath, int unzipType) {
    HookReset();
    // Set before the checks, so a refusal reaches the new caller as (1, -1, 0). Clearing bStop
    // keeps an earlier Stop from ending this download at its first step.
    callback = std::move(action);
    bStop = false;
    LogCtrl::EngineLog("FileDownlloader StartUp");
    // The unzip folder is checked before any transfer. An empty one passes because it later
    // becomes the folder of savePath.
    const bool allowed =
        AllowedPath(savePath, "StartUp") && (!bUnzip || unzipPath.empty() || AllowedPath(unzipPath, "StartUp"));
    GameConfig* host = allowed ? RoutineHost("StartUp") : nullptr;
    if (!host) {
        Report(1, -1.0f, 0.0f);
        return;
    }
    host->StartCoroutine(DownloadRoutine(loadPath, savePath, bUnzip, unzipPath, unzipType));
}

// The strings are taken by value because the coroutine outlives the call that started it, and
// references would dangle after the first suspension.
engine::Routine FileDownlloader::DownloadRoutine(std::string loadPath, std::string savePath, bool bUnzip,
                                                 std::string unzipPath, int unzipType) {
    // A request given up a moment ago may still be writing into the same file.
    if (request) {
        request->Abort();
        retired = request;
    }
    if (retired) {
        // A local copy, because Stop or another StartUp may put a newer request into `retired`
        // during the wait; that one must not be cleared below.
        const std::shared_ptr<WebRequest> previous = retired;
        while (!previous->isDone()) co_await engine::NextFrame{};
        if (retired == previous) retired.reset();
    }

    // HEAD: is the file there, and how long is it?
    auto head = WebRequest::Head(loadPath);
    // Clears `request` only while it is still this one, so a late completion does not drop its
    // successor.
    head->Send([](WebRequest& r) {
        if (request.get() == &r) request.reset();
    });
    request = head;
    while (!head->isDone()) {
        if (bStop || request != head) break;
        co_await engine::NextFrame{};
    }
    // bStop is tested before isDone: a stopped routine owes its caller one failure report, while a
    // replaced one has to stay silent.
    if (bStop) {
        Report(1, -1.0f, 0.0f);
        co_return;
    }
    if (!head->isDone()) co_return;  // another StartUp took over
    if (head->result() != WebRequest::Result::Success) {
        const std::string detail =
            head->error().empty() ? "HTTP " + std::to_string(head->responseCode()) : head->error();
        LogCtrl::EngineError("获取不到资源文件 " + loadPath + ": " + detail);
        Report(1, -1.0f, 0.0f);
        co_return;
    }
    // Without a usable Content-Length the total is unknown, and the GET reply has to tell whether
    // the file is whole.
    const std::optional<std::uint64_t> headTotal = ParseNumber(head->GetResponseHeader("Content-Length"));
    LogCtrl::EngineLog("获取大小" + (headTotal ? std::to_string(*headTotal) : std::string("?")));

    Outcome outcome;
    // The first pass may be spent on deleting a local file that is too long, the second then
    // fetches from zero. If the deletion fails, the loop still ends and the download is reported
    // as incomplete.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t existing = FileLength(savePath);
        // Equal length counts as complete; the content is not compared.
        if (headTotal && existing == *headTotal) {
            // FileLength gives 0 for a missing file too, so for an empty file on the server this
            // makes sure that one exists. Append mode creates it without truncating.
            if (existing == 0) std::ofstream(savePath, std::ios::binary | std::ios::app).close();
            outcome = {Outcome::Kind::Complete, existing, {}};
            break;
        }
        if (headTotal && existing > *headTotal) {
            LogCtrl::EngineWarning("FileDownlloader: " + LongerThan(existing, *headTotal) +
                                   ", downloading again from the start");
            RemoveQuietly(savePath);
            continue;
        }
        auto mine = WebRequest::Get(loadPath);
        // The range has an open end: 40 bytes on disk ask for "bytes=40-", none for "bytes=0-".
        mine->SetRequestHeader("Range", "bytes=" + std::to_string(existing) + "-");
        mine->SetDownloadFile(PartPath(savePath).string(), false);
        auto settled = std::make_shared<Outcome>();
        // The callback can run after the coroutine has ended, so it shares ownership of the
        // outcome and captures the path and lengths by value.
        mine->Send([settled, savePath, existing, headTotal](WebRequest& r) {
            *settled = Settle(r, savePath, existing, headTotal);
            if (request.get() == &r) request.reset();
        });
        request = mine;

        // Progress assumes the server resumes; a reply from zero is settled at the end.
        float reported = 0.0f;
        while (!mine->isDone()) {
            if (bStop || request != mine) break;
            // Without a total from HEAD, 40 bytes on disk and 60 expected give 100. Zero means
            // unknown, and no progress is reported then.
            const std::uint64_t expected =
                headTotal ? *headTotal : (mine->expectedBytes() > 0 ? existing + mine->expectedBytes() : 0);
            if (expected > 0) {
                const double total = static_cast<double>(expected);
                // Capped because a server that ignores the range sends all bytes again: 40 on disk
                // plus 100 received of 100 would give 1.4.
                const auto progress =
                    static_cast<float>(std::min(1.0, static_cast<double>(existing + mine->downloadedBytes()) / total));
                // Reports only a gain of more than 0.001, which for a file of 1,000,000 bytes
                // means more than 1000 new bytes.
                if (progress - reported > 0.001f) {
                    reported = progress;
                    Report(1, progress, static_cast<float>(total));
                }
            }
            co_await engine::NextFrame{};
        }
        if (bStop) {
            Report(1, -1.0f, 0.0f);
            co_return;
        }
        if (!mine->isDone()) co_return;  // another StartUp took over

        outcome = *settled;
        LogCtrl::EngineLog("+++++++++++++" + mine->error());
        // Network failures are not retried here; the caller has to call StartUp again, which
        // continues from the bytes on disk.
        if (outcome.kind != Outcome::Kind::Restart) break;
        LogCtrl::EngineWarning("FileDownlloader: " + outcome.detail + ", downloading again from the start");
        RemoveQuietly(savePath);
    }

    switch (outcome.kind) {
        case Outcome::Kind::Complete: {
            LogCtrl::EngineLog("下载成功" + savePath);
            // The download is reported complete before unpacking starts, so a failed unzip arrives
            // as a separate report of type 2.
            Report(1, 1.0f, static_cast<float>(outcome.total));
            if (bUnzip) {
                const std::string folder = unzipPath.empty() ? fs::path(savePath).parent_path().string() : unzipPath;
                // unZipFile sets `callback` again from its argument, so passing the current one
                // keeps the same receiver.
                unZipFile(savePath, folder, callback, unzipType);
            }
            break;
        }
        case Outcome::Kind::Unreachable:
            LogCtrl::EngineError("获取不到资源文件 " + loadPath + ": " + outcome.detail);
            Report(1, -1.0f, 0.0f);
            break;
        // Takes Incomplete as well as a Pending or Restart left over after both attempts.
        default:
            LogCtrl::EngineError("FileDownlloader: " + loadPath + " incomplete: " + outcome.detail);
            Report(1, -1.0f, 0.0f);
            break;
    }
}

// Sends no report itself; the routine does so when it next sees bStop. Moving the request to
// `retired` makes the next download wait until it has finished writing to the same part file.
void FileDownlloader::Stop() {
    LogCtrl::EngineLog("FileDownlloader Stop");
    bStop = true;
    if (request) {
        request->Abort();
        retired = request;
        request.reset();
    }
}

// Unpacking does not count, since it does not use `request`.
bool FileDownlloader::IsDownloading() {
    return request != nullptr;
}

// May be called without a download. As in StartUp, the callback is set first so that a refused
// path is reported to the new caller.
void FileDownlloader::unZipFile(const std::string& TargetFile, const std::string& fileDir, Callback ction,
                                int unzipType) {
    HookReset();
    callback = std::move(ction);
    if (!AllowedPath(TargetFile, "unZipFile") || !AllowedPath(fileDir, "unZipFile")) {
        Report(2, -1.0f, 0.0f);
        return;
    }
    std::error_code ec;
    fs::create_directories(fileDir, ec);
    if (ec) LogCtrl::EngineError("FileDownlloader: cannot create " + fileDir + ": " + ec.message());
    if (unzipType == kUnzipInProcess) {
        GameConfig* host = RoutineHost("unZipFile");
        if (!host) {
            Report(2, -1.0f, 0.0f);
            return;
        }
        host->StartCoroutine(UnzipRoutine(TargetFile, fileDir));
        return;
    }
    const MsgListener listener(&FileDownlloader::UnzipCallback);
    // Removed before it is added, so repeated calls leave one registration and a result is
    // reported once.
    MessageCenter::Remove(MsgKey::OnUnzipResult, listener);
    MessageCenter::Add(MsgKey::OnUnzipResult, listener);
    tempPath = TargetFile;
    // The ordered type writes the keys in the order they are set here; the plain json type would
    // sort them.
    nlohmann::ordered_json message;
    message["delay"] = 10;
    message["sourcePath"] = TargetFile;
    message["targetPath"] = fileDir;
    PlatformActions::Current().DoAction(kUnzipAction, message.dump());
}

void FileDownlloader::UnzipCallback(BaseMsg& msg) {
    // Only a boolean true as first argument means success. Missing arguments, another type or
    // false count as failure, and the type is checked before the value is read.
    const bool ok = msg.args && !msg.args->empty() && msg.args->front().GetType() == engine::lua::Value::Type::Bool &&
                    msg.args->front().AsBool();
    if (ok) {
        Report(2, 1.0f, 0.0f);
        return;
    }
    LogCtrl::EngineError("UnzipCallback is fail");
    Report(2, -1.0f, 0.0f);
}

engine::Routine FileDownlloader::UnzipRoutine(std::string archive, std::string folder) {
    LogCtrl::EngineLog("unZipFile TargetFile = " + archive + ",fileDir = " + folder);
    // Suspends before the archive is touched, so no report is sent from inside the call that
    // starts the routine.
    co_await engine::NextFrame{};
    // Folder part and file name split at either separator; a folder entry only makes its folder.
    const auto place = [](const ZipTool::Entry& entry) {
        std::string relative = entry.name;
        // Makes names with backslashes work as paths: "maps\a\" becomes "maps/a".
        for (char& c : relative) {
            if (c == '\\') c = '/';
        }
        while (!relative.empty() && relative.back() == '/') relative.pop_back();
        return relative;
    };
    // White space around the path is dropped, and a path of nothing else becomes empty.
    const std::string trimmed = [&] {
        const auto first = archive.find_first_not_of(" \t\r\n");
        const auto last = archive.find_last_not_of(" \t\r\n");
        return first == std::string::npos ? std::string() : archive.substr(first, last - first + 1);
    }();
    // One entry per frame, so a large archive does not stall a frame.
    auto extraction = std::make_shared<ZipTool::Extraction>(trimmed, folder, place);
    while (extraction->Step()) co_await engine::NextFrame{};
    const ZipTool::Result& result = extraction->result();
    // Refused entries are only warned about; `ok` alone decides whether the unzip is reported as
    // failed.
    for (const std::string& name : result.refused)
        LogCtrl::EngineWarning("FileDownlloader: skipped zip entry outside (or through a link in) " + folder + ": " +
                               name);
    if (!result.ok) {
        LogCtrl::EngineError("FileDownlloader: unzip of " + trimmed + " failed: " + result.error);
        Report(2, -1.0f, 0.0f);
        co_return;
    }
    Report(2, 1.0f, 0.0f);
}

bool FileDownlloader::IsHasUnzipFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    // Subfolders are not entered, so a folder that holds only folders gives false. A read error
    // ends the loop with the same answer.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) return true;
    }
    return false;
}

void FileDownlloader::OnClearDownFile(const std::string& path) {
    // An empty path returns before AllowedPath and so is not logged as refused.
    if (path.empty() || !AllowedPath(path, "OnClearDownFile")) return;
    std::error_code ec;
    // Folders are left alone, and a failed removal is ignored.
    if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
}

void FileDownlloader::SetCallback(Callback action) {
    callback = std::move(action);
}

// Does not wait for the aborted request. With the callback cleared, a routine that is still
// running has its reports dropped.
void FileDownlloader::Reset() {
    if (request) request->Abort();
    request.reset();
    retired.reset();
    callback = nullptr;
    bStop = false;
    tempPath.clear();
}

}  // namespace game
