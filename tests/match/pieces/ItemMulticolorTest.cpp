#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/events/BaseMsg.h"
#include "core/events/MessageCenter.h"
#include "core/pools/ObjectPooler.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Time.h"
#include "engine/TrailRenderer.h"
#include "match/pieces/ItemMulticolor.h"
#include "match/pieces/ItemStriped.h"
#include "match/pieces/effects/ItemTurning.h"
#include "match/pieces/effects/RainbowRay.h"
#include "tests/match/pieces/ItemBoard.h"

namespace {

using game::ItemMulticolor;
using game::ItemTurning;
using game::Square;

constexpr float kFrame = 1.0f / 60.0f;

// 7 x 7 without a match: 4 of colour index 2 ('c', 1003), 6 of index 5
// ('f', 1006); 'b' and 'e' have 12 each, 'b' reaching 12 first in board order.
const std::vector<std::string> kColours{
    "bcbceba", "feabdff", "ebaaedb", "bbeaccd", "faedbeb", "efdfdde", "ebaebed",
};
const std::string kTargets = R"({"1003": 3, "1006": 10})";

class ItemMulticolorTest : public test::ItemBoardTest {
protected:
    std::vector<std::pair<int, float>> turnOvers;  // value, time
    game::MsgListener listener;

    void SetUp() override {
        ItemBoardTest::SetUp();
        listener = game::MsgListener([this](game::BaseMsg& msg) {
            turnOvers.emplace_back(static_cast<int>((*msg.args)[0].AsInt()), engine::Time::time());
        });
        game::MessageCenter::Add("MutilColorTurnOver", listener);
    }

    /// Replaces the piece of (col, row) by a piece of element `id` from its pool.
    template <class T>
    T* Put(int col, int row, int id) {
        Square* sq = At(col, row);
        if (game::Item* old = ItemAt(col, row)) {
            sq->ClearItemQuietly();
            old->square = nullptr;
            game::ObjectPooler::Ins()->PutBack(old->gameObject());
        }
        return dynamic_cast<T*>(sq->GenItem(id, false, false));
    }

