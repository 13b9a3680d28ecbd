#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/Boot.h"
#include "core/content/Assets.h"
#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/PlayerPrefs.h"
#include "engine/Shader.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace test {

/// A clean world with the player's registrations and the shipped content's
/// bundles as the resource manager's source, so the sample avatar loads
/// through the real resource path.
class AvatarTest : public EngineTest {
protected:
    TempDir data;

    void SetUp() override {
        EngineTest::SetUp();
        static const bool registered = [] {
            game::RegisterPlayerTypes();
            return true;
        }();
        (void)registered;
        engine::Application::dataPath = ContentDir().string();
        engine::Application::persistentDataPath = data.Path().string();
        engine::Application::streamingAssetsPath = GAME_CONTENT_BUNDLES;
        engine::PlayerPrefs::Open(data.Path() / "prefs.db");
        game::LuaFramework::ResManager::ResetTables();
        game::Assets::Initialize();
        game::Assets::AddSearchPath("Assets/Res");
        framework = engine::GameObject::Create("LuaMain");
        framework->AddComponent<game::LuaFramework::ResManager>();
    }
    void TearDown() override {
        game::LuaFramework::ResManager::ResetTables();
        EngineTest::TearDown();
        engine::PlayerPrefs::Close();
    }

    /// Holds of a bundle asset ("Avatar/Textures/Blush" for the packed texture).
    static int Holds(const std::string& shortPath) {
        auto request = game::Assets::FindLoaded("Assets/Res/" + shortPath + ".png");
        return request ? request->refCount() : 0;
    }

    /// The sample avatar, spawned from the content's template.
    engine::GameObject* SpawnRole() {
        engine::GameObject* role = game::LuaFramework::ResManager::SpawnPrefab("Avatar/Role", nullptr);
        EXPECT_NE(role, nullptr);
        return role;
    }

    /// A material named `name` drawn with a shader named `shader`.
    engine::Material* NewMaterial(const std::string& name, const std::string& shader) {
        auto& s = shaders.emplace_back(std::make_unique<engine::Shader>(shader));
        auto& m = materials.emplace_back(std::make_unique<engine::Material>(s.get()));
        m->name = name;
        return m.get();
    }
    /// A child of `parent` with a skinned renderer drawing `slots`.
    static engine::SkinnedMeshRenderer* AddPart(engine::GameObject* parent, const std::string& name,
                                                const std::vector<engine::Material*>& slots) {
        engine::GameObject* part = engine::GameObject::Create(name);
        part->transform()->SetParent(parent->transform(), false);
        auto* r = part->AddComponent<engine::SkinnedMeshRenderer>();
        r->SetSharedMaterials(slots);
        return r;
    }

    engine::GameObject* framework = nullptr;
    std::vector<std::unique_ptr<engine::Shader>> shaders;
    std::vector<std::unique_ptr<engine::Material>> materials;
};

}  // namespace test
