/*
 * Exposes the resource manager, and the asset types that scripts handle with it, to Lua. One
 * function fills a Lua state with class descriptions; after that, calls run from the script
 * through the small adapters here into the native ResManager. Most adapters give a shorter
 * argument list its own entry, turn a script delegate into a native callback that tolerates an
 * empty delegate, or reorder rotation components. Functions that need none of this are bound
 * directly through engine::lua::Fn. No state is kept here.
 */
#include <string>
#include <vector>

#include "core/lua/CoreLua.h"
#include "core/resources/ResManager.h"
#include "engine/AudioClip.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Shader.h"
#include "engine/Sprite.h"
#include "engine/SpriteAtlas.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"

namespace game {

using engine::Delegate;
using engine::GameObject;
using engine::Transform;
using LuaFramework::ResManager;

namespace {

// Scripts pass rotations as {x, y, z, w}.
glm::quat Rotation(const glm::vec4& q) {
    // glm::quat takes w first while the vector holds it last, so passing the components in order
    // would give another rotation. The identity {0, 0, 0, 1} becomes quat(1, 0, 0, 0), and {0,
    // 0.707, 0, 0.707}, a quarter turn about y, becomes quat(0.707, 0, 0.707, 0). Nothing is
    // normalised, so the result has the length the script gave.
    return glm::quat(q.w, q.x, q.y, q.z);
}

}  // namespace

// Instance functions need a ResManager object, which scripts reach through `instance`:
// ShaderRecover, LoadPrefab and OnSpawnDestroy. Everything else on the manager is static and is
// called on the class itself.
void RegisterResManagerLua(engine::lua::LuaState& lua) {
    lua.Class<engine::Sprite>("Sprite").Field("name", &engine::Sprite::name);
    // spriteCount has a getter and no setter, so scripts can read the count but not assign it.
    lua.Class<engine::SpriteAtlas>("SpriteAtlas")
        .Field("name", &engine::SpriteAtlas::name)
        .Property("spriteCount", &engine::SpriteAtlas::spriteCount)
        .Method("GetSprite", [](engine::SpriteAtlas& atlas, const std::string& name) { return atlas.GetSprite(name); });
    // A shader's fields are read-only to scripts; the render queue can be changed per material
    // instead, through Material.renderQueue.
    lua.Class<engine::Shader>("Shader")
        .ReadOnlyField("name", &engine::Shader::name)
        .ReadOnlyField("renderQueue", &engine::Shader::renderQueue)
        .Static("Find", [](const std::string& name) { return engine::Shader::Find(name); });
    // shader and renderQueue are properties with setters, so an assignment in a script runs
    // SetShader or SetRenderQueue. Binding them as plain fields would bypass whatever those
    // setters do.
    lua.Class<engine::Material>("Material")
        .Field("name", &engine::Material::name)
        .Property("shader", &engine::Material::shader,
                  [](engine::Material& m, engine::Shader* shader) { m.SetShader(shader); })
        .Property("renderQueue", &engine::Material::renderQueue, &engine::Material::SetRenderQueue)
        .Method("HasProperty", [](const engine::Material& m, const std::string& p) { return m.HasProperty(p); })
        .Method("GetFloat", &engine::Material::GetFloat)
        .Method("SetFloat", &engine::Material::SetFloat)
        .Method("GetColor", &engine::Material::GetColor)
        .Method("SetColor", &engine::Material::SetColor)
        .Method("GetVector", &engine::Material::GetVector)
        .Method("SetVector", &engine::Material::SetVector)
        .Method("GetTexture", &engine::Material::GetTexture)
        .Method("SetTexture",
                [](engine::Material& m, const std::string& p, engine::Texture2D* t) { m.SetTexture(p, t); })
        .Method("EnableKeyword", &engine::Material::EnableKeyword)
        .Method("DisableKeyword", &engine::Material::DisableKeyword)
        .Method("IsKeywordEnabled", &engine::Material::IsKeywordEnabled);
    // This is the second argument a LoadPrefab callback receives. Scripts can read its state but
    // not write it, and isDone is asked anew through its getter on each read.
    lua.Class<AssetRequest>("AssetRequest")
        .ReadOnlyField("name", &AssetRequest::name)
        .ReadOnlyField("error", &AssetRequest::error)
        .Property("isDone", &AssetRequest::isDone);

    // Repeated names are overloads told apart by their parameters. A function pointer carries no
    // C++ default arguments, so each shorter form needs its own lambda. LoadSprite shows both
    // cases: the two-argument lambda leaves the rest to the native declaration, while
    // Fn<&ResManager::LoadSprite> takes the full list. A parameter added with a default on the
    // native side stays out of reach of the shorter forms until an entry passes it.
    lua.Class<ResManager>("ResManager")
        .StaticProperty("instance", &ResManager::instance, &ResManager::SetInstance)
        .Static("SpawnPrefabAlone", engine::lua::Fn<&ResManager::SpawnPrefabAlone>)
        .Static("SpawnPrefab",
                [](const std::string& path, Transform* parent) { return ResManager::SpawnPrefab(path, parent); })
        .Static("SpawnPrefab", [](const std::string& path, Transform* parent,
                                  bool unload) { return ResManager::SpawnPrefab(path, parent, unload); })
        .Static("SpawnPrefab", [](const std::string& path, Transform* parent, bool unload,
                                  bool unloadAll) { return ResManager::SpawnPrefab(path, parent, unload, unloadAll); })
        .Static("SpawnPrefabAsyn",
                [](const std::string& path, Transform* parent, Delegate<void(GameObject*)> callback) {
                    // The delegate is captured by value because the spawn may finish after this
                    // binding has returned, when a reference to the parameter would dangle. The
                    // other callback adapters below follow the same rule.
                    ResManager::SpawnPrefabAsyn(path, parent, [callback](GameObject* go) {
                        if (callback) callback(go);
                    });
                })
        .Static("SpawnPrefabAsyn",
                [](const std::string& path, Transform* parent, Delegate<void(GameObject*)> callback, bool unload) {
                    // The script decides `unload` here, while `unloadAll` is still left to the
                    // native side.
                    ResManager::SpawnPrefabAsyn(
                        path, parent,
                        [callback](GameObject* go) {
                            if (callback) callback(go);
                        },
                        unload);
                })
        .Static("SpawnPrefabAsyn",
                [](const std::string& path, Transform* parent, Delegate<void(GameObject*)> callback, bool unload,
                   bool unloadAll) {
                    // Both flags come from the script, so (path, parent, callback, false, true)
                    // reaches ResManager exactly as written.
                    ResManager::SpawnPrefabAsyn(
                        path, parent,
                        [callback](GameObject* go) {
                            if (callback) callback(go);
                        },
                        unload, unloadAll);
                })
        .Static("LoadScene", [](const std::string& name) { ResManager::LoadScene(name); })
        .Static("LoadScene",
                [](const std::string& name, Delegate<void()> callback) {
                    // ResManager receives a non-empty closure here even when the delegate is
                    // empty, unlike in the form without a callback. It cannot tell from its
                    // argument whether the script wanted a call, so the test inside the closure
                    // has to stay.
                    ResManager::LoadScene(name, [callback] {
                        if (callback) callback();
                    });
                })
        .Static("UnloadScene", engine::lua::Fn<&ResManager::UnloadScene>)
        .Method("ShaderRecover", [](ResManager& self, GameObject* obj) { self.ShaderRecover(obj); })
        .Method("ShaderRecover", [](ResManager& self, engine::Material* m) { self.ShaderRecover(m); })
        .Static("GetShader", engine::lua::Fn<&ResManager::GetShader>)
        .Static("LoadShader", [](const std::string& path) { ResManager::LoadShader(path); })
        .Static("LoadShader",
                [](const std::string& path, Delegate<void(engine::Shader*)> callback) {
                    // Neither LoadShader form returns a value to the script, so this callback is
                    // the only way the call hands over the shader.
                    ResManager::LoadShader(path, [callback](engine::Shader* shader) {
                        if (callback) callback(shader);
                    });
                })
        .Static("LoadTexture", [](const std::string& name) { return ResManager::LoadTexture(name); })
        .Static("LoadTexture", [](const std::string& name, bool full) { return ResManager::LoadTexture(name, full); })
        .Static("LoadMaterialSyn", engine::lua::Fn<&ResManager::LoadMaterialSyn>)
        .Static("LoadTextureByUrl", engine::lua::Fn<&ResManager::LoadTextureByUrl>)
        .Static("LoadSpriteByUrl", engine::lua::Fn<&ResManager::LoadSpriteByUrl>)
        .Static("LoadMultiAtlas",
                [](const std::vector<std::string>& tags, Delegate<void()> callback) {
                    ResManager::LoadMultiAtlas(tags, [callback] {
                        if (callback) callback();
                    });
                })
        .Static("LoadSpriteAtla",
                [](const std::string& tag, Delegate<void(engine::SpriteAtlas*)> callback) {
                    ResManager::LoadSpriteAtla(tag, [callback](engine::SpriteAtlas* atlas) {
                        // Only the delegate is tested; the atlas pointer is passed on as it comes.
                        if (callback) callback(atlas);
                    });
                })
        .Static("LoadSprite", [](const std::string& atlas,
                                 const std::string& sprite) { return ResManager::LoadSprite(atlas, sprite); })
        .Static("LoadSprite", engine::lua::Fn<&ResManager::LoadSprite>)
        .Static("ClearAtla", engine::lua::Fn<&ResManager::ClearAtla>)
        .Static("ClearAllAtlas", engine::lua::Fn<&ResManager::ClearAllAtlas>)
        .Static("LoadTextAssetSyn", engine::lua::Fn<&ResManager::LoadTextAssetSyn>)
        .Static("LoadSoundSyn",
                [](const std::string& path) {
                    // The native call writes the asset path into this second argument.
                    // SoundManager keeps that path to release the asset later, but here it is
                    // dropped and the script gets just the clip.
                    std::string resPath;
                    return ResManager::LoadSoundSyn(path, resPath);
                })
        .Static("LoadGameObjectAsyn",
                [](const std::string& path, Delegate<void(GameObject*, std::string)> callback) {
                    // The delegate takes its string by value, so the script side works on its own
                    // copy and does not depend on how long `p` stays valid.
                    ResManager::LoadGameObjectAsyn(path, [callback](GameObject* go, const std::string& p) {
                        if (callback) callback(go, p);
                    });
                })
        .Static("ClearMemory", engine::lua::Fn<&ResManager::ClearMemory>)
        .Method("LoadPrefab",
                [](ResManager& self, const std::string& name, Delegate<void(engine::lua::Value, AssetRequest*)> done) {
                    // The asset arrives as a plain engine::Object pointer and is wrapped in a
                    // lua::Value, so the delegate's signature does not fix an asset type.
                    self.LoadPrefab(name, [done](engine::Object* asset, AssetRequest* request) {
                        if (done) done(engine::lua::Value(asset), request);
                    });
                })
        .Method("LoadPrefab",
                [](ResManager& self, const std::string& name, Delegate<void(engine::lua::Value, AssetRequest*)> done,
                   bool async) {
                    // The script's `async` replaces the choice the two-argument form leaves to the
                    // native side. The wrapping must match that form, or the same script callback
                    // would see different argument types.
                    self.LoadPrefab(
                        name,
                        [done](engine::Object* asset, AssetRequest* request) {
                            if (done) done(engine::lua::Value(asset), request);
                        },
                        async);
                })
        .Static("Clone", [](GameObject* prefab) { return ResManager::Clone(prefab); })
        .Static("Clone", [](GameObject* prefab, Transform* parent) { return ResManager::Clone(prefab, parent); })
        .Static("Clone", [](GameObject* prefab, glm::vec3 position,
                            glm::vec4 rotation) { return ResManager::Clone(prefab, position, Rotation(rotation)); })
        .Static("Clone",
                [](GameObject* prefab, Transform* parent, glm::vec3 localPosition, glm::vec4 localRotation) {
                    // The rotation is still in script order at this point, so it has to go through
                    // Rotation(), as in the other Clone forms that take one.
                    return ResManager::Clone(prefab, parent, localPosition, Rotation(localRotation));
                })
        .Static("Clone",
                [](GameObject* prefab, Transform* parent, glm::vec3 localPosition, glm::vec4 localRotation,
                   glm::vec3 localScale) {
                    return ResManager::Clone(prefab, parent, localPosition, Rotation(localRotation), localScale);
                })
        .Method("OnSpawnDestroy", [](ResManager& self, const std::string& bundle,
                                     bool unloadAll) { self.OnSpawnDestroy(bundle, unloadAll); })
        .Static("OnDestroy", [](GameObject* go) { ResManager::OnDestroy(go); })
        .Static("OnDestroy", [](GameObject* go, bool destroy) { ResManager::OnDestroy(go, destroy); })
        .Static("OnDestroy", [](engine::Texture2D* tex) { ResManager::OnDestroy(tex); })
        .Static("OnLuaDestroy", engine::lua::Fn<&ResManager::OnLuaDestroy>)
        .Static("UnloadResAsset", engine::lua::Fn<&ResManager::UnloadResAsset>)
        .Static("UnloadAllAssets", [] { ResManager::UnloadAllAssets(); })
        .Static("UnloadAllAssets", [](const std::string& path) { ResManager::UnloadAllAssets(path); })
        .Static("AssetLog", engine::lua::Fn<&ResManager::AssetLog>);
}

}  // namespace game
