/*
 * Collects engine log messages and frame timing and shows them in an immediate-mode debug window.
 * Start subscribes LogHandler, which fills the list and the counters; Update measures the frame
 * rate; OnGUI draws from that state through DrawDebugWindow, which picks the collapsed button or
 * the tabbed pages. The drawing methods also handle clicks, so one pass both reads and changes
 * members such as expansion and debugType. currentLogIndex is a position in logInformations, so
 * code that removes entries has to adjust it.
 */
#include "tools/DebuggerComponent.h"

#include <chrono>
#include <ctime>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/QualitySettings.h"
#include "engine/Resources.h"
#include "engine/SerializedObject.h"
#include "engine/Time.h"
#include "tools/ToolText.h"

namespace game {
namespace {

using engine::GUI;
using engine::GUILayout;
using engine::GUIStyle;

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};
const glm::vec4 kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

std::string LocalTime() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // localtime_r fills the caller's own struct, where std::localtime would share a static one.
    // The result, such as "09:05:07", takes 8 characters plus the terminator and fits the buffer.
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

const glm::vec4& TypeColour(const std::string& type) {
    if (type == "Warning") return kYellow;
    if (type == "Error" || type == "Fatal") return kRed;
    return kWhite;
}

const glm::vec4& OnOff(bool on) {
    return on ? kWhite : kGrey;
}

}  // namespace

// Copies the settings and the window state, but no log entries, counters or selection. subscribed_
// stays false because the listener is bound to the other object; a copied true would make this one
// remove a subscription it never made.
DebuggerComponent::DebuggerComponent(const DebuggerComponent& other)
    : GUIBehaviour(other),
      AllowDebugging(other.AllowDebugging),
      debugType(other.debugType),
      showInfoLog(other.showInfoLog),
      showWarningLog(other.showWarningLog),
      showErrorLog(other.showErrorLog),
      showFatalLog(other.showFatalLog),
      expansion(other.expansion),
      windowRect(other.windowRect) {}

// Covers what OnDestroy leaves out, such as AllowDebugging having been cleared after Start. A
// listener bound to a destroyed object must not stay registered.
DebuggerComponent::~DebuggerComponent() {
    Unsubscribe();
}

void DebuggerComponent::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("AllowDebugging", AllowDebugging);
}

void DebuggerComponent::Start() {
    // The log subscription depends on the flag's value at this moment; Update and OnGUI test the
    // flag again on every call.
    if (!AllowDebugging) return;
    engine::DontDestroyOnLoad(gameObject());
    engine::Debug::AddLogListener(engine::LogListener::Bind(this, &DebuggerComponent::LogHandler));
    subscribed_ = true;
}

void DebuggerComponent::OnDestroy() {
    if (AllowDebugging) Unsubscribe();
}

// Called from both OnDestroy and the destructor; subscribed_ turns the second call into a no-op.
// The listener is bound anew here, so object and method must stay the same as in Start for the
// removal to match.
void DebuggerComponent::Unsubscribe() {
    if (!subscribed_) return;
    engine::Debug::RemoveLogListener(engine::LogListener::Bind(this, &DebuggerComponent::LogHandler));
    subscribed_ = false;
}

void DebuggerComponent::Update() {
    if (!AllowDebugging) return;
    // Moves the smoothed frame time a tenth of the way towards the latest one: from 0.020 s, a
    // frame of 0.030 s gives 0.021 s. Unscaled time keeps the figure independent of the game's
    // time scale.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    ++frameNumber;
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    const double elapsed = now - lastShowExact_;
    if (elapsed < 1.0) return;
    // Divides by the time that really passed, which is seldom exactly one second: 60 frames in
    // 1.25 s give 48. The return above ensures a divisor of at least 1.0.
    fps = static_cast<int>(frameNumber / elapsed);
    frameNumber = 0;
    lastShowExact_ = now;
    // Only a rounded copy. The interval is computed from the double, because a float loses
    // fractions of a second as the running time grows.
    lastShowFPSTime = static_cast<float>(now);
}