    static void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    /// Pieces (not specials) marked turning now.
    int Turning() const {
        int n = 0;
        for (Square* sq : field->nonEmtpySquares)
            if (game::Item* item = dynamic_cast<game::Item*>(sq->Item()); item && item->turning && !item->isBomb) ++n;
        return n;
    }
};

TEST_F(ItemMulticolorTest, TheColourChoiceCountsTargetsFirstThenFrequency) {
    Build(kColours, 3, kTargets);
    auto* rainbow = game::ObjectPooler::Ins()->GetPooledObject("MULTICOLOR")->GetComponent<ItemMulticolor>();
    ASSERT_NE(rainbow, nullptr);
    struct Case {
        const char* what;
        bool isSingle;
        int left1003, left1006;
        std::vector<int> chosen;
        int colour;
    };
    const Case cases[] = {
        {"targets 3 and 10 with 4 and 6 on the board score 3 and 6", true, 3, 10, {}, 5},
        {"a colour being turned is left out of the targets", true, 3, 10, {5}, 2},
        {"no colour target left: the most frequent, the first to reach a tie", true, 0, 0, {}, 1},
        {"not single: the most frequent whatever the targets", false, 3, 10, {}, 1},
        {"the most frequent without the colours being turned", false, 3, 10, {1}, 4},
        {"a target of 1 scores 1 and still wins over none", true, 1, 0, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *lm->levelTargets->Find(1003) = c.left1003;
        *lm->levelTargets->Find(1006) = c.left1006;
        lm->multiChoosedColor = c.chosen;
        EXPECT_EQ(rainbow->GetMaxCountItemColor(c.isSingle), c.colour);
    }
    lm->multiChoosedColor = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(rainbow->GetMaxCountItemColor(true), -1) << "every colour is being turned";
}

TEST_F(ItemMulticolorTest, ARainbowHitByABombStartsTurningHalfASecondAfterATappedOne) {
    Build(kColours, 3, kTargets);
    lm->limitStep = 20;
    std::map<std::string, float> started;
    for (const bool tapped : {true, false}) {
        SCOPED_TRACE(tapped ? "tapped" : "hit");
        for (int f = 0; f < 600 && !Settled(); ++f) Frames(1);
        ASSERT_TRUE(Settled());
        auto* rainbow = Put<ItemMulticolor>(3, 3, 1105);
        ASSERT_NE(rainbow, nullptr);
        const int moves = lm->curUseSteps;
        const float t0 = engine::Time::time();
        if (tapped) {
            ASSERT_TRUE(rainbow->DoClick());
        } else {
            At(3, 3)->DestroyItem(4242, false);
        }
        EXPECT_EQ(lm->curUseSteps, moves + (tapped ? 1 : 0));
        EXPECT_TRUE(lm->BlockTouch()) << "touch is held from the start";
        float at = -1.0f;
        for (int f = 0; f < 240 && at < 0.0f; ++f) {
            Frames(1);
            if (Turning() > 0) at = engine::Time::time() - t0;
        }
        ASSERT_GT(at, 0.0f);
        started[tapped ? "tap" : "hit"] = at;
        Frames(60 * 4);
        EXPECT_FALSE(rainbow->gameObject()->activeSelf()) << "the rainbow left the board";
        EXPECT_FALSE(lm->BlockTouch());
        EXPECT_TRUE(lm->multiChoosedColor.empty());
    }
    EXPECT_NEAR(started["tap"], 1.0f, kFrame * 1.5f);
    EXPECT_NEAR(started["hit"] - started["tap"], 0.5f, kFrame * 1.5f);
}

TEST_F(ItemMulticolorTest, TurnedPiecesFireInCellOrderAfterTheEventWhateverOrderTheRaysArrived) {
    Build(kColours, 3, kTargets);
    lm->limitStep = 20;
    lm->normalTriggerDelay = 0.1f;
    auto* rainbow = Put<ItemMulticolor>(3, 3, 1105);
    ASSERT_NE(rainbow, nullptr);
    const int value = rainbow->Color();
    ASSERT_TRUE(rainbow->DoClick());
    std::vector<int> arrived;  // cell indices as the markers were made
    std::map<int, engine::Ref<game::Item>> marked;
    std::map<int, float> fired;
    for (int f = 0; f < 60 * 6; ++f) {
        Frames(1);
        for (const auto& ref : rainbow->turnedItems) {
            ItemTurning* m = ref.Get();
            if (!m || marked.contains(m->sqIndex)) continue;
            arrived.push_back(m->sqIndex);
            marked[m->sqIndex] = m->bindItem;
            EXPECT_EQ(m->bindItem->elementIntId, 1006) << "the colour the targets need most";
            EXPECT_FALSE(m->bindItem->SprRenderer()[0]->enabled) << "hidden under its overlay";
        }
        for (const auto& [index, item] : marked)
            if (!fired.contains(index) && (!item.Get() || item->destroying)) fired[index] = engine::Time::time();
    }
    ASSERT_EQ(marked.size(), 6u);
    ASSERT_EQ(turnOvers.size(), 1u);
    EXPECT_EQ(turnOvers[0].first, value);
    std::vector<int> sorted = arrived;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NE(arrived, sorted) << "the rays reached the pieces in a drawn order";
    int k = 1;
    for (const int index : sorted) {
        ASSERT_TRUE(fired.contains(index)) << "cell " << index;
        EXPECT_NEAR(fired[index] - turnOvers[0].second, 0.1f * static_cast<float>(k), kFrame * 1.5f)
            << "cell " << index << " fires " << k << "th";
        ++k;
    }
}

TEST_F(ItemMulticolorTest, TwoRainbowsSetOffByOneMoveTurnOnlyTheirOwnPiecesAndFreeTouchOnce) {
    Build(kColours, 3, kTargets);
    lm->limitStep = 20;
    auto* first = Put<ItemMulticolor>(1, 3, 1105);
    auto* second = Put<ItemMulticolor>(5, 3, 1105);
    auto* line = Put<game::ItemStriped>(3, 3, 1102);
    ASSERT_TRUE(first && second && line);
    const std::map<int, int> valueOf{{first->GetInstanceID(), first->Color()},
                                     {second->GetInstanceID(), second->Color()}};
    ASSERT_NE(first->Color(), second->Color());
    ASSERT_TRUE(line->DoClick());
    std::map<int, engine::Ref<ItemTurning>> markers;  // piece instance -> its marker
    std::map<int, int> owner;                         // piece instance -> rainbow value
    std::map<int, int> colourOf;                      // rainbow value -> colour of its pieces
    std::map<int, float> firedAt;                     // piece instance -> when it went
    int freed = 0;
    bool wasBlocked = false;
    for (int f = 0; f < 60 * 8; ++f) {
        Frames(1);
        for (ItemMulticolor* rainbow : {first, second}) {
            if (!rainbow->gameObject()->activeSelf()) continue;
            for (const auto& ref : rainbow->turnedItems) {
                ItemTurning* m = ref.Get();
                if (!m || !m->bindItem.Get()) continue;
                const int piece = m->bindItem->GetInstanceID();
                if (owner.contains(piece)) continue;
                const int value = valueOf.at(rainbow->GetInstanceID());
                owner[piece] = value;
                markers[piece] = m;
                if (!colourOf.contains(value)) colourOf[value] = m->bindItem->Color();
                EXPECT_EQ(m->bindItem->Color(), colourOf[value]) << "a rainbow turns one colour";
            }
        }
        for (const auto& [piece, ref] : markers) {
            if (ItemTurning* m = ref.Get(); m && m->multiBombId != 0) {
                EXPECT_EQ(m->multiBombId, owner[piece]) << "each marker carries its own rainbow's value";
            }
            if (!firedAt.contains(piece) && (!ref.Get() || !ref->bindItem.Get() || ref->bindItem->destroying))
                firedAt[piece] = engine::Time::time();
        }
        if (wasBlocked && !lm->BlockTouch()) ++freed;
        wasBlocked = lm->BlockTouch();
        if (!lm->multiChoosedColor.empty()) {
            EXPECT_TRUE(lm->BlockTouch()) << "held while a rainbow turns";
        }
    }
    ASSERT_EQ(colourOf.size(), 2u) << "both rainbows turned pieces";
    EXPECT_NE(colourOf.begin()->second, std::next(colourOf.begin())->second) << "two different colours";
    ASSERT_EQ(turnOvers.size(), 2u);
    std::map<int, float> eventAt;
    for (const auto& [value, at] : turnOvers) eventAt[value] = at;
    for (const auto& [piece, at] : firedAt)
        EXPECT_GE(at + 1e-4f, eventAt[owner[piece]]) << "a piece fires only after its own rainbow's event";
    EXPECT_EQ(freed, 1) << "touch came back once";
    EXPECT_FALSE(lm->BlockTouch());
    EXPECT_EQ(lm->touchHolds, 0);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_FALSE(second->gameObject()->activeSelf());
}

TEST_F(ItemMulticolorTest, ARayTakesItsColoursHueOnEveryTrailAndItsSaturationOnTheFirst) {
    Build(kColours, 3, kTargets);
    engine::GameObject* go = game::ObjectPooler::Ins()->GetPooledObject("caiqiu_shexian");
    ASSERT_NE(go, nullptr);
    auto* ray = go->GetComponent<game::RainbowRay>();
    ASSERT_NE(ray, nullptr);
    ASSERT_GE(ray->trails.size(), 2u);
    ray->SetTarget(Pos(At(0, 0)), At(3, 0), 1);
    for (std::size_t i = 0; i < ray->trails.size(); ++i) {
        const engine::Material* m = ray->trails[i]->material();
        EXPECT_EQ(m->GetFloat("_Hue"), -92.0f) << "trail " << i;
        EXPECT_EQ(m->GetFloat("_AutoChangeColor"), 0.0f) << "trail " << i;
        EXPECT_EQ(m->GetFloat("_Saturation"), i == 0 ? 10.0f : 0.0f) << "trail " << i;
    }
    // 3 units at 10 a second, then 0.2 s before a linear fade of 0.5 s.
    Seconds(0.3f + 0.2f + 0.25f);
    EXPECT_NEAR(ray->trails[0]->colorGradient.alphaKeys[0].alpha, 0.5f, 0.05f);
    EXPECT_TRUE(go->activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(go->activeSelf()) << "faded out, back in its pool";

    go = game::ObjectPooler::Ins()->GetPooledObject("caiqiu_shexian");
    ray = go->GetComponent<game::RainbowRay>();
    ray->SetTarget(Pos(At(0, 0)), At(3, 0), -1);
    EXPECT_EQ(ray->trails[1]->material()->GetFloat("_AutoChangeColor"), 1.0f) << "a ray of changing colour";
    EXPECT_EQ(ray->trails[0]->colorGradient.alphaKeys[0].alpha, 1.0f) << "the gradient it was made with";
    Seconds(0.2f);
    ItemAt(3, 0)->destroying = true;
    Frames(1);
    EXPECT_FALSE(ray->turning) << "its piece went first: it flies back";
    Seconds(0.35f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_NEAR(ray->transform()->position().x, Pos(At(0, 0)).x, 1e-3f);
    ItemAt(3, 0)->destroying = false;
}

// The rainbow handles every pair it is swapped into: back again without a
// move for an empty cell or a collectible; the partner's colour for a colour
// piece; the partner's kind for a special; the whole board with a rainbow.
TEST_F(ItemMulticolorTest, EachPartnerOfASwapGetsItsOwnPair) {
    struct Case {
        const char* what;
        int partner;  // 0: an empty cell, else the element put beside the rainbow
        int moves;
        bool fires;
    };
    const Case cases[] = {
        {"an empty cell", 0, 0, false}, {"a collectible", 1201, 0, false},  {"a colour piece", 1006, 1, true},
        {"a line bomb", 1102, 1, true}, {"another rainbow", 1105, 1, true},
    };
    Build(kColours, 3, kTargets);
    lm->limitStep = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int f = 0; f < 900 && !Settled(); ++f) Frames(1);
        ASSERT_TRUE(Settled());
        auto* rainbow = Put<ItemMulticolor>(3, 3, 1105);
        ASSERT_NE(rainbow, nullptr);
        Square* beside = At(4, 3);
        if (c.partner == 0) {
            game::Item* old = ItemAt(4, 3);
            beside->ClearItemQuietly();
            old->square = nullptr;
            game::ObjectPooler::Ins()->PutBack(old->gameObject());
        } else {
            ASSERT_NE(Put<game::Item>(4, 3, c.partner), nullptr);
        }
        const int moves = lm->curUseSteps;
        std::map<int, bool> hit;  // cell index -> its piece went
        std::map<int, bool> turnedInto;
        rainbow->dragThis = true;
        rainbow->SwitchCor(beside);
        for (int f = 0; f < 60 * 6; ++f) {
            Frames(1);
            for (Square* sq : field->nonEmtpySquares) {
                const game::Item* item = dynamic_cast<game::Item*>(sq->Item());
                if (!item || item->destroying) hit[sq->index] = true;
                if (item && item->gameObject()->GetComponent<ItemTurning>()) turnedInto[item->elementIntId] = true;
            }
        }
        EXPECT_EQ(lm->curUseSteps, moves + c.moves);
        EXPECT_EQ(!rainbow->gameObject()->activeSelf(), c.fires);
        EXPECT_FALSE(lm->BlockTouch());
        EXPECT_EQ(lm->touchHolds, 0);
        if (!c.fires) {
            EXPECT_EQ(rainbow->square, At(3, 3)) << "back on its own cell";
            EXPECT_EQ(At(3, 3)->Item(), rainbow);
            EXPECT_NEAR(glm::length(Pos(rainbow) - Pos(At(3, 3))), 0.0f, 1e-4f);
            engine::GameObject* go = rainbow->gameObject();
            At(3, 3)->ClearItemQuietly();
            rainbow->square = nullptr;
            game::ObjectPooler::Ins()->PutBack(go);
            At(3, 3)->CheckItemIsNull(false);
            continue;
        }
        if (c.partner == 1006) {
            EXPECT_TRUE(turnedInto[1006]) << "pieces of the partner's colour";
        }
        if (c.partner == 1102) {
            EXPECT_TRUE(turnedInto[1102] || turnedInto[1103]) << "pieces turned into line bombs";
            EXPECT_FALSE(turnedInto[1006]) << "none left a colour piece";
        }
        if (c.partner == 1105) {
            EXPECT_TRUE(turnedInto.empty()) << "a rainbow pair turns nothing";
            EXPECT_EQ(hit.size(), field->nonEmtpySquares.size()) << "every cell of the board was cleared";
        }
    }
}

}  // namespace
