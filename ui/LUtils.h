#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ratio>
#include <string>

#include <glm/vec3.hpp>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"

namespace game {

/// The static utility set the scripts (and a few native callers) use: time,
/// cameras and the camera stack, post-processing, layers, captures and
/// compositing, icon files, hierarchy search, clipboard, files. Missing
/// objects make members do nothing or answer none; the failures Lua sees as
/// errors come back through an `error` text.
class LUtils {
public:
    /// A calendar instant in 100 ns units, no time zone attached.
    using DateTime = std::chrono::time_point<std::chrono::system_clock,
                                             std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>;
    using PhotoCallback = engine::Delegate<void(bool success, const std::string& path)>;

    /// Where SavePhoto hands pictures: the platform's gallery save, installed
    /// by the platform layer. The neutral one reports failure at once.
    class PhotoGallery {
    public:
        virtual ~PhotoGallery() = default;
        virtual void SavePhoto(const engine::Texture2D* texture, PhotoCallback callback);
        static void Install(std::shared_ptr<PhotoGallery> gallery);
        static PhotoGallery& Current();
    };

    // Time.
    /// Whole milliseconds since 1970-01-01 00:00 UTC.
    static std::int64_t GetSystemTicks();
    /// Whole seconds since 1970-01-01 00:00 UTC.
    static std::int64_t GetSystemSecond();
    /// 1970-01-01 00:00:00 plus `seconds`, truncated to 100 ns, not converted
    /// to local time; the epoch itself for a value that is not a finite time.
    static DateTime ConvertIntDateTime(double seconds);

    // Cameras, the main camera's stack, post-processing.
    /// The camera of the first object with the tag; null with the cause in `error`.
    static engine::Camera* FindCameraByTag(const std::string& tag, std::string* error = nullptr);
    static engine::GameObject* FindObjectByTag(const std::string& tag);
    /// Makes the camera an overlay and appends it to the stack (no check for
    /// one already there); with `sort`, sorts the stack.
    static void MainCameraSysnc(engine::Camera* camera, bool sort);
    /// Removes one entry of the camera from the stack.
    static void RemoveCamera(engine::Camera* camera);
    /// Sorts the main camera's stack by depth, lower first, a strict order
    /// (equal depths keep their order; destroyed entries go last).
    static void SortCameraByDepth();
    static void SetCameraDepth(engine::Camera* camera, int depth);
    static void SetCameraPostProcessing(engine::GameObject* go, bool on);
    static bool GetCameraPostProcessing(const engine::GameObject* go);
    static void SetCameraVolume(engine::GameObject* go, bool on);
    /// In the global volume's profile ("GlobalVolume" tag).
    static void SetGlobalDepthOfField(bool on, float focusDistance, bool useGaussian);
    static void SetGlobalBloom(bool on);
    /// The culling mask of the layers named in `maskText`, separated by ",".
    static void SetCameraCullingMask(engine::GameObject* go, const std::string& maskText);
    /// The UI camera's world point over the screen point of `world` seen by
    /// `camera` (null: the "SceneCamera" one).
    static glm::vec3 GetUIPosition(const engine::Camera* camera, const glm::vec3& world);

    // Hierarchy, layers, widgets.
    /// The first object named `name` among `parent` and its descendants, inactive included, parent first.
    static engine::Transform* FindChild(engine::Transform* parent, const std::string& name);
    /// The layer of every active object with a renderer under `target`.
    static void ChangeSceneLayer(engine::GameObject* target, int layer);
    static void ChangeSceneLayer(engine::GameObject* target, const std::string& layerName);
    /// Greys (or restores) through the element's UIGray, added when missing.
    static void SetNodeGray(engine::Component* component, bool gray);
    static void CopyString(const std::string& text);

    // Images and captures (owned by the caller).
    /// The camera's picture as a new ARGB32 texture of its target size (else
    /// the screen's); null (logged) for no camera. Headless, a render fills
    /// the picture with the camera's background colour.
    static std::unique_ptr<engine::Texture2D> CameraToTexture2D(engine::Camera* camera, bool linear);
    /// Captures `camera` (null: the main camera), after rendering `background` when given, and adds `logo`.
    static std::unique_ptr<engine::Texture2D> GetMainCameraTexture2D(engine::Camera* background,
                                                                     const engine::Texture2D* logo,
                                                                     engine::Camera* camera);
    /// Captures as above and composites it onto `background` (scaled to it) when given.
    static std::unique_ptr<engine::Texture2D> GetMainCameraTexture2DOnto(const engine::Texture2D* background,
                                                                         const engine::Texture2D* logo,
                                                                         engine::Camera* camera);
    /// Blends `logo` into `image` 30 pixels from its right edge and 10 above
    /// its bottom, clipped to the image; returns `image`.
    static engine::Texture2D* AddLogo(engine::Texture2D* image, const engine::Texture2D* logo);
    /// `background` scaled to `image`'s size with `image` blended over it.
    static std::unique_ptr<engine::Texture2D> AddBg(const engine::Texture2D* background,
                                                    const engine::Texture2D* image);
    /// A new texture of `width` × `height` sampling `source` bilinearly.
    static std::unique_ptr<engine::Texture2D> ScaleTexture(const engine::Texture2D& source, int width, int height);
    /// Clears the image outside the frame's kept area (mirrored from its left
    /// half), clipped to both; returns `image`.
    static engine::Texture2D* CutCirculeRect(engine::Texture2D* image, const engine::Texture2D* frame);
    /// Saves the camera's capture (cut to `frame`) as "<name>.png" in the icon
    /// folder; `name` must be a plain file name (empty: "RoleIcon"). Null, logged, otherwise.
    static std::unique_ptr<engine::Texture2D> SaveIconCameraToPng(engine::Camera* camera, const std::string& name,
                                                                  const engine::Texture2D* frame);
    static std::unique_ptr<engine::Texture2D> GetIconPng();
    /// A sprite over the icon "<name>.png" (plain file names only); null when missing or refused.
    static std::unique_ptr<engine::Sprite> GetIconSprite(const std::string& name);
    /// A sprite over the whole texture, pivot at its lower-left corner.
    static std::unique_ptr<engine::Sprite> CreateSprite(const engine::Texture2D* texture);
    static int GetTextureFormat() { return engine::Texture2D::kETC2_RGBA8; }
    /// Hands the texture to the platform's gallery; `callback` comes from there.
    static void SavePhoto(const engine::Texture2D* texture, PhotoCallback callback);

    // Files: only inside the persistent data folder.
    /// Empties the folder (creating it when missing); false with the cause in
    /// `error` on failure or for a path outside the persistent data folder.
    static bool ClearDirectory(const std::string& path, std::string* error = nullptr);
    /// Moves rootPath + fileName + ".png" (and its ".meta") into rootPath + atlasName.
    static bool MoveFile(const std::string& rootPath, const std::string& fileName, const std::string& atlasName);

    // Digests.
    static std::string md5(const std::string& text);
    /// None with "md5file() fail, error:" and the cause in `error`.
    static std::optional<std::string> md5file(const std::string& path, std::string* error = nullptr);

    /// The icon folder, the persistent data folder plus "/Texture/".
    static std::string IconPath();
};

}  // namespace game
