#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/GUI.h"
#include "engine/Log.h"
#include "engine/Rect.h"

namespace game {

enum class DebugType { Console = 0, Memory = 1, System = 2, Screen = 3, Quality = 4, Environment = 5 };

/// One log message as the debug window lists it.
struct LogData {
    std::string time;  // local "HH:mm:ss"
    std::string type;  // "Info", "Warning", "Error", "Fatal"; empty for an unknown log type
    std::string message;
    std::string stackTrace;
};

/// The draggable debug window: collapsed, the frame time and rate; expanded,
/// pages for the log (with filters and stack traces), memory, system, screen,
/// quality and environment. Does nothing unless AllowDebugging is set.
class DebuggerComponent : public engine::GUIBehaviour {
public:
    /// The log list keeps the latest this many messages.
    static constexpr std::size_t kMaxLogEntries = 1000;

    DebuggerComponent() = default;
    DebuggerComponent(const DebuggerComponent& other);
    ~DebuggerComponent() override;

    bool AllowDebugging = false;

    DebugType debugType = DebugType::Console;
    std::vector<LogData> logInformations;
    int currentLogIndex = -1;
    int infoLogCount = 0;
    int warningLogCount = 0;
    int errorLogCount = 0;
    int fatalLogCount = 0;
    bool showInfoLog = true;
    bool showWarningLog = true;
    bool showErrorLog = true;
    bool showFatalLog = true;
    glm::vec2 scrollLogView{0.0f, 0.0f};
    glm::vec2 scrollCurrentLogView{0.0f, 0.0f};
    glm::vec2 scrollSystemView{0.0f, 0.0f};
    bool expansion = false;
    engine::Rect windowRect{0.0f, 60.0f, 100.0f, 60.0f};
    int fps = 0;
    glm::vec4 fpsColor{1.0f, 1.0f, 1.0f, 1.0f};
    int frameNumber = 0;
    float lastShowFPSTime = 0.0f;
    float deltaTime = 0.0f;

    /// The engine log's handler (subscribed on the first frame).
    void LogHandler(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    /// What "Clear" does: empties the list, zeroes the counters, no selection, white button.
    void ClearLog();

    /// "Field": AllowDebugging.
    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnGUI() override;

private:
    void DrawDebugWindow();
    void ShrinkGUIWindow();
    void ExpansionGUIWindow();
    void ConsoleWindow();
    void MemoryWindow();
    void SystemWindow();
    void ScreenWindow();
    void QualityWindow();
    void EnvironmentWindow();
    bool PageButton(const char* text, DebugType page);
    std::string FrameText(const char* separator) const;
    bool Listed(const LogData& entry) const;
    void Unsubscribe();

    bool subscribed_ = false;
    double lastShowExact_ = 0.0;  // lastShowFPSTime unrounded
};

}  // namespace game
