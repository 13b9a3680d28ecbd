/*
 * Rewrites tagged text into a drawable string and keeps, beside it, where its pictures and links
 * sit in the generated mesh. SetVerticesDirty rebuilds m_OutputText, the link ranges and the
 * picture indexes; OnPopulateMesh later uses those indexes to place the pictures and to give each
 * link its boxes; OnPointerClick tests the boxes. All indexes count vertices, four to a code point
 * of m_OutputText, so they hold only for the string they were built with.
 */
#include "ui/RichText.h"

#include <regex>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/Transform.h"
#include "ui/ImageAnimation.h"
#include "ui/UIUtils.h"

namespace game {

namespace {

const std::regex& QuadPattern() {
    static const std::regex pattern(R"(<quad name=(.+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?)/>)");
    return pattern;
}

// The target ends at whitespace or '>', and '.' does not match a line break, so a link whose text
// spans lines stays in the output as written.
const std::regex& HrefPattern() {
    static const std::regex pattern(R"(<a href=([^>\n\s]+)>(.*?)(</a>))");
    return pattern;
}

// Code points in the first `bytes` bytes of `s`: the generator makes one glyph each.
int Glyphs(const std::string& s, std::size_t bytes) {
    int n = 0;
    for (std::size_t i = 0; i < bytes && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// The count includes the colour and quad tags, which are part of m_OutputText, and dates from the
// last rebuild.
int RichText::RealLength() const {
    return Glyphs(m_OutputText, m_OutputText.size());
}

void RichText::BuildOutputText() {
    m_OutputText.clear();
    // Dropping the links drops their boxes too, so no click can hit one until the mesh is
    // populated again.
    m_HrefInfos.clear();
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), HrefPattern()); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        m_OutputText += text.substr(from, static_cast<std::size_t>(m.position(0)) - from);
        m_OutputText += "<color=blue>";
        HrefInfo info;
        const int start = Glyphs(m_OutputText, m_OutputText.size());
        // For "Hi <a href=x>go</a>" the output so far is "Hi <color=blue>", 15 code points, so the
        // link runs from vertex 60 to 4 * 17 - 1 = 67.
        info.startIndex = 4 * start;
        info.endIndex = 4 * (start + Glyphs(m[2].str(), m[2].length())) - 1;
        info.name = m[1].str();
        m_HrefInfos.push_back(std::move(info));
        m_OutputText += m[2].str() + "</color>";
        from = static_cast<std::size_t>(m.position(0) + m.length(0));
    }
    m_OutputText += text.substr(from);
}

void RichText::SetVerticesDirty() {
    BuildOutputText();
    m_ImagesVertexIndex.clear();
    std::size_t used = 0;
    for (auto it = std::sregex_iterator(m_OutputText.begin(), m_OutputText.end(), QuadPattern());
         it != std::sregex_iterator(); ++it, ++used) {
        const std::smatch& m = *it;
        // This is the last corner of the tag's first glyph: a tag at code point 5 gives 23, and
        // its quad is vertices 20 to 23.
        m_ImagesVertexIndex.push_back(4 * Glyphs(m_OutputText, static_cast<std::size_t>(m.position(0))) + 3);
        // Pictures are pooled: a new one is made only when the text has more tags than any before,
        // and spare ones are switched off below.
        if (m_ImagesPool.size() <= used) {
            engine::GameObject* go = engine::GameObject::Create("Picture");
            go->layer = gameObject()->layer;
            go->transform()->SetParent(transform(), false);
            go->transform()->SetLocalEulerAngles(glm::vec3(0.0f));
            go->transform()->SetLocalScale(glm::vec3(1.0f));
            engine::RectTransform::Of(go)->anchoredPosition = {0.0f, 0.0f};
            m_ImagesPool.emplace_back(go->AddComponent<engine::Image>());
        }
        engine::Image* picture = m_ImagesPool[used].Get();
        // A destroyed picture is skipped, but used still advances, so pool slot k keeps matching
        // index entry k.
        if (!picture) continue;
        // "atlas#name": the part after '#' names the picture.
        const std::string tagName = m[1].str();
        const std::size_t hash = tagName.find('#');
        const std::string name = hash == std::string::npos ? tagName : tagName.substr(hash + 1);
        picture->gameObject()->name = name;
        float size = 0.0f;
        try {
            // stof stops at the first character that is not part of the number, so "20%" gives 20.
            size = std::stof(m[2].str());
        } catch (const std::exception&) {
            size = 0.0f;  // a number too long for a float: no picture size
        }
        engine::RectTransform::Of(picture->gameObject())->sizeDelta = {size, size};
        UIUtils::SetActive(picture->gameObject(), true);
        if (auto* animation = picture->GetComponent<ImageAnimation>()) animation->SetEnabled(name.rfind("gif", 0) == 0);
    }
    for (std::size_t i = used; i < m_ImagesPool.size(); ++i)
        if (engine::Image* extra = m_ImagesPool[i].Get()) UIUtils::SetActive(extra->gameObject(), false);
    // The base call comes last, once the string and indexes that OnPopulateMesh reads are ready.
    engine::Text::SetVerticesDirty();
}

void RichText::OnPopulateMesh(engine::UIMesh& mesh) {
    std::vector<engine::UIVertex> quads = GenerateQuads(m_OutputText);
    const auto count = static_cast<int>(quads.size());
    for (std::size_t k = 0; k < m_ImagesVertexIndex.size() && k < m_ImagesPool.size(); ++k) {
        const int index = m_ImagesVertexIndex[k];
        engine::Image* picture = m_ImagesPool[k].Get();
        if (index >= count || !picture) continue;
        const glm::vec3 at = quads[static_cast<std::size_t>(index)].position;
        engine::RectTransform* rect = engine::RectTransform::Of(picture->gameObject());
        // With a corner at (100, -30) and a size of 20, the picture goes to (110, -20), half its
        // size right and up.
        rect->anchoredPosition = glm::vec2(at) + rect->sizeDelta * 0.5f;
        // The placeholder glyph shrinks to a point: only the picture shows.
        for (int v = index - 3; v <= index; ++v) quads[static_cast<std::size_t>(v)].position = at;
    }
    for (HrefInfo& info : m_HrefInfos) {
        info.boxes.clear();
        // A link that starts past the generated vertices gets no box and cannot be clicked.
        if (info.startIndex >= count) continue;
        const glm::vec3 first = quads[static_cast<std::size_t>(info.startIndex)].position;
        engine::Rect box{first.x, first.y, 0.0f, 0.0f};
        for (int v = info.startIndex + 1; v <= info.endIndex && v < count; ++v) {
            const glm::vec3 p = quads[static_cast<std::size_t>(v)].position;
            // A vertex left of the box means the text has wrapped: the box so far is stored and a
            // new one starts on the next line. This way a link over two lines gets two boxes, not
            // one large one covering its neighbours.
            if (p.x < box.xMin()) {
                info.boxes.push_back(box);
                box = {p.x, p.y, 0.0f, 0.0f};
                continue;
            }
            const float x0 = box.xMin();
            const float y0 = std::min(box.yMin(), p.y);
            const float x1 = std::max(box.xMax(), p.x);
            const float y1 = std::max(box.yMax(), p.y);
            box = {x0, y0, x1 - x0, y1 - y0};
        }
        info.boxes.push_back(box);
    }
    mesh = Triangulate(quads);
}

void RichText::OnPointerClick(engine::PointerEventData& eventData) {
    glm::vec2 local{0.0f};
    // The boxes come from vertex positions in the rect's local space, so the screen point is
    // converted before the test.
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position, nullptr,
                                                                          local))
        return;
    for (const HrefInfo& info : m_HrefInfos) {
        for (const engine::Rect& box : info.boxes) {
            if (local.x >= box.xMin() && local.x <= box.xMax() && local.y >= box.yMin() && local.y <= box.yMax()) {
                onHrefClick.Invoke(info.name);
                // Leaving at once keeps the loop off m_HrefInfos, which the handler may have
                // rebuilt by changing the text.
                return;
            }
        }
    }
}

}  // namespace game
