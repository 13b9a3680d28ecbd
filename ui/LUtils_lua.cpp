/*
 * Publishes the digest, encryption and utility functions to Lua, together with the texture and
 * sprite types they hand out. Functions whose signature already suits Lua are bound directly;
 * lambdas choose between C++ overloads, convert values, hand over ownership or turn error texts
 * into script errors. Optional texts travel through TextOf on the way in and ToValue on the way
 * out, and newly created objects pass through Give.
 */
#include <optional>
#include <string>

#include "engine/lua/Binding.h"
#include "ui/LAES.h"
#include "ui/LMD5.h"
#include "ui/LUtils.h"
#include "ui/UiLua.h"

namespace game {

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Texture2D;
using engine::lua::Owned;
using engine::lua::ScriptError;
using engine::lua::Value;

// nil (or a non-text) as no text.
std::optional<std::string> TextOf(const Value& v) {
    // A number counts as no text here; it is not converted to its digits.
    if (v.GetType() != Value::Type::Text) return std::nullopt;
    return v.AsText();
}

Value ToValue(const std::optional<std::string>& text) {
    // Keeps an empty text distinct from no text: only the latter becomes the empty Value.
    return text ? Value(*text) : Value();
}

template <class T>
Owned<T> Give(std::unique_ptr<T> object) {
    // Releases the object from the unique pointer, so the returned Owned is its only holder. A
    // null pointer stays null inside it.
    return Owned<T>{object.release()};
}

Camera* CameraOf(GameObject* go) {
    // A null result is passed on as it is; MainCameraSysnc and RemoveCamera do nothing for a null
    // camera.
    return go ? go->GetComponent<Camera>() : nullptr;
}

std::string Md5File(const std::string& path) {
    std::string error;
    std::optional<std::string> digest = LUtils::md5file(path, &error);
    // The text already carries the md5file prefix from LUtils, so none is added here.
    if (!digest) throw ScriptError(error);
    return *digest;
}

}  // namespace

