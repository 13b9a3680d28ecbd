#pragma once

#include <memory>
#include <string>

#include "core/events/BaseMsg.h"
#include "engine/Coroutine.h"
#include "engine/Delegate.h"

namespace engine {
class WebRequest;
}

namespace game {

/// Fetches one file over HTTP into a local path, resuming a partial file, and
/// optionally unpacks it as a zip archive in-process or through the platform
/// layer. One download at a time; its routines run on GameConfig's instance.
/// Reports go through `callback` as (type, value, size):
///   (1, 0..1, total) progress, (1, 1, total) complete, (1, -1, 0) failed or stopped,
///   (2, 1, 0) unzipped, (2, -1, 0) unzip failed.
class FileDownlloader {
public:
    using Callback = engine::Delegate<void(int type, float value, float size)>;

    /// Platform action that unzips an archive; answered through "OnCUnzipResult".
    static constexpr int kUnzipAction = 1117;
    /// unzipType that unpacks in-process; any other value asks the platform layer.
    static constexpr int kUnzipInProcess = 1;

    /// Downloads `loadPath` into `savePath` (continuing a partial file), then
    /// with `bUnzip` unpacks it into `unzipPath` (empty: the file's folder).
    static void StartUp(const std::string& loadPath, const std::string& savePath, Callback action, bool bUnzip,
                        const std::string& unzipPath, int unzipType);
    /// Stops the download in progress; it reports (1, -1, 0) once. The bytes
    /// that arrived stay in the file for a later StartUp.
    static void Stop();
    static bool IsDownloading();
    /// Unpacks `TargetFile` into `fileDir` (made when missing) and reports (2, ±1, 0).
    static void unZipFile(const std::string& TargetFile, const std::string& fileDir, Callback ction, int unzipType);
    /// True when the folder exists and holds at least one file directly.
    static bool IsHasUnzipFile(const std::string& path);
    /// Deletes the file when the path is not empty and the file exists.
    static void OnClearDownFile(const std::string& path);
    static void SetCallback(Callback action);

    /// The request in progress, or none.
    inline static std::shared_ptr<engine::WebRequest> request;
    inline static Callback callback;
    inline static bool bStop = false;
    /// The archive last handed to the platform unzip.
    inline static std::string tempPath;

    /// Tests: forgets the request, the callback and the flags.
    static void Reset();

private:
    static engine::Routine DownloadRoutine(std::string loadPath, std::string savePath, bool bUnzip,
                                           std::string unzipPath, int unzipType);
    static engine::Routine UnzipRoutine(std::string archive, std::string folder);
    static void UnzipCallback(BaseMsg& msg);
    static void Report(int type, float value, float size);

    /// A request given up (stopped or replaced) that may still be writing.
    inline static std::shared_ptr<engine::WebRequest> retired;
};

}  // namespace game
