/*
 * Keeps the process-wide quit request and exit code, and the screen and resolution helpers.
 */
#include "engine/Application.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<bool> quitRequested{false};
std::atomic<int> exitCode{0};
}  // namespace

void Application::Quit(int code) {
    // Stored before the flag, so a thread that sees the request also sees its code.
    exitCode = code;
    quitRequested = true;
}
bool Application::QuitRequested() {
    return quitRequested;
}
int Application::ExitCode() {
    return exitCode;
}
std::string ToString(const Resolution& resolution) {
    return std::to_string(resolution.width) + " x " + std::to_string(resolution.height) + " @ " +
           std::to_string(resolution.refreshRate) + "Hz";
}

void Screen::SetResolution(int w, int h, bool fullscreen) {
    width = w;
    height = h;
    // The size is held twice and both copies must agree; refreshRate stays unchanged.
    currentResolution.width = w;
    currentResolution.height = h;
    fullScreen = fullscreen;
}

void Application::ResetQuit() {
    quitRequested = false;
    exitCode = 0;
}

}  // namespace engine
