/*
 * Follows one lightning line through its life: the tip runs out to a cell, holds there, and then
 * the line fades and switches itself off. The fixture puts the effect and its line renderer on one
 * object, so the tests read positions and alpha from the line while they step frames. The second
 * test covers the early end, when the target cell loses its piece.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/LineRenderer.h"
#include "engine/Transform.h"
#include "match/pieces/effects/Lightning.h"
#include "tests/match/pieces/ItemBoard.h"

namespace {

using game::Lightning;

class LightningTest : public test::ItemBoardTest {
protected:
    Lightning* light = nullptr;
    engine::LineRenderer* line = nullptr;

    void SetUp() override {
        ItemBoardTest::SetUp();
        Build(test::kBoard, 3, test::kOpenTarget);
        engine::GameObject* go = engine::GameObject::Create("lightning");
        line = go->AddComponent<engine::LineRenderer>();
        light = go->AddComponent<Lightning>();
    }
    // Reads the first alpha key; SetAlpha is expected to write the last key as well, which the
    // second test checks.
    float Alpha() const { return line->colorGradient.alphaKeys.front().alpha; }
};

TEST_F(LightningTest, TheTipRunsToTheCellStaysThenFadesAndTheLineGoes) {
    const glm::vec2 from(-2.0f, 1.0f);
    const glm::vec2 to(At(3, 3)->transform()->position());
    // 6 frames out, 12 held (lineBackDelay 0.2 s), 12 fading.
    light->SetLight(from, At(3, 3), 0.1f, 0.2f);
    Frames(3);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(glm::vec2(line->GetPosition(0)), from);
    // Share of the way covered by the tip: 3 of the 6 outward frames give 0.5.
    const float halfway = glm::length(glm::vec2(line->GetPosition(1)) - from) / glm::length(to - from);
    EXPECT_NEAR(halfway, 0.5f, 0.02f);
    // Frame 7 is one past the way out, so the tip rests on the cell.
    Frames(4);
    EXPECT_FALSE(light->isFirstPart);
    EXPECT_TRUE(light->isSecondPart);
    EXPECT_NEAR(glm::length(glm::vec2(line->GetPosition(1)) - to), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    Frames(12);
    EXPECT_FALSE(light->isSecondPart);
    // Frame 25 in all, about 7 frames into a fade of 12, which leaves roughly 0.4 of the alpha.
    Frames(6);
    EXPECT_GT(Alpha(), 0.3f);
    EXPECT_LT(Alpha(), 0.8f);
    EXPECT_TRUE(light->gameObject()->activeSelf());
    // Frame 33, past the 30 that the three phases take together.
    Frames(8);
    EXPECT_FALSE(light->gameObject()->activeSelf());
    EXPECT_FALSE(line->enabled);
}

TEST_F(LightningTest, AlphaAboveOneIsIgnoredAndACellWithoutAPieceEndsTheLine) {
    light->SetLight(glm::vec2(0.0f), At(2, 2), 0.5f, 0.5f);
    light->SetAlpha(0.4f);
    light->SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(Alpha(), 0.4f);
    EXPECT_FLOAT_EQ(line->colorGradient.alphaKeys.back().alpha, 0.4f);
    Frames(2);
    EXPECT_TRUE(light->gameObject()->activeSelf());
    game::BoardItem* piece = At(2, 2)->Item();
    // The cell is emptied before the object is switched off, so the line finds no piece at its
    // target in the next frame.
    At(2, 2)->ClearItemQuietly();
    piece->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_FALSE(light->gameObject()->activeSelf());
    EXPECT_FALSE(line->enabled);
}

}  // namespace
