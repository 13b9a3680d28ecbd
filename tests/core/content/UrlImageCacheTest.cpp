/*
 * Checks an image cache that fetches a picture by URL once, keeps it in a file under the
 * persistent data folder and serves later loads from that file. The fixture points the global data
 * path at a temporary folder, serves images from a local HTTP server and gives the loads a host
 * component. Loads finish over several frames, so Load and Settle run frames before results are
 * read. Assets handed to the callbacks belong to the test, which collects them in received and
 * destroys them in TearDown.
 */
#include "core/content/UrlImageCache.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"
#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using game::UrlImageCache;

class UrlImageCacheTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // The data path is global to the process, so the old value is kept here and put back in
        // TearDown.
        savedPath = engine::Application::persistentDataPath;
        engine::Application::persistentDataPath = dir.Path().string();
        host = engine::GameObject::Create("ResManager")->AddComponent<test::Probe>();
        png = test::ReadFile(test::FixturesDir() / "download" / "red_3x2.png");
        server.Serve("/a.png", png, "image/png");
    }
    void TearDown() override {
        // Requests still running must end first: their callbacks may add to received, and they
        // write under the temporary data path that is taken away below.
        test::TickUntilWebIdle();
        for (engine::Object* asset : received) engine::DestroyImmediate(asset);
        engine::Application::persistentDataPath = savedPath;
        test::EngineTest::TearDown();
    }

    /// Loads and runs frames until the routine delivered; the texture, or null.
    engine::Texture2D* Load(const std::string& url, const std::string& tag) {
        engine::Texture2D* out = nullptr;
        bool called = false;
        // The callback captures locals by reference, so it has to run before Load returns. A null
        // texture counts as delivered, which keeps a failed load apart from one that never
        // answered.
        UrlImageCache::LoadTextureByUrl(*host, url, tag, [&](engine::Texture2D* texture) {
            called = true;
            out = texture;
            if (texture) received.push_back(texture);
        });
        Settle();
        EXPECT_TRUE(called) << url;
        return out;
    }
    static void Settle() {
        test::TickUntilWebIdle();
        // Two more frames after the last transfer let the work that follows it, up to the
        // callback, run to its end.
        Frames(2);
    }
    std::string Url(const std::string& path) const { return server.Url() + path; }

    test::TempDir dir;
    test::HttpServer server;
    std::string savedPath;
    std::string png;
    test::Probe* host = nullptr;
    // Assets the test owns; TearDown destroys each of them, so a test must not destroy one itself.
    std::vector<engine::Object*> received;
    // Captures from the fixture's construction on, so the counts in a test cover all its loads
    // together.
    engine::LogCapture log;
};

TEST(UrlImageCacheHashTest, FileNamesAreTheUrlsTextHash) {
    struct Case {
        const char* url;
        int hash;
    };
    const Case cases[] = {
        {"", 371857150},
        {"a", 372029373},
        {"ab", 1093630535},
        {"http://127.0.0.1/a.png", -311476758},
        {"https://cdn.example.com/avatar/1001.png", 891852743},
        {"https://example.com/头像.png", 283480565},
        {"https://e.com/\xF0\x9F\x98\x80.png", -1612150956},  // outside the BMP: two code units
    };
    for (const Case& c : cases) EXPECT_EQ(UrlImageCache::HashUrl(c.url), c.hash) << c.url;
    // This test runs without the fixture, so it sets the global path itself and empties it at the
    // end.
    engine::Application::persistentDataPath = "/data";
    // The path is data folder, tag, then the hash in decimal with its sign; there is no file
    // extension.
    EXPECT_EQ(UrlImageCache::CacheFile("http://127.0.0.1/a.png", "head"), "/data/head/-311476758");
    // The text of the URL does not enter the path, just its hash, so dots and slashes in a URL
    // cannot move the file.
    EXPECT_EQ(UrlImageCache::CacheFile("../../etc/passwd", "head").find(".."), std::string::npos);
    engine::Application::persistentDataPath.clear();
}

TEST_F(UrlImageCacheTest, FetchesOnceThenServesFromDisk) {
    engine::Texture2D* first = Load(Url("/a.png"), "head");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 3);
    EXPECT_EQ(first->height(), 2);
    const fs::path file = UrlImageCache::CacheFile(Url("/a.png"), "head");
    // The file holds the same bytes the server sent.
    EXPECT_EQ(test::ReadFile(file), png);
    EXPECT_EQ(server.Hits("/a.png"), 1);

    engine::Texture2D* second = Load(Url("/a.png"), "head");
    ASSERT_NE(second, nullptr);
    // The first texture is still alive, yet the second load builds a new object: what is shared is
    // the file, and each caller gets a texture of its own.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->width(), 3);
    // The count staying at one shows that the second load sent no request.
    EXPECT_EQ(server.Hits("/a.png"), 1);
    EXPECT_EQ(log.Count(LogType::Log), 1u);  // "downloading new image:head", once
    EXPECT_TRUE(log.Contains("downloading new image:head"));

    ASSERT_NE(Load(Url("/a.png"), "friends"), nullptr);  // another tag has its own copy
    EXPECT_EQ(server.Hits("/a.png"), 2);
    EXPECT_TRUE(fs::exists(UrlImageCache::CacheFile(Url("/a.png"), "friends")));
}

