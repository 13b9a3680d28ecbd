#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/NativeGallery.h"
#include "engine/Texture2D.h"
#include "sdk/NativeCall.h"
#include "sdk/SDKMgr.h"
#include "tests/sdk/SdkFixture.h"
#include "ui/LUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::NativeGallery;

class NativeCallTest : public test::SdkTest {
protected:
    // The product name is a process-wide static, so the old value is kept here and put back in
    // TearDown.
    std::string savedProduct;
    void SetUp() override {
        SdkTest::SetUp();
        savedProduct = engine::Application::productName;
        engine::Application::productName = "Velmora";
        game::InstallSdkServices();
    }
    void TearDown() override {
        // Done before the base TearDown so that the service does not outlast the environment it
        // was installed in.
        game::LUtils::PhotoGallery::Install(nullptr);
        engine::Application::productName = savedProduct;
        SdkTest::TearDown();
    }
    struct Result {
        // Counts callback runs, which tells a failure that was reported from a callback that did
        // not run at all.
        int calls = 0;
        bool ok = false;
        std::string path;
    };
    // The callback writes into a local by reference, so it has to run before SavePhoto returns.
    // Callers check that calls is 1 before they rely on the other fields.
    static Result Save(const engine::Texture2D* tex) {
        Result r;
        game::LUtils::PhotoGallery::Current().SavePhoto(
            tex, game::LUtils::PhotoCallback([&r](bool ok, const std::string& p) {
                ++r.calls;
                r.ok = ok;
                r.path = p;
            }));
        return r;
    }
};

TEST_F(NativeCallTest, ASavedPhotoIsAJpegNamedByTheFileTimeInTheProductsAlbum) {
    engine::Texture2D tex(16, 16);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) tex.SetPixel(x, y, y < 8 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1));
    // Read before saving, so the time in the file name cannot be smaller.
    const std::int64_t before = game::NativeCall::FileTimeNow();
    const Result r = Save(&tex);
    ASSERT_EQ(r.calls, 1);
    EXPECT_TRUE(r.ok);
    const std::string prefix = "/storage/emulated/0/DCIM/Velmora/";
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    ASSERT_EQ(r.path.rfind(prefix, 0), 0u) << r.path;
    const std::string file = r.path.substr(prefix.size());
    // Guards the subtraction below: a name shorter than the four characters of ".jpg" would wrap
    // the unsigned size.
    ASSERT_GT(file.size(), 4u);
    EXPECT_EQ(file.substr(file.size() - 4), ".jpg");
    const std::int64_t stamp = std::stoll(file.substr(0, file.size() - 4));
    EXPECT_GE(stamp, before);
    // File time counts in units of 100 nanoseconds, so ten million of them make one second.
    EXPECT_LT(stamp - before, 10'000'000);  // within a second
    EXPECT_EQ(NativeGallery::toasts, std::vector<std::string>{"Save Successful!"});

    const fs::path saved = fs::path(NativeGallery::Root()) / "Velmora" / file;
    ASSERT_TRUE(fs::exists(saved));
    const std::string bytes = test::ReadFile(saved);
    engine::Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    EXPECT_EQ(back.width(), 16);
    EXPECT_EQ(back.height(), 16);
    // JPEG is lossy, so the colours are compared with margins, at rows 2 and 13, well away from
    // the edge at row 8.
    EXPECT_GT(back.GetPixel(4, 2).r, 0.8f);  // bottom half red, top half blue
    EXPECT_LT(back.GetPixel(4, 2).b, 0.2f);
    EXPECT_GT(back.GetPixel(4, 13).b, 0.8f);
}

