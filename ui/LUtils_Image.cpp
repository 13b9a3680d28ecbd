/*
 * Captures cameras into textures, composites them, and saves and loads icons as PNG files. A
 * capture starts in CameraToTexture2D, may be laid over a background by AddBg, and receives its
 * logo last. AddLogo and CutCirculeRect edit the given texture in place, while ScaleTexture and
 * AddBg produce a new one that the caller owns; all of them finish their pixel writes with Apply.
 * Icons are written and read through the same naming helper and folder, so a saved icon can be
 * loaded again by its name. Gallery saving is passed on to whichever gallery is current.
 */
#include "ui/LUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/log/LogCtrl.h"
#include "engine/Application.h"
#include "engine/HookSlot.h"
#include "engine/Log.h"
#include "engine/PathRule.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Used for an empty name and by GetIconPng, so an icon saved without a name is the one GetIconPng
// loads.
constexpr const char* kDefaultIcon = "RoleIcon";

// "<name>.png" in the icon folder; none (logged) for a name that is not a plain file name.
std::optional<fs::path> IconFile(const std::string& name, const char* caller) {
    // The default name is put in before the check, so an empty name is accepted. The check sees
    // the name with its extension, as it will be on disk.
    const std::string file = (name.empty() ? std::string(kDefaultIcon) : name) + ".png";
    if (!engine::PathRule::IsPlainFileName(file)) {
        engine::Debug::LogError(std::string("LUtils.") + caller + ": refused icon name '" + name +
                                "' (a plain file name only)");
        return std::nullopt;
    }
    return fs::path(LUtils::IconPath()) / file;
}

// An icon texture: the file's PNG into a 256 × 256 texture of the icon format.
std::unique_ptr<engine::Texture2D> LoadIcon(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file is an ordinary answer and is not logged, unlike a file that exists but cannot
    // be decoded.
    if (!in) return nullptr;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texture = std::make_unique<engine::Texture2D>(256, 256, LUtils::GetTextureFormat(), false, true);
    if (!texture->LoadImage(bytes)) {
        engine::Debug::LogError("LUtils: " + file.string() + " is not an image");
        return nullptr;
    }
    texture->name = file.stem().string();
    return texture;
}

// Adds nothing of its own: the base class's SavePhoto is already the neutral behaviour.
class NoGallery final : public LUtils::PhotoGallery {};

using GallerySlot = engine::HookSlot<LUtils::PhotoGallery, NoGallery>;

}  // namespace

void LUtils::PhotoGallery::SavePhoto(const engine::Texture2D*, PhotoCallback callback) {
    engine::Debug::LogWarning("LUtils.SavePhoto: no gallery on this platform");
    // Runs before SavePhoto returns, so a caller must be ready for its callback during the call.
    // An unset callback is skipped.
    if (callback) callback(false, "");
}

void LUtils::PhotoGallery::Install(std::shared_ptr<PhotoGallery> gallery) {
    GallerySlot::Install(std::move(gallery));
}

LUtils::PhotoGallery& LUtils::PhotoGallery::Current() {
    return GallerySlot::Current();
}

std::unique_ptr<engine::Texture2D> LUtils::CameraToTexture2D(engine::Camera* camera, bool linear) {
    if (!camera) {
        engine::Debug::LogError("CameraToTexture2D camera is null");
        return nullptr;
    }
    // Headless: a camera renders nothing but its background, into its target
    // texture when it has one, else into a temporary one of the screen's size.
    const bool hasTarget = camera->targetWidth > 0 && camera->targetHeight > 0;
    // Width and height come from the same source. A target of 512 × 0 counts as none, and both
    // values are then the screen's.
    const int w = hasTarget ? camera->targetWidth : engine::Screen::width;
    const int h = hasTarget ? camera->targetHeight : engine::Screen::height;
    auto texture = std::make_unique<engine::Texture2D>(w, h, engine::Texture2D::kARGB32, false, linear);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) texture->SetPixel(x, y, camera->backgroundColor);
    }
    texture->Apply();
    return texture;
}

