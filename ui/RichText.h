#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/PointerEventData.h"
#include "engine/Rect.h"
#include "engine/Text.h"

namespace engine {
class Image;
}

namespace game {

/// A text with inline pictures (<quad name=.. size=.. width=../>) and
/// clickable links (<a href=target>text</a>, drawn blue).
class RichText : public engine::Text, public engine::IPointerClickHandler {
public:
    struct HrefInfo {
        int startIndex = 0;
        int endIndex = 0;
        std::string name;
        std::vector<engine::Rect> boxes;
    };

    RichText() = default;
    RichText(const RichText&) = default;

    std::vector<engine::Ref<engine::Image>> m_ImagesPool;
    std::vector<int> m_ImagesVertexIndex;
    int m_EmojiCharSize = 4;
    std::string m_OutputText;
    std::vector<HrefInfo> m_HrefInfos;
    engine::Event<std::string> onHrefClick;

    /// Code points of the text as drawn.
    int RealLength() const;
    /// Rebuilds the drawn text, the link list and the pictures, then marks the mesh.
    void SetVerticesDirty() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

protected:
    void OnPopulateMesh(engine::UIMesh& mesh) override;

private:
    void BuildOutputText();
};

}  // namespace game