void DebuggerComponent::LogHandler(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    // The type starts empty, and a value matching no case leaves it so: such an entry is stored
    // but not counted, and Listed hides it.
    LogData entry{LocalTime(), {}, condition, stackTrace};
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Exception:
            entry.type = "Error";
            ++errorLogCount;
            break;
        case engine::LogType::Assert:
            entry.type = "Fatal";
            ++fatalLogCount;
            break;
        case engine::LogType::Warning:
            entry.type = "Warning";
            ++warningLogCount;
            break;
        case engine::LogType::Log:
            entry.type = "Info";
            ++infoLogCount;
            break;
    }
    // The oldest entry goes at the cap; the selection follows its entry.
    if (logInformations.size() >= kMaxLogEntries) {
        // Dropping the front entry shifts every index down by one: selection 5 becomes 4, and 0
        // becomes -1, meaning none. The counters are not lowered, so they give the messages since
        // the last clear, which can exceed the rows in the list.
        logInformations.erase(logInformations.begin());
        if (currentLogIndex >= 0) --currentLogIndex;
    }
    logInformations.push_back(std::move(entry));
    // Red is tested last so that it overrides yellow. The counters fall only in ClearLog, so the
    // colour lasts until then.
    if (warningLogCount > 0) fpsColor = kYellow;
    if (errorLogCount > 0) fpsColor = kRed;
}

void DebuggerComponent::ClearLog() {
    logInformations.clear();
    infoLogCount = warningLogCount = errorLogCount = fatalLogCount = 0;
    currentLogIndex = -1;
    fpsColor = kWhite;
}

void DebuggerComponent::OnGUI() {
    if (!AllowDebugging) return;
    // The window's own buttons resize windowRect; the GUI answers its place.
    const engine::Rect placed = GUI::Window(
        0, windowRect, [this](int) { DrawDebugWindow(); }, "DEBUGGER");
    windowRect.x = placed.x;
    windowRect.y = placed.y;
}

void DebuggerComponent::DrawDebugWindow() {
    // The drag strip is the top 20 units. Its width exceeds both window widths, 100 and 500, so it
    // spans the window in either state; the collapsed button starts at y 20, just below it.
    GUI::DragWindow({0.0f, 0.0f, 10000.0f, 20.0f});
    if (expansion)
        ExpansionGUIWindow();
    else
        ShrinkGUIWindow();
}

std::string DebuggerComponent::FrameText(const char* separator) const {
    // Truncates to whole milliseconds: 0.0167 s shows as 16ms.
    const int ms = static_cast<int>(deltaTime * 1000.0f);
    return std::to_string(ms) + "ms " + separator + std::to_string(fps);
}

void DebuggerComponent::ShrinkGUIWindow() {
    GUI::contentColor = fpsColor;
    if (GUI::Button({10.0f, 20.0f, 80.0f, 30.0f}, FrameText("fps"))) {
        expansion = true;
        windowRect.width = 500.0f;
        windowRect.height = 360.0f;
    }
    GUI::contentColor = kWhite;
}

bool DebuggerComponent::PageButton(const char* text, DebugType page) {
    // The colour is set before the click is known, so a newly picked page lights up on the next
    // pass. It stays set on return; ExpansionGUIWindow goes back to white after the last button.
    GUI::contentColor = OnOff(debugType == page);
    const bool pressed = GUILayout::Button(text, {GUILayout::Height(30.0f)});
    if (pressed) debugType = page;
    return pressed;
}

void DebuggerComponent::ExpansionGUIWindow() {
    GUILayout::BeginHorizontal();
    GUI::contentColor = fpsColor;
    if (GUILayout::Button(FrameText("fps:"), {GUILayout::Height(30.0f)})) {
        // Only the flag and the size change here. The rest of the expanded page is still drawn in
        // this pass, which keeps the Begin and End layout calls paired; DrawDebugWindow takes the
        // collapsed branch next time.
        expansion = false;
        windowRect.width = 100.0f;
        windowRect.height = 60.0f;
    }
    PageButton("Console", DebugType::Console);
    PageButton("Memory", DebugType::Memory);
    PageButton("System", DebugType::System);
    PageButton("Screen", DebugType::Screen);
    PageButton("Quality", DebugType::Quality);
    GUILayout::EndHorizontal();
    GUILayout::BeginHorizontal();
    PageButton("Environment", DebugType::Environment);
    GUILayout::EndHorizontal();
    GUI::contentColor = kWhite;

    // Comes after the buttons, so a page picked above is drawn in the same pass.
    switch (debugType) {
        case DebugType::Console:
            ConsoleWindow();
            break;
        case DebugType::Memory:
            MemoryWindow();
            break;
        case DebugType::System:
            SystemWindow();
            break;
        case DebugType::Screen:
            ScreenWindow();
            break;
        case DebugType::Quality:
            QualityWindow();
            break;
        case DebugType::Environment:
            EnvironmentWindow();
            break;
    }
}

