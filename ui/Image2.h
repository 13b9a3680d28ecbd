#pragma once

#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"
#include "engine/UIVertex.h"

namespace game {

/// Mirrors a mesh about the centre of `rect` on the chosen axes.
void MirrorMesh(engine::UIMesh& mesh, const engine::Rect& rect, bool horizontal, bool vertical);

/// A UI graphic of kind `Base` that can be mirrored horizontally and vertically.
template <class Base>
class Mirrored : public Base {
public:
    Mirrored() = default;
    Mirrored(const Mirrored&) = default;

    bool flipHor = false;
    bool flipVer = false;

    bool FlipHorizontal() const { return flipHor; }
    void SetFlipHorizontal(bool value) {
        flipHor = value;
        this->SetVerticesDirty();
    }
    bool FlipVertical() const { return flipVer; }
    void SetFlipVertical(bool value) {
        flipVer = value;
        this->SetVerticesDirty();
    }

    void Deserialize(const engine::SerializedObject& fields) override {
        fields.Read("flipHor", flipHor);
        fields.Read("flipVer", flipVer);
    }

protected:
    void OnPopulateMesh(engine::UIMesh& mesh) override {
        Base::OnPopulateMesh(mesh);
        MirrorMesh(mesh, this->rectTransform()->rect(), flipHor, flipVer);
    }
};

/// A UI image that can be mirrored.
class Image2 : public Mirrored<engine::Image> {
public:
    Image2() = default;
    Image2(const Image2&) = default;
};

/// A UI raw image that can be mirrored.
class RawImage2 : public Mirrored<engine::RawImage> {
public:
    RawImage2() = default;
    RawImage2(const RawImage2&) = default;
};

}  // namespace game
