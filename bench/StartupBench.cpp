// The player process from its start to the sample scripts' Main: the player
// binary is started offline on the shipped content and timed until it prints
// the line that Main logs first, then stopped. The data folder is made by a
// first run that is not timed, so each timed run starts as a returning player.
// GAME_PLAYER_BINARY names another player binary to time (a build before).

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kMainLine = "Main.lua: Main runs";

std::string PlayerBinary() {
    const char* other = std::getenv("GAME_PLAYER_BINARY");
    return other && *other ? other : GAME_PLAYER;
}

/// Starts the player and reads its output until Main's line; false when it
/// ended or failed first.
bool RunToMain(const std::string& player, const fs::path& data) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string dataArg = data.string();
    std::vector<std::string> args = {player, "--content", GAME_SOURCE_CONTENT, "--data", dataArg, "--frames", "600"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, player.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    bool found = false;
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        if (pending.find(kMainLine) != std::string::npos) {
            found = true;
            break;
        }
        // Keep only the tail a split line could start in.
        if (pending.size() > 256) pending.erase(0, pending.size() - 64);
    }
    kill(pid, SIGKILL);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return found;
}

void BM_PlayerStartupToMain(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / "startup-bench-data";
    const std::string player = PlayerBinary();
    std::error_code ec;
    fs::remove_all(data, ec);
    if (!RunToMain(player, data)) {
        state.SkipWithError("the player did not reach Main");
        return;
    }
    for (auto _ : state) {
        if (!RunToMain(player, data)) {
            state.SkipWithError("the player did not reach Main");
            break;
        }
    }
    fs::remove_all(data, ec);
}
BENCHMARK(BM_PlayerStartupToMain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