bool DebuggerComponent::Listed(const LogData& entry) const {
    if (entry.type == "Info") return showInfoLog;
    if (entry.type == "Warning") return showWarningLog;
    if (entry.type == "Error") return showErrorLog;
    if (entry.type == "Fatal") return showFatalLog;
    return false;
}

void DebuggerComponent::ConsoleWindow() {
    GUILayout::BeginHorizontal();
    // Clearing happens before the toggles and rows are drawn, so this pass already shows zero
    // counts and an empty list.
    if (GUILayout::Button("Clear", {GUILayout::Width(60.0f), GUILayout::Height(20.0f)})) ClearLog();
    GUI::contentColor = OnOff(showInfoLog);
    showInfoLog = GUILayout::Toggle(showInfoLog, "Info [" + std::to_string(infoLogCount) + "]");
    GUI::contentColor = OnOff(showWarningLog);
    showWarningLog = GUILayout::Toggle(showWarningLog, "Warning [" + std::to_string(warningLogCount) + "]");
    GUI::contentColor = OnOff(showErrorLog);
    showErrorLog = GUILayout::Toggle(showErrorLog, "Error [" + std::to_string(errorLogCount) + "]");
    GUI::contentColor = OnOff(showFatalLog);
    showFatalLog = GUILayout::Toggle(showFatalLog, "Fatal [" + std::to_string(fatalLogCount) + "]");
    GUI::contentColor = kWhite;
    GUILayout::EndHorizontal();

    scrollLogView = GUILayout::BeginScrollView(scrollLogView, GUIStyle("Box"), {GUILayout::Height(165.0f)});
    for (std::size_t i = 0; i < logInformations.size(); ++i) {
        // A reference into the vector, which LogHandler can shift or reallocate; code added to
        // this loop must not log while the entry is in use.
        const LogData& entry = logInformations[i];
        if (!Listed(entry)) continue;
        // The position in the full list, hidden rows included, so a selection stays valid when the
        // filters change.
        const int index = static_cast<int>(i);
        GUILayout::BeginHorizontal();
        // Acts as a radio button: switching on another row moves the selection, while clicking the
        // selected row changes nothing.
        if (GUILayout::Toggle(currentLogIndex == index, "") && currentLogIndex != index) currentLogIndex = index;
        GUI::contentColor = TypeColour(entry.type);
        GUILayout::Label("[" + entry.type + "] ");
        GUILayout::Label("[" + entry.time + "] ");
        GUILayout::Label(entry.message);
        GUILayout::FlexibleSpace();
        GUI::contentColor = kWhite;
        GUILayout::EndHorizontal();
    }
    GUILayout::EndScrollView();

    scrollCurrentLogView =
        GUILayout::BeginScrollView(scrollCurrentLogView, GUIStyle("Box"), {GUILayout::Height(100.0f)});
    // The filters are not consulted here, so a selected entry keeps its stack trace on view even
    // when its type is hidden.
    if (currentLogIndex >= 0 && currentLogIndex < static_cast<int>(logInformations.size())) {
        const LogData& entry = logInformations[static_cast<std::size_t>(currentLogIndex)];
        GUILayout::Label(entry.message + "\r\n\r\n" + entry.stackTrace);
    }
    GUILayout::EndScrollView();
}

void DebuggerComponent::MemoryWindow() {
    GUILayout::Label("Memory Information");
    GUILayout::Box("");
    if (GUILayout::Button("卸载未使用的资源", {GUILayout::Height(30.0f)})) engine::Resources::UnloadUnusedAssets();
    if (GUILayout::Button("使用GC垃圾回收", {GUILayout::Height(30.0f)})) engine::GC::Collect();
}

