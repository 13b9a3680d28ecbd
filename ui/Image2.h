#pragma once

#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/UIVertex.h"

namespace game {

/// Mirrors a mesh about the centre of `rect`'s rectangle on the chosen axes.
void MirrorMesh(engine::UIMesh& mesh, const engine::Rect& rect, bool horizontal, bool vertical);

/// A UI image that can be mirrored horizontally and vertically.
class Image2 : public engine::Image {
public:
    Image2() = default;
    Image2(const Image2&) = default;

    bool flipHor = false;
    bool flipVer = false;

    bool FlipHorizontal() const { return flipHor; }
    void SetFlipHorizontal(bool value);
    bool FlipVertical() const { return flipVer; }
    void SetFlipVertical(bool value);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void OnPopulateMesh(engine::UIMesh& mesh) override;
};

/// A UI raw image that can be mirrored horizontally and vertically.
class RawImage2 : public engine::RawImage {
public:
    RawImage2() = default;
    RawImage2(const RawImage2&) = default;

    bool flipHor = false;
    bool flipVer = false;

    bool FlipHorizontal() const { return flipHor; }
    void SetFlipHorizontal(bool value);
    bool FlipVertical() const { return flipVer; }
    void SetFlipVertical(bool value);

    void Deserialize(const engine::SerializedObject& fields) override;

protected:
    void OnPopulateMesh(engine::UIMesh& mesh) override;
};

}  // namespace game