std::unique_ptr<engine::Texture2D> LUtils::GetMainCameraTexture2D(engine::Camera* background,
                                                                  const engine::Texture2D* logo,
                                                                  engine::Camera* camera) {
    (void)background;  // rendered first; headless it leaves nothing to read back
    // With neither a camera nor a main camera, CameraToTexture2D logs the error and the result is
    // null.
    std::unique_ptr<engine::Texture2D> capture = CameraToTexture2D(camera ? camera : engine::Camera::main(), false);
    if (capture && logo) AddLogo(capture.get(), logo);
    return capture;
}

std::unique_ptr<engine::Texture2D> LUtils::GetMainCameraTexture2DOnto(const engine::Texture2D* background,
                                                                      const engine::Texture2D* logo,
                                                                      engine::Camera* camera) {
    std::unique_ptr<engine::Texture2D> capture = CameraToTexture2D(camera ? camera : engine::Camera::main(), false);
    if (!capture) return nullptr;
    // The composite has the capture's size but the background's format, because ScaleTexture
    // copies the format of its source. The old capture is released only after AddBg has read it.
    // How much background shows depends on the alpha of the capture: where it is 1, the background
    // is covered completely.
    if (background) capture = AddBg(background, capture.get());
    // Added after the background, so the logo is blended over the finished picture and is not
    // covered or scaled by it.
    if (capture && logo) AddLogo(capture.get(), logo);
    return capture;
}

engine::Texture2D* LUtils::AddLogo(engine::Texture2D* image, const engine::Texture2D* logo) {
    if (!image || !logo) return image;
    // For an image 1000 wide and a logo 200 wide this is 770: the logo fills columns 770 to 969
    // and 30 stay free. With both 100 wide it is -30, and the logo's first 30 columns are clipped
    // below.
    const int left = image->width() - logo->width() - 30;
    const int bottom = 10;
    // Only the part of the logo that lands inside the image is blended.
    for (int y = 0; y < logo->height(); ++y) {
        const int iy = bottom + y;
        if (iy < 0 || iy >= image->height()) continue;
        for (int x = 0; x < logo->width(); ++x) {
            const int ix = left + x;
            if (ix < 0 || ix >= image->width()) continue;
            const glm::vec4 l = logo->GetPixel(x, y);
            // A fully transparent logo pixel leaves the image pixel as it is, including its alpha;
            // blended pixels become opaque.
            if (l.a == 0.0f) continue;
            // A logo value of 1.0 with alpha 0.25 over 0.4 gives 0.25 + 0.3 = 0.55.
            const glm::vec4 blended = l * l.a + image->GetPixel(ix, iy) * (1.0f - l.a);
            image->SetPixel(ix, iy, {blended.r, blended.g, blended.b, 1.0f});
        }
    }
    image->Apply();
    return image;
}

std::unique_ptr<engine::Texture2D> LUtils::ScaleTexture(const engine::Texture2D& source, int width, int height) {
    auto scaled = std::make_unique<engine::Texture2D>(width, height, source.format, false, source.linear);
    for (int y = 0; y < scaled->height(); ++y) {
        for (int x = 0; x < scaled->width(); ++x) {
            scaled->SetPixel(x, y,
                             source.GetPixelBilinear(static_cast<float>(x) / static_cast<float>(width),
                                                     static_cast<float>(y) / static_cast<float>(height)));
        }
    }
    scaled->Apply();
    return scaled;
}

std::unique_ptr<engine::Texture2D> LUtils::AddBg(const engine::Texture2D* background, const engine::Texture2D* image) {
    if (!background || !image) return nullptr;
    // Scaling first gives both textures the same size, so the loops below can use one pair of
    // coordinates for both.
    std::unique_ptr<engine::Texture2D> out = ScaleTexture(*background, image->width(), image->height());
    LogCtrl::Log(std::to_string(background->width()) + " " + std::to_string(background->height()) + " " +
                 std::to_string(image->width()) + " " + std::to_string(image->height()));
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            const glm::vec4 p = image->GetPixel(x, y);
            // Where the image is fully transparent, the scaled background stays with its own
            // alpha.
            if (p.a <= 0.0f) continue;
            const glm::vec4 blended = p * p.a + out->GetPixel(x, y) * (1.0f - p.a);
            out->SetPixel(x, y, {blended.r, blended.g, blended.b, 1.0f});
        }
    }
    out->Apply();
    return out;
}

