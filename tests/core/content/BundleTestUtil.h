#pragma once

// Shared set-up of the bundle tests: the fixture content built into a
// packaged folder and a content-server folder, a loopback server, an update
// folder, and a view that records what the updater reports.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "core/content/Assets.h"
#include "core/content/BundleBuilder.h"
#include "core/content/Updater.h"
#include "core/content/Versions.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/PlayerPrefs.h"
#include "engine/WebRequest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TestSupport.h"

namespace test {

namespace fs = std::filesystem;

/// An Ed25519 key pair as PEM texts.
struct KeyPair {
    std::string privatePem;
    std::string publicPem;
};

inline KeyPair NewKeyPair() {
    KeyPair keys;
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_keygen(ctx, &key) == 1) {
        for (bool isPrivate : {true, false}) {
            BIO* bio = BIO_new(BIO_s_mem());
            if (isPrivate)
                PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
            else
                PEM_write_bio_PUBKEY(bio, key);
            char* data = nullptr;
            const long size = BIO_get_mem_data(bio, &data);
            (isPrivate ? keys.privatePem : keys.publicPem).assign(data, static_cast<std::size_t>(size));
            BIO_free(bio);
        }
    }
    EVP_PKEY_free(key);
    EVP_PKEY_CTX_free(ctx);
    return keys;
}

/// Records every report of the updater in order.
class RecordingView : public engine::MonoBehaviour, public game::IUpdater {
public:
    RecordingView() = default;
    RecordingView(const RecordingView&) = default;

    std::vector<std::string> messages;
    std::vector<float> progress;
    std::vector<int> versions;
    std::vector<bool> completes;
    int starts = 0;

    void OnStart() override { ++starts; }
    void OnMessage(const std::string& msg) override { messages.push_back(msg); }
    void OnProgress(float p) override { progress.push_back(p); }
    void OnVersion(int ver) override { versions.push_back(ver); }
    void OnClear() override {}
    void OnComplete(bool ret) override { completes.push_back(ret); }
};

class BundleTest : public EngineTest {
protected:
    static constexpr const char* kServerPrefix = "/res/Android/";

    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Close();
        game::Versions::ResetCache();
        packaged = root.Path() / "packaged";
        persistent = root.Path() / "persistent";
        serverDir = root.Path() / "server";
        content = root.Path() / "content";
        fs::copy(FixturesDir() / "bundles" / "content", content, fs::copy_options::recursive);
        engine::Application::streamingAssetsPath = packaged.string();
        engine::Application::persistentDataPath = persistent.string();
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        game::Versions::ResetCache();
        EngineTest::TearDown();
    }

    game::BundleBuildResult Build(const fs::path& out, int version, const std::string& key = {}) {
        game::BundleBuildDef def;
        def.content = content;
        def.output = out;
        def.version = version;
        def.signingKeyPem = key;
        game::BundleBuildResult result = game::BundleBuilder::Build(def);
        EXPECT_TRUE(result.ok) << result.error;
        return result;
    }
    /// Builds the content as the packaged copy and as what the server serves.
    void BuildBoth(int version) {
        Build(packaged, version);
        Build(serverDir, version);
        Serve();
    }
    void Serve() { server.ServeTree(serverDir.string(), kServerPrefix); }
    void Edit(const std::string& relative, const std::string& text) { root.Write("content/" + relative, text); }

    std::string BaseUrl() const { return server.Url() + "/res/"; }
    static std::string At(const std::string& file) { return kServerPrefix + file; }
    fs::path Dlc() const { return persistent / "DLC"; }

    /// A start-up object with an updater and a recording view.
    game::Updater* NewUpdater() {
        engine::GameObject* go = engine::GameObject::Create("StartGame");
        updater = go->AddComponent<game::Updater>();
        view = go->AddComponent<RecordingView>();
        updater->SetListener(view);
        return updater;
    }
    /// Starts the update and runs frames until it finished.
    void RunUpdate(const std::string& addDir = {}) {
        if (!updater) NewUpdater();
        updater->OnBegin(BaseUrl(), addDir, [this](bool ok) { comCalls.push_back(ok); });
        RunUntil([this] { return updater->step() == game::Updater::Step::Com; });
    }
    /// Frames until `done`, waiting on the web worker between frames.
    template <class F>
    static void RunUntil(F done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            if (engine::WebRequest::PendingCount() > 0)
                engine::WebRequest::WaitForAnyCompletion(std::chrono::seconds(5));
            engine::Player::Tick(1.0f / 30.0f);
        }
        ASSERT_TRUE(done()) << "did not finish within " << maxFrames << " frames";
    }
    /// A device that never ran the game: no update folder, no preferences.
    void FreshDevice() {
        Restart();
        fs::remove_all(persistent);
        engine::PlayerPrefs::DeleteAll();
        game::Versions::ResetCache();
    }
    /// A fresh run of the game: new world, same files and preference store.
    void Restart() {
        engine::Player::Reset();
        game::Versions::ResetCache();
        updater = nullptr;
        view = nullptr;
        comCalls.clear();
    }
    std::string LoadText(const std::string& path) {
        auto request = game::Assets::LoadAsset(path, std::type_index(typeid(engine::TextAsset)));
        auto* text = request->Get<engine::TextAsset>();
        return text ? text->text() : "<" + request->error + ">";
    }

    TempDir root;
    fs::path packaged, persistent, serverDir, content;
    HttpServer server;
    game::Updater* updater = nullptr;
    RecordingView* view = nullptr;
    std::vector<bool> comCalls;
};

}  // namespace test