void DebuggerComponent::SystemWindow() {
    using engine::SystemInfo;
    GUILayout::Label("System Information");
    scrollSystemView = GUILayout::BeginScrollView(scrollSystemView, GUIStyle("Box"));
    GUILayout::Label("操作系统：" + SystemInfo::operatingSystem);
    GUILayout::Label("系统内存：" + std::to_string(SystemInfo::systemMemorySize) + "MB");
    GUILayout::Label("处理器：" + SystemInfo::processorType);
    GUILayout::Label("处理器数量：" + std::to_string(SystemInfo::processorCount));
    GUILayout::Label("显卡：" + SystemInfo::graphicsDeviceName);
    GUILayout::Label("显卡类型：" + SystemInfo::graphicsDeviceType);
    GUILayout::Label("显存：" + std::to_string(SystemInfo::graphicsMemorySize) + "MB");
    GUILayout::Label("显卡标识：" + std::to_string(SystemInfo::graphicsDeviceID));
    GUILayout::Label("显卡供应商：" + SystemInfo::graphicsDeviceVendor);
    GUILayout::Label("显卡供应商标识码：" + std::to_string(SystemInfo::graphicsDeviceVendorID));
    GUILayout::Label("设备模式：" + SystemInfo::deviceModel);
    GUILayout::Label("设备名称：" + SystemInfo::deviceName);
    GUILayout::Label("设备类型：" + SystemInfo::deviceType);
    GUILayout::Label("设备标识：" + SystemInfo::deviceUniqueIdentifier);
    GUILayout::EndScrollView();
}

void DebuggerComponent::ScreenWindow() {
    using engine::Screen;
    GUILayout::Label("Screen Information");
    GUILayout::BeginVertical(GUIStyle("Box"));
    GUILayout::Label("DPI：" + FloatText(Screen::dpi));
    GUILayout::Label("分辨率：" + engine::ToString(Screen::currentResolution));
    GUILayout::EndVertical();
    // Keeps the current resolution and flips only the full-screen flag, so the same button also
    // leaves full screen.
    if (GUILayout::Button("全屏", {GUILayout::Height(30.0f)}))
        Screen::SetResolution(Screen::currentResolution.width, Screen::currentResolution.height, !Screen::fullScreen);
}

void DebuggerComponent::QualityWindow() {
    using engine::QualitySettings;
    GUILayout::Label("Quality Information");
    GUILayout::BeginVertical(GUIStyle("Box"));
    const int level = QualitySettings::GetQualityLevel();
    // The cast comes before the subtraction, so an empty list gives -1 where the unsigned size
    // would wrap around. With 6 names, the last level is 5.
    const int last = static_cast<int>(QualitySettings::names.size()) - 1;
    std::string line = "图形质量：";
    if (level >= 0 && level <= last) line += QualitySettings::names[static_cast<std::size_t>(level)];
    // With a single level, 0 is both lowest and highest; the lowest label wins because it is
    // tested first.
    if (level == 0)
        line += " [最低]";
    else if (level == last)
        line += " [最高]";
    GUILayout::Label(line);
    GUILayout::EndVertical();
    if (GUILayout::Button("降低一级图形质量", {GUILayout::Height(30.0f)})) QualitySettings::DecreaseLevel();
    if (GUILayout::Button("提升一级图形质量", {GUILayout::Height(30.0f)})) QualitySettings::IncreaseLevel();
}

void DebuggerComponent::EnvironmentWindow() {
    using engine::Application;
    GUILayout::Label("Environment Information");
    GUILayout::BeginVertical(GUIStyle("Box"));
    GUILayout::Label("项目名称：" + Application::productName);
    GUILayout::Label("项目版本：" + Application::version);
    GUILayout::Label(Application::engineName + "版本：" + Application::engineVersion);
    GUILayout::Label("公司名称：" + Application::companyName);
    GUILayout::EndVertical();
    if (GUILayout::Button("退出程序", {GUILayout::Height(30.0f)})) Application::Quit();
}

}  // namespace game
