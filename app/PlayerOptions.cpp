/*
 * Turns the command line into a PlayerOptions, or into an exit code when the program should stop.
 * Defaults are filled in first, the parser writes over them, and rules that span several options
 * are tested last.
 */
#include "app/PlayerOptions.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>

namespace game {
namespace {

std::string DefaultContent() {
    // Relative to the working directory, so a local "content" folder wins over the path built into
    // the program.
    if (std::filesystem::is_directory("content")) return "content";
    return GAME_SOURCE_CONTENT;
}

std::string DefaultData() {
    // A variable that is set but empty counts as not set, here and for HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (std::filesystem::path(xdg) / "match-dress").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".local" / "share" / "match-dress").string();
    return (std::filesystem::temp_directory_path() / "match-dress").string();
}

}  // namespace

// An empty return means `exitCode` is set and the caller should leave with it; on success
// `exitCode` is not touched.
std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, int& exitCode) {
    PlayerOptions options;
    // Must come before the options are added, as capture_default_str takes the current value for
    // the help text.
    options.content = DefaultContent();
    options.data = DefaultData();
    float seconds = 0.0f;
    CLI::App cli{"Headless game player: boots a content folder and runs its frame loop."};
    cli.add_option("--content", options.content, "content folder to boot")->capture_default_str();
    cli.add_option("--data", options.data, "persistent data folder (player record, downloads)")->capture_default_str();
    cli.add_option("--frames", options.frames, "frames to run")->capture_default_str()->check(CLI::NonNegativeNumber);
    cli.add_option("--dt", options.dt, "seconds per frame")->capture_default_str()->check(CLI::PositiveNumber);
    // The option is kept so that a given value can be told from the initial one: "--seconds 0"
    // sets the option, leaving it out does not. Level and seed work the same way.
    auto* secondsOption =
        cli.add_option("--seconds", seconds, "run until this much simulated time")->check(CLI::NonNegativeNumber);
    cli.add_option("--content-server", options.contentServer,
                   "content server URL for updates (default: none, play offline from the local bundles)");
    cli.add_option("--lua", options.lua, "run the Lua scripts from this folder (development mode)");
    cli.add_flag("--events", options.events, "print every dispatched event: event <key> <payload as JSON array>");
    int level = 0;
    int seed = 0;
    auto* levelOption =
        cli.add_option("--level", level, "play this level of the content (its id)")->check(CLI::PositiveNumber);
    auto* levelFileOption =
        cli.add_option("--level-file", options.levelFile, "play this level file (a level file anywhere)");
    // Giving both level sources is a parse error, so later code has one at most.
    levelOption->excludes(levelFileOption);
    auto* seedOption = cli.add_option("--seed", seed, "board seed; also seeds the engine's shared random source");
    cli.add_flag("--autoplay", options.autoplay, "make the hint engine's moves until the level's result");
    cli.add_option("--runs", options.runs, "with --autoplay: play seeds S to S+N-1 and print the win rate")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help prints and ends well; every option error is code 2.
        exitCode = cli.exit(e) == 0 ? 0 : 2;
        return std::nullopt;
    }
    if (*secondsOption) options.seconds = seconds;
    if (*levelOption) options.level = level;
    if (*seedOption) options.seed = seed;
    if (options.autoplay && !options.level && options.levelFile.empty()) {
        std::cerr << "--autoplay needs --level ID or --level-file PATH\n";
        exitCode = 2;
        return std::nullopt;
    }
    // The last seed played is S+N-1 and must fit an int: 2147483647 passes with 1 run and is
    // refused with 2. The sum is made in long long so that it cannot overflow while being tested.
    if (options.seed && static_cast<long long>(*options.seed) + options.runs - 1 > std::numeric_limits<int>::max()) {
        std::cerr << "--seed " << *options.seed << " with --runs " << options.runs << " goes past "
                  << std::numeric_limits<int>::max() << "\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (options.runs > 1 && !options.autoplay) {
        std::cerr << "--runs needs --autoplay\n";
        exitCode = 2;
        return std::nullopt;
    }
    return options;
}

}  // namespace game