TEST_F(NativeCallTest, NoTextureOrNoPermissionFailsWithItsToast) {
    // A null texture still produces exactly one callback, with false and an empty path, plus a
    // toast.
    Result r = Save(nullptr);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.path, "");
    ASSERT_EQ(NativeGallery::toasts.size(), 1u);
    EXPECT_EQ(NativeGallery::toasts[0].rfind("Save Failed : ", 0), 0u);

    NativeGallery::permissionGranted = false;
    engine::Texture2D tex(2, 2);
    r = Save(&tex);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.ok);
    // A refused permission differs from a missing texture: the intended path is reported although
    // nothing is written, and the settings page is opened once.
    EXPECT_EQ(r.path.rfind("/storage/emulated/0/DCIM/Velmora/", 0), 0u);
    EXPECT_EQ(NativeGallery::toasts.back(), "Save Failed : No permission");
    EXPECT_EQ(NativeGallery::settingsOpened, 1);
    EXPECT_FALSE(fs::exists(fs::path(NativeGallery::Root()) / "Velmora"));

    // A product name that is not a plain file name never becomes a folder.
    NativeGallery::permissionGranted = true;
    // The parent step in this name would lead out of the gallery root if it were used as a folder.
    engine::Application::productName = "../up";
    r = Save(&tex);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(NativeGallery::toasts.back().rfind("Save Failed : ", 0), 0u);

    // Empty text is shown as the word "empty", so there is still something to see.
    game::NativeCall::ShowToast("");
    game::NativeCall::ShowToast("hi");
    EXPECT_EQ(std::vector<std::string>(NativeGallery::toasts.end() - 2, NativeGallery::toasts.end()),
              (std::vector<std::string>{"empty", "hi"}));
}

TEST_F(NativeCallTest, PicksHandBackWhatTheUserChoseAndNothingWhenCancelled) {
    engine::Texture2D tex(8, 8);
    const auto png = tex.EncodeToPNG();
    dir.Write("a.png", std::string(png.begin(), png.end()));
    dir.Write("broken.png", "not an image");
    const std::string good = (dir.Path() / "a.png").string();
    const std::string bad = (dir.Path() / "broken.png").string();

    int calls = 0;
    game::NativeCall::OpenPhoto(game::NativeCall::PathCallback([&](const std::string&) { ++calls; }));
    EXPECT_EQ(calls, 0);  // nothing picked: cancelled

    // The unreadable file sits in the middle so that a dropped slot would shift the last picture
    // and be noticed.
    NativeGallery::pickedPaths = {good, bad, good};
    engine::LogCapture log;
    std::vector<std::shared_ptr<engine::Texture2D>> slots;
    game::NativeCall::OpenPhotos(
        game::NativeCall::TexturesCallback([&](const std::vector<std::shared_ptr<engine::Texture2D>>& t) {
            ++calls;
            slots = t;
        }));
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(slots.size(), 3u);
    // Results keep the positions of the picked paths, with null where decoding failed. The logged
    // number 1 is the zero-based index of that slot.
    EXPECT_TRUE(slots[0] && slots[2] && !slots[1]);
    EXPECT_EQ(slots[0]->width(), 8);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "第1张图片处理失败 : "));

    NativeGallery::permissionGranted = false;
    NativeGallery::cameraFiles = {good};
    game::NativeCall::OpenCamera(game::NativeCall::PathCallback([&](const std::string&) { ++calls; }));
    // Still 1 from OpenPhotos: without permission the camera callback does not run and a toast is
    // shown instead.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(NativeGallery::toasts.back(), "当前没有相机访问权限，请在设置中打开");

    NativeGallery::permissionGranted = true;
    std::vector<std::string> saved;
    // The sign marks success or failure and the path follows, so the failed photo below, which
    // reports an empty path, is recorded as a bare "-".
    game::NativeCall::SaveVideo(good, [&](bool ok, const std::string& p) { saved.push_back((ok ? "+" : "-") + p); });
    game::NativeCall::SavePhoto(bad + ".missing",
                                [&](bool ok, const std::string& p) { saved.push_back((ok ? "+" : "-") + p); });
    EXPECT_EQ(saved, (std::vector<std::string>{"+" + good, "-"}));
    EXPECT_EQ(NativeGallery::toasts.back().rfind("保存图片失败 : ", 0), 0u);
}

}  // namespace
