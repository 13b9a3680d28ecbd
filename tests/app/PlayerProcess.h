#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace test {

/// What a run of the player binary printed (standard output and error) and its exit code.
struct PlayerRun {
    int exitCode = -1;
    std::string output;
};

/// Runs the player binary (or another of the player's tools) with
/// `arguments` (already quoted for the shell).
inline PlayerRun RunPlayer(const std::string& arguments, const char* binary = GAME_PLAYER) {
    const std::string command = std::string(binary) + " " + arguments + " 2>&1";
    PlayerRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> block{};
    while (std::fgets(block.data(), block.size(), pipe)) run.output += block.data();
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace test
