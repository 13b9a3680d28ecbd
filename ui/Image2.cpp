#include "ui/Image2.h"

#include "engine/RectTransform.h"
#include "engine/SerializedObject.h"

namespace game {

void MirrorMesh(engine::UIMesh& mesh, const engine::Rect& rect, bool horizontal, bool vertical) {
    if (!horizontal && !vertical) return;
    const float cx = rect.x + rect.width * 0.5f;
    const float cy = rect.y + rect.height * 0.5f;
    for (engine::UIVertex& v : mesh) {
        if (horizontal) v.position.x = 2.0f * cx - v.position.x;
        if (vertical) v.position.y = 2.0f * cy - v.position.y;
    }
}

void Image2::SetFlipHorizontal(bool value) {
    flipHor = value;
    SetVerticesDirty();
}

void Image2::SetFlipVertical(bool value) {
    flipVer = value;
    SetVerticesDirty();
}

void Image2::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("flipHor", flipHor);
    fields.Read("flipVer", flipVer);
}

void Image2::OnPopulateMesh(engine::UIMesh& mesh) {
    engine::Image::OnPopulateMesh(mesh);
    MirrorMesh(mesh, rectTransform()->rect(), flipHor, flipVer);
}

void RawImage2::SetFlipHorizontal(bool value) {
    flipHor = value;
    SetVerticesDirty();
}

void RawImage2::SetFlipVertical(bool value) {
    flipVer = value;
    SetVerticesDirty();
}

void RawImage2::Deserialize(const engine::SerializedObject& fields) {
    fields.Read("flipHor", flipHor);
    fields.Read("flipVer", flipVer);
}

void RawImage2::OnPopulateMesh(engine::UIMesh& mesh) {
    engine::RawImage::OnPopulateMesh(mesh);
    MirrorMesh(mesh, rectTransform()->rect(), flipHor, flipVer);
}

}  // namespace game
