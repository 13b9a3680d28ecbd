#include "core/content/UrlImageCache.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/lua/LuaManager.h"

#include "core/lua/CoreLua.h"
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
        savedPath = engine::Application::persistentDataPath;
        engine::Application::persistentDataPath = dir.Path().string();
        host = engine::GameObject::Create("ResManager")->AddComponent<test::Probe>();
        png = test::ReadFile(test::FixturesDir() / "download" / "red_3x2.png");
        server.Serve("/a.png", png, "image/png");
    }
    void TearDown() override {
        test::TickUntilWebIdle();
        for (engine::Object* asset : received) engine::DestroyImmediate(asset);
        engine::Application::persistentDataPath = savedPath;
        test::EngineTest::TearDown();
    }

    /// Loads and runs frames until the routine delivered; the texture, or null.
    engine::Texture2D* Load(const std::string& url, const std::string& tag) {
        engine::Texture2D* out = nullptr;
        bool called = false;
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
        Frames(2);
    }
    std::string Url(const std::string& path) const { return server.Url() + path; }

    test::TempDir dir;
    test::HttpServer server;
    std::string savedPath;
    std::string png;
    test::Probe* host = nullptr;
    std::vector<engine::Object*> received;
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
    engine::Application::persistentDataPath = "/data";
    EXPECT_EQ(UrlImageCache::CacheFile("http://127.0.0.1/a.png", "head"), "/data/head/-311476758");
    EXPECT_EQ(UrlImageCache::CacheFile("../../etc/passwd", "head").find(".."), std::string::npos);
    engine::Application::persistentDataPath.clear();
}

TEST_F(UrlImageCacheTest, FetchesOnceThenServesFromDisk) {
    engine::Texture2D* first = Load(Url("/a.png"), "head");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 3);
    EXPECT_EQ(first->height(), 2);
    const fs::path file = UrlImageCache::CacheFile(Url("/a.png"), "head");
    EXPECT_EQ(test::ReadFile(file), png);
    EXPECT_EQ(server.Hits("/a.png"), 1);

    engine::Texture2D* second = Load(Url("/a.png"), "head");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->width(), 3);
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
    for (const Case& c : {Case{"/missing.png", "cannot load"}, Case{"/page.png", "is not a PNG image"}}) {
        EXPECT_EQ(Load(Url(c.path), "head"), nullptr) << c.path;
        EXPECT_FALSE(fs::exists(UrlImageCache::CacheFile(Url(c.path), "head"))) << c.path;
        EXPECT_TRUE(log.Contains(LogType::Error, c.error)) << c.path;
    }
}

// Stands in for the resource manager's binding, which forwards to the cache.
test::Probe* luaHost = nullptr;
struct ImageHost {};

TEST_F(UrlImageCacheTest, ScriptsReceiveTextures) {
    luaHost = host;
    engine::lua::LuaState lua;
    game::LuaManager::RegisterApi(lua);
    lua.Class<ImageHost>("ImageHost")
        .Static("LoadTextureByUrl", [](const std::string& url, const std::string& tag,
                                       UrlImageCache::TextureCallback callback) {
            UrlImageCache::LoadTextureByUrl(*luaHost, url, tag, std::move(callback));
        });
    ASSERT_TRUE(lua.DoString("ImageHost.LoadTextureByUrl('" + Url("/a.png") +
                             "', 'lua', function(t) size = t.width .. 'x' .. t.height; tex = t end)"));
    Settle();
    ASSERT_TRUE(lua.DoString("assert(size == '3x2', tostring(size))"));
    // The script received a loose texture: take it back to free it.
    ASSERT_TRUE(lua.DoString("function take() local t = tex; tex = nil; return t end"));
    const engine::lua::CallResult result = lua.CallFunction("take");
    ASSERT_TRUE(result && !result.values.empty());
    engine::Object* texture = result.values[0].AsObject().Get();
    ASSERT_NE(dynamic_cast<engine::Texture2D*>(texture), nullptr);
    received.push_back(texture);
    luaHost = nullptr;
}

}  // namespace