engine::Texture2D* LUtils::CutCirculeRect(engine::Texture2D* image, const engine::Texture2D* frame) {
    if (!image || !frame) return image;
    // Rows and columns beyond either texture are left alone.
    const int rows = std::min(frame->height(), image->height());
    const int width = std::min(frame->width(), image->width());
    const glm::vec4 clear(0.0f);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            // Each row is walked from the left edge inwards until the frame is at least half
            // opaque. With a width of 8 and the frame opaque from column 2, columns 0 and 1 are
            // cleared together with 7 and 6. The right half of the frame is not read, so the frame
            // must be symmetric for the cut to match it. A row with no such pixel is cleared up to
            // the middle.
            if (frame->GetPixel(x, y).a >= 0.5f) break;
            image->SetPixel(x, y, clear);
            image->SetPixel(width - 1 - x, y, clear);
        }
    }
    image->Apply();
    return image;
}

std::unique_ptr<engine::Texture2D> LUtils::SaveIconCameraToPng(engine::Camera* camera, const std::string& name,
                                                               const engine::Texture2D* frame) {
    // The name is checked before anything else, so a refused name creates no folder and takes no
    // capture.
    const std::optional<fs::path> file = IconFile(name, "SaveIconCameraToPng");
    if (!file) return nullptr;
    std::error_code ec;
    // The error code is not examined: if the folder is missing afterwards, the file cannot be
    // opened and the check after the write logs it.
    fs::create_directories(file->parent_path(), ec);
    std::unique_ptr<engine::Texture2D> capture = CameraToTexture2D(camera, true);
    if (!capture) return nullptr;
    if (frame) CutCirculeRect(capture.get(), frame);
    const std::vector<std::uint8_t> png = capture->EncodeToPNG();
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed write is logged only. The caller still receives the capture, so a result that is
    // not null does not prove that the file exists.
    if (!out) engine::Debug::LogError("LUtils.SaveIconCameraToPng: cannot write " + file->string());
    return capture;
}

std::unique_ptr<engine::Texture2D> LUtils::GetIconPng() {
    return LoadIcon(fs::path(IconPath()) / (std::string(kDefaultIcon) + ".png"));
}

std::unique_ptr<engine::Sprite> LUtils::GetIconSprite(const std::string& name) {
    const std::optional<fs::path> file = IconFile(name, "GetIconSprite");
    if (!file) return nullptr;
    std::unique_ptr<engine::Texture2D> texture = LoadIcon(*file);
    if (!texture) return nullptr;
    // The sprite stores the plain pointer. Moving the texture into shared ownership next does not
    // change its address, so that pointer stays valid.
    std::unique_ptr<engine::Sprite> sprite = CreateSprite(texture.get());
    // The sprite keeps its texture alive: both go when the sprite is destroyed.
    sprite->ownedTexture = std::shared_ptr<engine::Texture2D>(std::move(texture));
    return sprite;
}

std::unique_ptr<engine::Sprite> LUtils::CreateSprite(const engine::Texture2D* texture) {
    if (!texture) return nullptr;
    auto sprite = std::make_unique<engine::Sprite>(
        texture->name,
        engine::Rect{0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
    sprite->pivot = {0.0f, 0.0f};
    // Not owned: the texture must outlive the sprite unless it is also stored in `ownedTexture`,
    // as GetIconSprite does.
    sprite->texture = texture;
    return sprite;
}

void LUtils::SavePhoto(const engine::Texture2D* texture, PhotoCallback callback) {
    PhotoGallery::Current().SavePhoto(texture, std::move(callback));
}

}  // namespace game
