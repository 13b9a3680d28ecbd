/*
 * Checks how rich text turns its link and picture tags into clickable boxes and child images. Show
 * sets a text and builds the mesh at once, and the tests then read the output text, the link
 * boxes, the picture pool or the vertices. Positions come from fixed glyph sizes in a 200 x 100
 * rect whose upper-left corner is (-100, 50), and the characters of a tag take up glyph cells as
 * well.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ExecuteEvents.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "tests/ui/UiFixture.h"
#include "ui/RichText.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using game::RichText;

// A 200 x 100 text centred on screen (500, 500); 14-high glyphs, 7 wide.
class RichTextTest : public test::UiLuaTest {
protected:
    GameObject* go = nullptr;
    RichText* rich = nullptr;
    std::vector<std::string> clicked;

    void SetUp() override {
        UiLuaTest::SetUp();
        go = GameObject::Create("Rich");
        RectTransform::Of(go)->sizeDelta = {200.0f, 100.0f};
        go->transform()->SetPosition({500.0f, 500.0f, 0.0f});
        rich = go->AddComponent<RichText>();
        rich->onHrefClick.AddListener([this](std::string name) { clicked.push_back(name); });
    }
    void Show(const std::string& text) {
        rich->text = text;
        rich->SetVerticesDirty();
        rich->BuildMesh();
    }
    // Takes a point relative to the text's centre and adds the screen position of that centre.
    void Click(glm::vec2 local) {
        engine::PointerEventData data;
        data.position = glm::vec2(500.0f, 500.0f) + local;
        engine::ExecuteEvents::PointerClick(go, data);
    }
};

TEST_F(RichTextTest, LinksTurnBlueAndTheirBoxesAnswerClicks) {
    Show("ab<a href=shop>go</a>c");
    EXPECT_EQ(rich->m_OutputText, "ab<color=blue>go</color>c");
    ASSERT_EQ(rich->m_HrefInfos.size(), 1u);
    // Indices count four vertices a glyph in the output text: "ab" and the 12 characters of the
    // colour tag put "g" at glyph 14, 14 * 4 = 56, and the last vertex of "o" is 15 * 4 + 3 = 63.
    EXPECT_EQ(rich->m_HrefInfos[0].startIndex, 56);
    EXPECT_EQ(rich->m_HrefInfos[0].endIndex, 63);
    ASSERT_EQ(rich->m_HrefInfos[0].boxes.size(), 1u);
    // Fourteen glyphs of 7 from the left edge give x = -100 + 98 = -2; the top line spans y = 36
    // to 50.
    EXPECT_EQ(rich->m_HrefInfos[0].boxes[0], (engine::Rect{-2.0f, 36.0f, 14.0f, 14.0f}));
    Click({5.0f, 43.0f});
    Click({-50.0f, 43.0f});  // on "ab": no link
    EXPECT_EQ(clicked, std::vector<std::string>{"shop"});
    EXPECT_EQ(rich->RealLength(), 25);

    Show(std::string(26, 'a') + "<a href=x>abcdef</a>");  // 28 glyphs a line: the link wraps
    ASSERT_EQ(rich->m_HrefInfos[0].boxes.size(), 1u) << "its tag's glyphs wrap first";
    // The link starts at glyph 14 + 12 = 26, so two of its letters fit on the first line of 28 and
    // 18 go to the next.
    Show(std::string(14, 'a') + "<a href=x>" + std::string(20, 'b') + "</a>");
    ASSERT_EQ(rich->m_HrefInfos[0].boxes.size(), 2u) << "a link over two lines has a box on each";
    EXPECT_FLOAT_EQ(rich->m_HrefInfos[0].boxes[1].xMin(), -100.0f);
}

TEST_F(RichTextTest, PicturesTakeTheirTagsPlaceAndHideTheGlyph) {
    Show("hi<quad name=atlas#gifStar size=20 width=1/>!");
    // The tag starts at glyph 2, and 2 * 4 + 3 = 11 is the last vertex of that glyph.
    ASSERT_EQ(rich->m_ImagesVertexIndex, std::vector<int>{11});
    ASSERT_EQ(rich->m_ImagesPool.size(), 1u);
    GameObject* picture = rich->m_ImagesPool[0]->gameObject();
    EXPECT_EQ(picture->name, "gifStar");
    EXPECT_EQ(picture->transform()->parent(), go->transform());
    EXPECT_EQ(RectTransform::Of(picture)->sizeDelta, glm::vec2(20.0f, 20.0f));
    // The tag's first glyph: its lower-left corner at (-100 + 14, 36).
    EXPECT_EQ(RectTransform::Of(picture)->anchoredPosition, glm::vec2(-86.0f + 10.0f, 36.0f + 10.0f));
    // The built mesh has six vertices a glyph, so glyph 2 starts at index 12.
    const engine::UIMesh mesh = rich->BuildMesh();
    EXPECT_EQ(mesh[12].position, mesh[13].position) << "the placeholder glyph is a point";

    Show("no pictures");
    EXPECT_FALSE(picture->activeSelf()) << "pooled pictures beyond the tags hide";
    // The number is far above a float's maximum of about 3.4e38. The picture hidden above is taken
    // from the pool again and shown.
    Show("<quad name=a size=99999999999999999999999999999999999999999999999 width=1/>");
    EXPECT_TRUE(picture->activeSelf()) << "a size past a float's range still makes a picture";
}

}  // namespace
