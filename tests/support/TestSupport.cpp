/*
 * Gives tests throwaway folders, paths into the source tree and whole-file reads. A TempDir owns
 * its folder for its lifetime, while the two directory functions prefer an environment variable
 * over a path under GAME_SOURCE_DIR. ReadFile returns an empty string for a file it cannot open.
 */
#include "tests/support/TestSupport.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device device;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("game-test-" + std::to_string(device()) + "-" + std::to_string(counter++));
        // False means the folder already existed, so another name is tried and no two owners share
        // one.
        if (std::filesystem::create_directories(path_)) break;
    }
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
    auto full = path_ / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << text;
    return full;
}

namespace {
std::filesystem::path FromEnv(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path(fallback);
}
}  // namespace

std::filesystem::path FixturesDir() {
    return FromEnv("GAME_FIXTURES", GAME_SOURCE_DIR "/tests/fixtures");
}
std::filesystem::path ContentDir() {
    return FromEnv("GAME_CONTENT", GAME_SOURCE_DIR "/content");
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace test
