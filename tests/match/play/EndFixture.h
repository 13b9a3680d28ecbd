#pragma once

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "match/board/Square.h"
#include "match/pieces/BombItem.h"
#include "match/play/LevelManager.h"
#include "tests/match/play/MatchScene.h"

namespace test {

/// A shipped content level playing on the test's match scene, with the
/// win-animation and target-icon templates, and helpers for the end of it.
class EndSceneTest : public MatchSceneTest {
protected:
    void SetUp() override {
        MatchSceneTest::SetUp();
        Prefab("UI/UIWinAnim", R"({"name": "UIWinAnim"})");
    }

    /// Level `id` loaded and shown: the state is Playing.
    void Play(int id) {
        ASSERT_TRUE(Load(id));
        Show();
        ASSERT_EQ(lm->GameStatus(), game::GameState::Playing);
        events.clear();
    }
    void MeetAllTargets() {
        for (auto& [id, left] : *lm->levelTargets) left = 0;
    }
    /// Events since the last call whose key is one of `keys`, as "Key[payload]".
    std::vector<std::string> Heard(const std::vector<std::string>& keys) {
        std::vector<std::string> out;
        for (const std::string& e : events)
            for (const std::string& k : keys)
                if (e.rfind(k + "[", 0) == 0) out.push_back(e);
        events.clear();
        return out;
    }
    /// Takes a piece the test made off its cell and out of the scene.
    static void RemovePiece(game::BoardItem* piece) {
        if (piece->square && piece->square->Item() == piece) piece->square->ClearItemQuietly();
        engine::DestroyImmediate(piece->gameObject());
    }
    /// Replaces the piece of cell (col, row) by a special of element `elemId`.
    game::BombItem* PutBomb(int col, int row, int elemId, int worth = 2) {
        game::Square* sq = lm->GetSquare(col, row);
        if (game::BoardItem* old = sq->Item()) RemovePiece(old);
        engine::GameObject* go = engine::GameObject::Create("bomb");
        go->transform()->SetPosition(sq->transform()->position());
        auto* bomb = go->AddComponent<game::BombItem>();
        bomb->elementIntId = elemId;
        bomb->elementId = static_cast<game::ElementID>(elemId);
        bomb->isBomb = true;
        bomb->worthValue = worth;
        bomb->square = sq;
        sq->SetItem(bomb);
        return bomb;
    }
    /// A target cell with its animator for element `elemId`, at `position`.
    void TargetCell(int elemId, glm::vec3 position) {
        engine::GameObject* go = engine::GameObject::Create("target" + std::to_string(elemId));
        go->transform()->SetPosition(position);
        lm->targetCells[elemId] = go->transform();
        lm->targetAnims[elemId] = go->AddComponent<engine::Animator>();
    }
};

}  // namespace test
