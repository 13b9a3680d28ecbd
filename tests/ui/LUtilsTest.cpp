/*
 * Checks a set of static helpers covering camera stacks, post-processing, time, image compositing,
 * icons, files, hierarchy search and photo saving. Many are called with null, missing or oversized
 * input first or last, where the expected result is that nothing changes or a message is logged.
 * File tests work in a temporary folder that setup installs as the persistent data path, and
 * anything resolving outside that folder must be refused. Cameras, volumes and the photo gallery
 * are found through tags or global state, so the order in which a test creates them matters.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/CameraStack.h"
#include "engine/GUIUtility.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/UniversalAdditionalCameraData.h"
#include "engine/Volume.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiFixture.h"
#include "ui/LUtils.h"
#include "ui/UIGray.h"

namespace {

namespace fs = std::filesystem;

using engine::Camera;
using engine::CameraStack;
using engine::GameObject;
using engine::Texture2D;
using game::LUtils;

class LUtilsTest : public test::UiLuaTest {
protected:
    void SetUp() override {
        UiLuaTest::SetUp();
        // The file and icon helpers work under this path, so each test gets its own temporary
        // folder instead of the real data folder.
        engine::Application::persistentDataPath = data.Path().string();
    }
    static Camera* NewCamera(float depth, const char* tag = "Untagged") {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag(tag);
        auto* camera = go->AddComponent<Camera>();
        camera->depth = depth;
        return camera;
    }
    // A destroyed camera leaves an empty reference in the stack. It is listed as -999 so that its
    // place can be compared like a depth.
    static std::vector<float> Depths(const CameraStack& stack) {
        std::vector<float> out;
        for (const auto& ref : stack.cameras) out.push_back(ref ? ref->depth : -999.0f);
        return out;
    }
    static Texture2D Filled(int w, int h, glm::vec4 c) {
        Texture2D t(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t.SetPixel(x, y, c);
        return t;
    }
    test::TempDir data;
};

TEST_F(LUtilsTest, TheCameraStackSortsByRealDepthAndTakesOverlays) {
    LUtils::SortCameraByDepth();  // no main camera: nothing to do
    Camera* main = NewCamera(0.0f, "MainCamera");
    LUtils::SortCameraByDepth();  // no stack yet
    EXPECT_EQ(main->GetComponent<CameraStack>(), nullptr);

    CameraStack* stack = CameraStack::Of(main);
    Camera* doomed = NewCamera(-5.0f);
    // 1.5 and 1.0 are both there because a comparison that cut depths to whole numbers would treat
    // them as equal and might leave them in the wrong order.
    for (float depth : {3.0f, 1.5f, 10.0f, -1.0f, 1.0f}) stack->cameras.emplace_back(NewCamera(depth));
    // Placed in the middle and then destroyed, so the sort meets an empty reference among live
    // cameras. It has to end up last, although its depth of -5 was the lowest.
    stack->cameras.insert(stack->cameras.begin() + 2, doomed);
    engine::DestroyImmediate(doomed->gameObject());
    LUtils::SortCameraByDepth();
    EXPECT_EQ(Depths(*stack), (std::vector<float>{-1.0f, 1.0f, 1.5f, 3.0f, 10.0f, -999.0f}));

    stack->cameras.clear();
    Camera* overlay = NewCamera(4.0f);
    LUtils::MainCameraSysnc(overlay, false);
    // Both calls append the camera whatever the flag says, so the stack holds it twice.
    // RemoveCamera then takes out one entry, not both.
    LUtils::MainCameraSysnc(overlay, true);
    EXPECT_EQ(stack->cameras.size(), 2u) << "no check for a camera already there";
    EXPECT_EQ(overlay->GetComponent<engine::UniversalAdditionalCameraData>()->renderType,
              engine::UniversalAdditionalCameraData::CameraRenderType::Overlay);
    LUtils::RemoveCamera(overlay);
    EXPECT_EQ(stack->cameras.size(), 1u);
    // These three calls have no expectation of their own: a camera with nothing else set up, and
    // null, just have to be tolerated.
    LUtils::SetCameraDepth(NewCamera(0), 2);
    LUtils::MainCameraSysnc(nullptr, true);
    LUtils::RemoveCamera(nullptr);

    std::string error;
    EXPECT_EQ(LUtils::FindCameraByTag("MainCamera"), main);
    EXPECT_EQ(LUtils::FindCameraByTag("Nobody", &error), nullptr);
    EXPECT_EQ(error, "FindCameraByTag fail, error:no object tagged Nobody");
}

TEST_F(LUtilsTest, PostProcessingSwitchesTolerateMissingParts) {
    Camera* camera = NewCamera(0);
    GameObject* go = camera->gameObject();
    // A new camera has not had post-processing set, and that reads as false, as does a null object
    // below.
    EXPECT_FALSE(LUtils::GetCameraPostProcessing(go));
    LUtils::SetCameraPostProcessing(go, true);
    EXPECT_TRUE(LUtils::GetCameraPostProcessing(go));
    LUtils::SetCameraPostProcessing(nullptr, true);
    EXPECT_FALSE(LUtils::GetCameraPostProcessing(nullptr));

    LUtils::SetGlobalBloom(true);  // no global volume
    GameObject* global = GameObject::Create("Volume");
    global->SetTag("GlobalVolume");
    auto* volume = global->AddComponent<engine::Volume>();
    volume->profile = std::make_shared<engine::VolumeProfile>();
    // The override starts inactive with its mode off, so the checks below can tell that the call
    // set the switch, the distance and the mode.
    volume->profile->depthOfField = engine::DepthOfField{false, engine::DepthOfField::Mode::Off, 1.0f};
    LUtils::SetGlobalDepthOfField(true, 7.5f, true);
    EXPECT_TRUE(volume->profile->depthOfField->active);
    EXPECT_EQ(volume->profile->depthOfField->focusDistance, 7.5f);
    EXPECT_EQ(volume->profile->depthOfField->mode, engine::DepthOfField::Mode::Gaussian);
    // The profile has no bloom, and switching it must not create one.
    LUtils::SetGlobalBloom(false);  // no bloom override: nothing
    EXPECT_FALSE(volume->profile->bloom.has_value());
    LUtils::SetCameraVolume(global, false);
    EXPECT_FALSE(volume->enabled());

    camera->cullingMask = 123;
    // An empty list leaves the mask alone rather than clearing it to 0. The named layers below
    // replace it: bit 0 for Default and bit 5 for UI give 33.
    LUtils::SetCameraCullingMask(go, "");
    EXPECT_EQ(camera->cullingMask, 123);
    LUtils::SetCameraCullingMask(go, "Default,UI");
    EXPECT_EQ(camera->cullingMask, (1 << 0) | (1 << 5));
}

TEST_F(LUtilsTest, TimeAndDates) {
    // Milliseconds are read before seconds, so the seconds can be equal or ahead. A difference of
    // 1 is allowed in case a second turns over between the two calls.
    const std::int64_t ms = LUtils::GetSystemTicks();
    const std::int64_t s = LUtils::GetSystemSecond();
    EXPECT_LE(ms / 1000, s);
    EXPECT_LE(s - ms / 1000, 1);
    EXPECT_EQ(LUtils::ConvertIntDateTime(0).time_since_epoch().count(), 0);
    // The count is in units of 100 nanoseconds: 86400.5 x 10,000,000 = 864,005,000,000. The next
    // line gives a value far too large for the count, which must come out as 0.
    EXPECT_EQ(LUtils::ConvertIntDateTime(86400.5).time_since_epoch().count(), 864005000000LL);
    EXPECT_EQ(LUtils::ConvertIntDateTime(1e300).time_since_epoch().count(), 0);
}

TEST_F(LUtilsTest, CompositingBlendsAndClipsToTheImage) {
    Texture2D image = Filled(100, 40, {0, 0, 1, 1});
    Texture2D logo = Filled(20, 10, {1, 0, 0, 1});
    // The logo's corner is made transparent so that the pixel where it lands, (50, 10), tells
    // blending from plain copying.
    logo.SetPixel(0, 0, {1, 1, 1, 0});
    LUtils::AddLogo(&image, &logo);
    EXPECT_EQ(image.GetPixel(51, 10), glm::vec4(1, 0, 0, 1)) << "from x = 100 - 20 - 30, y = 10";
    EXPECT_EQ(image.GetPixel(50, 10), glm::vec4(0, 0, 1, 1)) << "a clear logo pixel leaves the image";
    EXPECT_EQ(image.GetPixel(49, 10), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(image.GetPixel(50, 9), glm::vec4(0, 0, 1, 1));
    // Here the left edge would be 100 - 200 - 30 = -130, and the height of 200 runs past the
    // image's 40, so both sides need clipping. The far corner (0, 39) must still be painted.
    Texture2D big = Filled(200, 200, {1, 1, 1, 1});
    LUtils::AddLogo(&image, &big);  // does not fit: clipped, no read or write past the image
    EXPECT_EQ(image.GetPixel(0, 39), glm::vec4(1, 1, 1, 1));

    Texture2D photo = Filled(4, 4, {0, 0, 0, 0});
    photo.SetPixel(1, 1, {0, 1, 0, 1});
    Texture2D bg = Filled(8, 8, {1, 0, 0, 1});
    // The result has the photo's size, not the larger background's. Opaque photo pixels stay and
    // transparent ones show the background.
    std::unique_ptr<Texture2D> out = LUtils::AddBg(&bg, &photo);
    ASSERT_EQ(out->width(), 4);
    EXPECT_EQ(out->GetPixel(1, 1), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(out->GetPixel(0, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(log.Contains("8 8 4 4"));

    // Cut to a frame: opaque keeps all, transparent clears all but an odd middle column.
    Texture2D odd = Filled(5, 2, {1, 1, 1, 1});
    Texture2D opaque = Filled(5, 2, {0, 0, 0, 1});
    LUtils::CutCirculeRect(&odd, &opaque);
    EXPECT_EQ(odd.GetPixel(0, 0).a, 1.0f);
    Texture2D clear = Filled(5, 2, {0, 0, 0, 0});
    LUtils::CutCirculeRect(&odd, &clear);
    // Half of 5 is 2 in whole numbers, so two columns on each side are cleared and column 2 keeps
    // its alpha.
    for (int x : {0, 1, 3, 4}) EXPECT_EQ(odd.GetPixel(x, 1), glm::vec4(0.0f));
    EXPECT_EQ(odd.GetPixel(2, 1).a, 1.0f);
    // A 9 x 9 frame on a 5 x 2 image; the call just has to stay within the image's pixels.
    Texture2D wide = Filled(9, 9, {0, 0, 0, 0});
    LUtils::CutCirculeRect(&odd, &wide);  // a frame of another size is clipped to the image
}

TEST_F(LUtilsTest, IconsAreSavedAndLoadedByPlainNameOnly) {
    Camera* camera = NewCamera(0);
    // The picture is 8 x 6 and plain green, so the size and any pixel of the reloaded icon
    // identify it.
    camera->targetWidth = 8;
    camera->targetHeight = 6;
    camera->backgroundColor = {0, 1, 0, 1};
    EXPECT_EQ(LUtils::CameraToTexture2D(nullptr, false), nullptr);
    EXPECT_TRUE(log.Contains("CameraToTexture2D camera is null"));
    // An empty name falls back to RoleIcon, the same icon that GetIconPng loads without being
    // given a name.
    std::unique_ptr<Texture2D> saved = LUtils::SaveIconCameraToPng(camera, "", nullptr);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(fs::exists(data.Path() / "Texture" / "RoleIcon.png"));
    std::unique_ptr<Texture2D> icon = LUtils::GetIconPng();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), 8);
    EXPECT_EQ(icon->format, LUtils::GetTextureFormat());
    EXPECT_EQ(icon->GetPixel(3, 3), glm::vec4(0, 1, 0, 1));
    std::unique_ptr<engine::Sprite> sprite = LUtils::GetIconSprite("RoleIcon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pivot, glm::vec2(0.0f));
    EXPECT_EQ(sprite->rect.width, 8.0f);
    EXPECT_EQ(LUtils::GetIconSprite("Missing"), nullptr);

    // Separators and parent steps are refused on saving and on loading alike.
    for (const char* bad : {"../escape", "a/b", ".."}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(LUtils::SaveIconCameraToPng(camera, bad, nullptr), nullptr);
        EXPECT_EQ(LUtils::GetIconSprite(bad), nullptr);
    }
    // From the Texture folder, "../escape" would have landed here, one level up in the data
    // folder.
    EXPECT_FALSE(fs::exists(data.Path() / "escape.png"));
    EXPECT_TRUE(log.Contains("refused icon name"));
}

TEST_F(LUtilsTest, FilesMoveAndClearOnlyInsideTheDataFolder) {
    // The trailing slash is part of the argument: callers pass the folder with its separator.
    const std::string root = data.Path().string() + "/atlas/";
    data.Write("atlas/star.png", "png");
    data.Write("atlas/star.png.meta", "meta");
    // The .meta file has to travel with its image. A second move then fails, because the source is
    // no longer there.
    EXPECT_TRUE(LUtils::MoveFile(root, "star", "Items"));
    EXPECT_TRUE(fs::exists(data.Path() / "atlas" / "Items" / "star.png"));
    EXPECT_TRUE(fs::exists(data.Path() / "atlas" / "Items" / "star.png.meta"));
    EXPECT_TRUE(log.Contains("move star to Items suc"));
    EXPECT_FALSE(LUtils::MoveFile(root, "star", "Items"));
    EXPECT_TRUE(log.Contains("star not exist"));

    test::TempDir outside;
    outside.Write("keep.png", "x");
    // The file exists, so the refusal comes from where it is. The next two calls start inside the
    // data folder and try to climb out, once through the file name and once through the target.
    EXPECT_FALSE(LUtils::MoveFile(outside.Path().string() + "/", "keep", "Moved"));
    EXPECT_FALSE(LUtils::MoveFile(root, "../../keep", "Items"));
    EXPECT_FALSE(LUtils::MoveFile(root, "star", ".."));
    EXPECT_TRUE(fs::exists(outside.Path() / "keep.png"));

    data.Write("cache/a/b.txt", "b");
    data.Write("cache/c.txt", "c");
    // Clearing empties the folder, nested ones included, but keeps the folder itself. For a path
    // that does not exist yet, it creates an empty one.
    EXPECT_TRUE(LUtils::ClearDirectory(data.Path().string() + "/cache"));
    EXPECT_TRUE(fs::exists(data.Path() / "cache"));
    EXPECT_TRUE(fs::is_empty(data.Path() / "cache"));
    EXPECT_TRUE(LUtils::ClearDirectory(data.Path().string() + "/fresh"));
    EXPECT_TRUE(fs::is_directory(data.Path() / "fresh"));
    std::string error;
    EXPECT_FALSE(LUtils::ClearDirectory(outside.Path().string(), &error));
    // As text this path begins with the data folder, yet it resolves to that folder's parent. A
    // check on the prefix alone would let it through.
    EXPECT_FALSE(LUtils::ClearDirectory(data.Path().string() + "/cache/../..", &error));
    EXPECT_TRUE(fs::exists(outside.Path() / "keep.png"));
    EXPECT_TRUE(log.Contains("LUtils.ClearDirectory: refused"));
}

TEST_F(LUtilsTest, HierarchyLayersGreyAndClipboard) {
    GameObject* root = GameObject::Create("Root");
    GameObject* hidden = GameObject::Create("Deep");
    hidden->transform()->SetParent(root->transform());
    // Inactive on purpose: the search has to find hidden objects as well. It also matches the root
    // it starts from.
    hidden->SetActive(false);
    GameObject* shown = GameObject::Create("Shown");
    shown->transform()->SetParent(root->transform());
    shown->AddComponent<engine::SpriteRenderer>();
    GameObject* plain = GameObject::Create("Plain");
    plain->transform()->SetParent(root->transform());
    EXPECT_EQ(LUtils::FindChild(root->transform(), "Deep"), hidden->transform());
    EXPECT_EQ(LUtils::FindChild(root->transform(), "Root"), root->transform());
    EXPECT_EQ(LUtils::FindChild(nullptr, "Deep"), nullptr);
    // Shown has a renderer and moves to UI, layer 5. Plain has none and keeps layer 0.
    LUtils::ChangeSceneLayer(root, "UI");
    EXPECT_EQ(shown->layer, 5);
    EXPECT_EQ(plain->layer, 0);
    LUtils::SetNodeGray(shown->transform(), true);
    ASSERT_NE(shown->GetComponent<game::UIGray>(), nullptr);
    EXPECT_TRUE(shown->GetComponent<game::UIGray>()->isGray());
    LUtils::CopyString("invite-42");
    EXPECT_EQ(engine::GUIUtility::systemCopyBuffer, "invite-42");
    EXPECT_EQ(LUtils::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    std::string error;
    EXPECT_FALSE(LUtils::md5file((data.Path() / "none").string(), &error));
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(error.rfind("md5file() fail, error:", 0), 0u);
}

TEST_F(LUtilsTest, SavePhotoGoesToTheInstalledGallery) {
    Texture2D picture(2, 2);
    std::vector<std::string> outcomes;
    // The player's start-up installs the SDK's gallery; without one the save fails.
    LUtils::PhotoGallery::Install(nullptr);
    LUtils::SavePhoto(&picture, [&](bool ok, const std::string& path) { outcomes.push_back(ok ? path : "failed"); });
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"})) << "no gallery: it fails at once";

    struct Gallery : LUtils::PhotoGallery {
        // Answers from within the call itself, so the outcome is already recorded when SavePhoto
        // returns.
        void SavePhoto(const Texture2D*, LUtils::PhotoCallback callback) override { callback(true, "/DCIM/x.jpg"); }
    };
    LUtils::PhotoGallery::Install(std::make_shared<Gallery>());
    LUtils::SavePhoto(&picture, [&](bool ok, const std::string& path) { outcomes.push_back(ok ? path : "failed"); });
    // The installed gallery is global and would outlive this test, so it is taken out again.
    LUtils::PhotoGallery::Install(nullptr);
    EXPECT_EQ(outcomes.back(), "/DCIM/x.jpg");
}

}  // namespace
