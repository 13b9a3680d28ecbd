#pragma once

#include <optional>
#include <string>

namespace game {

/// The headless player's command line.
struct PlayerOptions {
    std::string content;  // content folder
    std::string data;     // persistent data folder
    int frames = 60;
    float dt = 1.0f / 60.0f;
    std::optional<float> seconds;  // run until this much simulated time instead of a frame count
    bool events = false;           // print every event the event centre dispatches
    std::string contentServer;     // content server the updater asks; empty: play offline
    std::string lua;               // run the scripts from this folder instead of the bundles
    std::optional<int> level;      // a level of the content to play
    std::string levelFile;         // a level file to play, from anywhere
    std::optional<int> seed;       // board seed (and the shared random source's); default: the level's own
    bool autoplay = false;         // play the hint engine's moves until the result
    int runs = 1;                  // play seeds seed .. seed + runs - 1
};

/// Parses argv; on --help or an error prints and returns the exit code in `exitCode`.
std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, int& exitCode);

}  // namespace game
