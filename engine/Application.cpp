#include "engine/Application.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<bool> quitRequested{false};
std::atomic<int> exitCode{0};
}  // namespace

void Application::Quit(int code) {
    exitCode = code;
    quitRequested = true;
}
bool Application::QuitRequested() {
    return quitRequested;
}
int Application::ExitCode() {
    return exitCode;
}
void Application::ResetQuit() {
    quitRequested = false;
    exitCode = 0;
}

}  // namespace engine