TEST_F(UrlImageCacheTest, SpritesCoverTheWholeTexture) {
    engine::Sprite* sprite = nullptr;
    UrlImageCache::LoadSpriteByUrl(*host, Url("/a.png"), "head", [&](engine::Sprite* s) {
        sprite = s;
        received.push_back(s);
    });
    Settle();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect, (engine::Rect{0.0f, 0.0f, 3.0f, 2.0f}));

    // Without a callback the image is still fetched and stored. The separate tag matters: under
    // "head" the file would already be there from the load above.
    UrlImageCache::LoadSpriteByUrl(*host, Url("/a.png"), "nocallback", nullptr);
    Settle();
    EXPECT_TRUE(fs::exists(UrlImageCache::CacheFile(Url("/a.png"), "nocallback")));
}

TEST_F(UrlImageCacheTest, FailedOrUnreadableDownloadsStoreNothing) {
    server.FailNext("/missing.png", 404);
    server.Serve("/page.png", "<html>not an image</html>", "text/html");
    struct Case {
        const char* path;
        const char* error;
    };
    // One case fails in the transfer, the other arrives with success but cannot be decoded. Load
    // also checks that the callback ran, so both must report null rather than stay silent.
    for (const Case& c : {Case{"/missing.png", "cannot load"}, Case{"/page.png", "is not a PNG or JPEG image"}}) {
        EXPECT_EQ(Load(Url(c.path), "head"), nullptr) << c.path;
        // A file left here would be taken for a cached image by the next load of the same URL.
        EXPECT_FALSE(fs::exists(UrlImageCache::CacheFile(Url(c.path), "head"))) << c.path;
        EXPECT_TRUE(log.Contains(LogType::Error, c.error)) << c.path;
    }
}

TEST_F(UrlImageCacheTest, TagsThatLeaveTheDataFolderAreRefused) {
    // The three ways out: climbing at once, an absolute path, and a climb hidden behind a folder.
    // In "a/../../b" the first ".." cancels "a" and the second leaves the data folder.
    for (const char* tag : {"../out", "/abs", "a/../../b"}) {
        EXPECT_EQ(Load(Url("/a.png"), tag), nullptr) << tag;
        EXPECT_TRUE(log.Contains(LogType::Error, "refused the tag")) << tag;
    }
    // The tag is checked before the request, so a refused load does not reach the server.
    EXPECT_EQ(server.Hits("/a.png"), 0);
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "out"));
    // A slash alone is no reason to refuse: a nested tag that stays inside the data folder works.
    ASSERT_NE(Load(Url("/a.png"), "friends/big"), nullptr);
}

TEST_F(UrlImageCacheTest, JpegIsStoredAsPng) {
    server.Serve("/b.jpg", test::ReadFile(test::FixturesDir() / "download" / "green_4x3.jpg"), "image/jpeg");
    engine::Texture2D* texture = Load(Url("/b.jpg"), "head");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 4);
    const std::string stored = test::ReadFile(UrlImageCache::CacheFile(Url("/b.jpg"), "head"));
    int w = 0;
    int h = 0;
    EXPECT_TRUE(engine::Texture2D::ReadPngSize({stored.begin(), stored.end()}, w, h));
    // Packs both sizes into one check: 4 * 10 + 3 is 43, while swapped sizes would give 34.
    EXPECT_EQ(w * 10 + h, 43);
    // Loads again from the stored PNG, which must decode to the same picture without a second
    // request.
    engine::Texture2D* cached = Load(Url("/b.jpg"), "head");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->height(), 3);
    EXPECT_EQ(server.Hits("/b.jpg"), 1);
}

TEST_F(UrlImageCacheTest, ScriptsLoadImagesThroughTheResourceManager) {
    engine::GameObject* framework = engine::GameObject::Create("LuaMain");
    framework->AddComponent<game::LuaFramework::ResManager>();
    engine::lua::LuaState& lua = *framework->AddComponent<game::LuaManager>()->lua;
    server.Serve("/b.jpg", test::ReadFile(test::FixturesDir() / "download" / "green_4x3.jpg"), "image/jpeg");
    // Three loads start in one chunk: a texture, a sprite with a callback and a sprite with nil
    // for it. The results land in Lua globals, which the chunks below read after the frames have
    // run.
    ASSERT_TRUE(lua.DoString("ResManager.LoadTextureByUrl('" + Url("/b.jpg") +
                             "', 'lua', function(t) size = t.width .. 'x' .. t.height; tex = t end)\n"
                             "ResManager.LoadSpriteByUrl('" +
                             Url("/a.png") +
                             "', 'lua', function(s) sprite = s end)\n"
                             "ResManager.LoadSpriteByUrl('" +
                             Url("/a.png") + "', 'quiet', nil)"));
    Settle();
    ASSERT_TRUE(lua.DoString("assert(size == '4x3', tostring(size)); assert(not IsNull(sprite))"));
    EXPECT_TRUE(fs::exists(UrlImageCache::CacheFile(Url("/a.png"), "quiet")));
    // The script owns what it received and gives the texture back.
    ASSERT_TRUE(lua.DoString("ResManager.OnDestroy(tex)"));
    // Gives a destruction that waits for the end of the frame time to happen before the script
    // looks at the texture.
    Frames(1);
    ASSERT_TRUE(lua.DoString("assert(IsNull(tex))"));
    // Hands the sprite over to C++: the script drops its own reference, and TearDown destroys the
    // sprite through received.
    ASSERT_TRUE(lua.DoString("function take() local s = sprite; sprite = nil; return s end"));
    const engine::lua::CallResult result = lua.CallFunction("take");
    ASSERT_TRUE(result && !result.values.empty());
    received.push_back(result.values[0].AsObject().Get());
    game::LuaFramework::ResManager::ResetTables();
}

}  // namespace