// The Lua utility library: digests, AES text encryption and LUtils. Its
// listed failures are script errors; everything else answers nil or false.
void RegisterLUtilsLua(engine::lua::LuaState& lua) {
    // A Lua string can hold arbitrary bytes, so BytesToMD5 takes one too and goes to the text
    // digest. The same bytes give the same digest, without building a byte vector first.
    lua.Class<LMD5>("LMD5")
        .Static("StirngToMD5", [](const std::string& text, bool upper) { return LMD5::StirngToMD5(text, upper); })
        .Static("BytesToMD5", [](const std::string& bytes, bool upper) { return LMD5::StirngToMD5(bytes, upper); })
        .Static("FileToMD5", [](const std::string& path, bool upper) {
            std::string error;
            std::optional<std::string> digest = LMD5::FileToMD5(path, upper, &error);
            // FileToMD5 reports only the cause, so the function's name is put in front here.
            if (!digest) throw ScriptError("LMD5.FileToMD5: " + error);
            return *digest;
        });

    // Encrypt and Decrypt each come in two forms. The short one takes the content alone and leaves
    // key and iv to LAES; the long one passes on all three, where a value that is not text counts
    // as not given.
    lua.Class<LAES>("LAES")
        .Static("Encrypt", [](const Value& content) { return ToValue(LAES::Encrypt(TextOf(content))); })
        .Static("Encrypt",
                [](const Value& content, const Value& key, const Value& iv) {
                    return ToValue(LAES::Encrypt(TextOf(content), TextOf(key), TextOf(iv)));
                })
        .Static("Decrypt",
                [](const Value& content) {
                    // Separates two kinds of failure: content that is not Base64 becomes a script
                    // error, while another missing result reaches the script through ToValue as no
                    // text.
                    bool notBase64 = false;
                    std::optional<std::string> plain =
                        LAES::Decrypt(TextOf(content), std::nullopt, std::nullopt, &notBase64);
                    if (notBase64) throw ScriptError("LAES.Decrypt: the content is not Base64");
                    return ToValue(plain);
                })
        .Static("Decrypt", [](const Value& content, const Value& key, const Value& iv) {
            bool notBase64 = false;
            std::optional<std::string> plain = LAES::Decrypt(TextOf(content), TextOf(key), TextOf(iv), &notBase64);
            // Tested before the result is converted; otherwise malformed content would look the
            // same to the script as any other missing result.
            if (notBase64) throw ScriptError("LAES.Decrypt: the content is not Base64");
            return ToValue(plain);
        });

    // Overloaded names are registered once for each parameter type, so scripts can pass a camera
    // or its game object, and a layer number or a layer name. Times are handed over as doubles,
    // which are exact for whole numbers up to 2^53, about 9.0e15; present-day milliseconds are
    // near 1.7e12. CameraToTexture2D accepts a third camera argument and ignores it.
    lua.Class<LUtils>("LUtils")
        .Static("GetSystemTicks", [] { return static_cast<double>(LUtils::GetSystemTicks()); })
        .Static("GetSystemSecond", [] { return static_cast<double>(LUtils::GetSystemSecond()); })
        .Static("ConvertIntDateTime",
                [](double seconds) {
                    // Seconds since the epoch again, to 100 ns: what Lua can hold of a date-time.
                    return static_cast<double>(LUtils::ConvertIntDateTime(seconds).time_since_epoch().count()) / 1e7;
                })
        .Static("FindCameraByTag",
                [](const std::string& tag) {
                    // Always passed, so a failed lookup has its cause ready for the script error.
                    // FindObjectByTag, in contrast, is bound directly and raises nothing here.
                    std::string error;
                    Camera* camera = LUtils::FindCameraByTag(tag, &error);
                    if (!camera) throw ScriptError(error);
                    return camera;
                })
        .Static("FindObjectByTag", engine::lua::Fn<&LUtils::FindObjectByTag>)
        .Static("MainCameraSysnc", [](Camera* camera, bool sort) { LUtils::MainCameraSysnc(camera, sort); })
        .Static("MainCameraSysnc", [](GameObject* go, bool sort) { LUtils::MainCameraSysnc(CameraOf(go), sort); })
        .Static("RemoveCamera", [](Camera* camera) { LUtils::RemoveCamera(camera); })
        .Static("RemoveCamera", [](GameObject* go) { LUtils::RemoveCamera(CameraOf(go)); })
        .Static("SortCameraByDepth", engine::lua::Fn<&LUtils::SortCameraByDepth>)
        .Static("SetCameraDepth", engine::lua::Fn<&LUtils::SetCameraDepth>)
        .Static("SetCameraPostProcessing", engine::lua::Fn<&LUtils::SetCameraPostProcessing>)
        .Static("GetCameraPostProcessing", engine::lua::Fn<&LUtils::GetCameraPostProcessing>)
        .Static("SetCameraVolume", engine::lua::Fn<&LUtils::SetCameraVolume>)
        .Static("SetGlobalDepthOfField", engine::lua::Fn<&LUtils::SetGlobalDepthOfField>)
        .Static("SetGlobalBloom", engine::lua::Fn<&LUtils::SetGlobalBloom>)
        .Static("SetCameraCullingMask", engine::lua::Fn<&LUtils::SetCameraCullingMask>)
        .Static("GetUIPosition", engine::lua::Fn<&LUtils::GetUIPosition>)
        .Static("CreateTransforms",
                [](int len) {
                    // A negative length is raised to 0 first, because its cast to size_t would ask
                    // for an enormous vector. A `len` of 3 gives three empty values, -1 gives
                    // none.
                    return engine::lua::MakeValueArray(std::vector<Value>(static_cast<std::size_t>(std::max(len, 0))));
                })
        .Static("FindChild", engine::lua::Fn<&LUtils::FindChild>)
        .Static("ChangeSceneLayer", [](GameObject* go, int layer) { LUtils::ChangeSceneLayer(go, layer); })
        .Static("ChangeSceneLayer", [](GameObject* go, const std::string& name) { LUtils::ChangeSceneLayer(go, name); })
        .Static("SetNodeGray", engine::lua::Fn<&LUtils::SetNodeGray>)
        .Static("CopyString", engine::lua::Fn<&LUtils::CopyString>)
        .Static("CameraToTexture2D",
                [](Camera* camera, bool linear, Camera*) { return Give(LUtils::CameraToTexture2D(camera, linear)); })
        .Static("GetMainCameraTexture2D",
                [](Camera* background, const Texture2D* logo, Camera* camera) {
                    // This form takes a camera as background, the next one a texture. With a null
                    // background the two give the same picture: the capture plus the logo.
                    return Give(LUtils::GetMainCameraTexture2D(background, logo, camera));
                })
        .Static("GetMainCameraTexture2D",
                [](const Texture2D* background, const Texture2D* logo, Camera* camera) {
                    return Give(LUtils::GetMainCameraTexture2DOnto(background, logo, camera));
                })
        .Static("AddLogo", engine::lua::Fn<&LUtils::AddLogo>)
        .Static("AddBg", [](const Texture2D* bg, const Texture2D* image) { return Give(LUtils::AddBg(bg, image)); })
        .Static("SaveIconCameraToPng",
                [](Camera* camera, const std::string& name, const Texture2D* frame) {
                    // The script becomes the owner of the returned capture, separate from the file
                    // written to the icon folder.
                    return Give(LUtils::SaveIconCameraToPng(camera, name, frame));
                })
        .Static("GetIconPng", [] { return Give(LUtils::GetIconPng()); })
        .Static("GetIconSprite", [](const std::string& name) { return Give(LUtils::GetIconSprite(name)); })
        .Static("CreateSprite", [](const Texture2D* texture) { return Give(LUtils::CreateSprite(texture)); })
        .Static("GetTextureFormat", engine::lua::Fn<&LUtils::GetTextureFormat>)
        .Static("SavePhoto", engine::lua::Fn<&LUtils::SavePhoto>)
        .Static("ClearDirectory",
                [](const std::string& path) {
                    std::string error;
                    // Success returns nothing to the script and failure raises an error, whereas
                    // MoveFile is bound directly and answers true or false.
                    if (!LUtils::ClearDirectory(path, &error)) throw ScriptError("LUtils.ClearDirectory: " + error);
                })
        .Static("MoveFile", engine::lua::Fn<&LUtils::MoveFile>)
        .Static("md5", engine::lua::Fn<&LUtils::md5>)
        .Static("md5file", &Md5File);

    // Lets scripts create textures by width and height and work on the pixels of those they
    // receive from the functions above.
    lua.Class<Texture2D>("Texture2D")
        .Constructor<int, int>()
        .Method("GetPixel", &Texture2D::GetPixel)
        .Method("SetPixel", &Texture2D::SetPixel)
        .Method("Apply", &Texture2D::Apply);
    // Width and height are computed from the sprite's rectangle, which CreateSprite sets to the
    // full size of the texture.
    lua.Class<engine::Sprite>("Sprite")
        .Field("name", &engine::Sprite::name)
        .Field("pivot", &engine::Sprite::pivot)
        .Property("width", [](const engine::Sprite& s) { return s.rect.width; })
        .Property("height", [](const engine::Sprite& s) { return s.rect.height; });
}

}  // namespace game
