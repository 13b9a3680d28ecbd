#pragma once

#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, LinuxEditor, WindowsEditor, OSXEditor, Android, IPhonePlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// Application facts. Plain members so tests and the player can set them.
class Application {
public:
    inline static RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    inline static bool isEditor = false;
    /// The content folder (scenes, resources) the player was started on.
    inline static std::string dataPath;
    /// Where the game may write files that must persist.
    inline static std::string persistentDataPath;
    inline static std::string streamingAssetsPath;
    inline static std::string temporaryCachePath;
    inline static std::string version = "1.0.0";
    inline static std::string productName = "Game";
    inline static std::string companyName = "DefaultCompany";
    /// The engine's name and version (headless: the stand-in's).
    inline static std::string engineName = "Headless";
    inline static std::string engineVersion = "1.0";
    inline static std::string identifier = "com.example.game";
    inline static int targetFrameRate = -1;
    inline static bool runInBackground = false;
    inline static NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    static bool isMobilePlatform() {
        return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
    }
    /// Asks the player to stop after the current frame.
    static void Quit(int exitCode = 0);
    static bool QuitRequested();
    static int ExitCode();
    /// Clears the quit request (tests, a fresh boot).
    static void ResetQuit();
};

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

/// "W x H @ RHz", as the engine writes a resolution.
std::string ToString(const Resolution& resolution);

/// Screen facts that tests and the player can set.
class Screen {
public:
    inline static Resolution currentResolution{1920, 1080, 60};
    inline static bool fullScreen = true;
    /// Sets the screen size (width, height and currentResolution) and the full-screen mode.
    static void SetResolution(int w, int h, bool fullscreen);

    inline static int width = 1920;
    inline static int height = 1080;
    inline static float dpi = 320.0f;
    inline static ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    inline static bool autorotateToPortrait = true;
    inline static bool autorotateToPortraitUpsideDown = true;
    inline static bool autorotateToLandscapeLeft = true;
    inline static bool autorotateToLandscapeRight = true;
    inline static int sleepTimeout = -2;
};

/// Device facts that tests can set.
class SystemInfo {
public:
    inline static std::string deviceModel = "Headless";
    inline static std::string deviceName = "headless";
    inline static std::string deviceUniqueIdentifier = "00000000000000000000000000000000";
    inline static std::string operatingSystem = "Linux";
    inline static int graphicsDeviceVendorID = 0;
    inline static std::string graphicsDeviceName = "Headless";
    inline static int graphicsMemorySize = 2048;
    inline static int systemMemorySize = 4096;
    inline static int processorCount = 8;
    inline static std::string processorType = "Headless CPU";
    inline static std::string graphicsDeviceType = "Null";
    inline static int graphicsDeviceID = 0;
    inline static std::string graphicsDeviceVendor = "Headless";
    inline static std::string deviceType = "Desktop";
};

/// The collector of memory nothing refers to (headless: counts the requests).
class GC {
public:
    static void Collect() { ++collections; }
    inline static int collections = 0;
};

}  // namespace engine
