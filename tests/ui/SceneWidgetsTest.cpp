/*
 * Checks three scene widgets: the size a fitted layout reports, a chat list that asks for older
 * messages, and a particle system drawn as UI quads. Each fixture builds its objects in a fixed
 * order, since the widgets read their surroundings when they are activated or on their first
 * frame. The tests then call the widget directly or step frames, and compare sizes, message counts
 * or mesh vertices with values worked out from the setup.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/MessageCenter.h"
#include "engine/Canvas.h"
#include "engine/ContentSizeFitter.h"
#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/Material.h"
#include "engine/PointerEventData.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/Shader.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/lua/ValueJson.h"
#include "tests/ui/UiFixture.h"
#include "ui/ChatScrollView.h"
#include "ui/FitterSize.h"
#include "ui/UIParticleSystem.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

using FitMode = engine::ContentSizeFitter::FitMode;

class FitterSizeTest : public test::UiLuaTest {
protected:
    GameObject* list = nullptr;

    // A column of rows 40 and 60 high with 10 between, 120 and 180 wide at least.
    void Make(FitMode horizontal, FitMode vertical, bool withFitter = true) {
        // The list stays inactive until the layout group, the fitter and the rows are in place, so
        // its components wake up with the whole column present.
        list = GameObject::Create("List");
        list->SetActive(false);
        list->AddComponent<engine::VerticalLayoutGroup>()->spacing = 10.0f;
        if (withFitter) {
            auto* fitter = list->AddComponent<engine::ContentSizeFitter>();
            fitter->horizontalFit = horizontal;
            fitter->verticalFit = vertical;
        }
        list->AddComponent<game::FitterSize>();
        for (const auto& [w, h] : {std::pair{120.0f, 40.0f}, std::pair{180.0f, 60.0f}}) {
            GameObject* row = GameObject::Create("Row");
            row->transform()->SetParent(list->transform());
            auto* e = row->AddComponent<engine::LayoutElement>();
            e->minWidth = w;
            // Minimum and preferred sizes differ on both axes, so a result shows which was used.
            // Widths take the larger row: 180 minimum, 280 preferred. Heights add up with the
            // spacing: 20 + 30 + 10 = 60 minimum, 40 + 60 + 10 = 110 preferred.
            e->preferredWidth = w + 100.0f;
            e->minHeight = h / 2;
            e->preferredHeight = h;
        }
        list->SetActive(true);
    }
};

TEST_F(FitterSizeTest, EachAxisGivesTheSizeItsFitModeFitsTo) {
    const struct {
        FitMode horizontal, vertical;
        glm::vec2 size;
    } cases[] = {
        {FitMode::MinSize, FitMode::PreferredSize, {180.0f, 110.0f}},
        {FitMode::PreferredSize, FitMode::MinSize, {280.0f, 60.0f}},
        {FitMode::Unconstrained, FitMode::Unconstrained, {280.0f, 110.0f}},
    };
    for (const auto& c : cases) {
        Make(c.horizontal, c.vertical);
        // The rebuild counter is shared by all layouts and runs on across cases, so the check
        // compares it with its value just before the call.
        const int before = engine::LayoutRebuilder::rebuilds;
        const glm::vec2 size = list->GetComponent<game::FitterSize>()->GetContentSizeFitterPreferredSize();
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(engine::LayoutRebuilder::rebuilds, before + 1) << "the layout is rebuilt first";
        // Destroyed at once rather than at the end of a frame, because the loop runs no frames and
        // the next case builds a new list.
        engine::DestroyImmediate(list);
    }
    Make(FitMode::MinSize, FitMode::MinSize, false);
    EXPECT_EQ(list->GetComponent<game::FitterSize>()->GetContentSizeFitterPreferredSize(), glm::vec2(280.0f, 110.0f))
        << "without a fitter: the preferred size";
}

TEST_F(FitterSizeTest, ScriptsReadTheSize) {
    Make(FitMode::MinSize, FitMode::PreferredSize);
    SetGlobal("list", list);
    Run(R"(
        local size = list:GetComponent("FitterSize"):GetContentSizeFitterPreferredSize()
        assert(size.x == 180 and size.y == 110, tostring(size.x) .. "," .. tostring(size.y))
    )");
}

class ChatScrollViewTest : public test::UiLuaTest {
protected:
    game::ChatScrollView* chat = nullptr;
    RectTransform* content = nullptr;
    int asked = 0;

    void SetUp() override {
        UiLuaTest::SetUp();
        // The observer sees every dispatched message, so it filters by key. It counts the requests
        // and checks that each one carries no payload.
        game::MessageCenter::SetDispatchObserver(
            [this](const std::string& key, const engine::lua::ValueArray& payload) {
                if (key == "LoadMoreChatMsg") {
                    ++asked;
                    EXPECT_TRUE(!payload || payload->empty());
                }
            });
        GameObject* view = GameObject::Create("Chat");
        RectTransform::Of(view)->sizeDelta = {600.0f, 1000.0f};
        GameObject* c = GameObject::Create("Content");
        c->transform()->SetParent(view->transform());
        content = RectTransform::Of(c);
        content->sizeDelta = {600.0f, 5000.0f};
        // Pivoted at its bottom, the content has to move down, to a negative y, to bring its top
        // into view.
        content->pivot = {0.5f, 0.0f};
        chat = view->AddComponent<game::ChatScrollView>();
        chat->content = content;
        chat->horizontal = false;
        // Unrestricted, so the content moves by the full drag distance and the positions in the
        // test are plain sums.
        chat->movementType = engine::ScrollRect::MovementType::Unrestricted;
        // The starting position is taken by the first frame, after the content has been assigned.
        Frames(1);
    }
    void TearDown() override {
        // The observer captures this fixture while the message centre outlives it, so it has to be
        // removed before the fixture goes away.
        game::MessageCenter::SetDispatchObserver(nullptr);
        UiLuaTest::TearDown();
    }
    // Plays a whole drag, begin to end, with a single vertical step of dy.
    void Drag(float dy) {
        engine::PointerEventData data;
        data.delta = {0.0f, dy};
        chat->OnBeginDrag(data);
        chat->OnDrag(data);
        chat->OnEndDrag(data);
    }
};

TEST_F(ChatScrollViewTest, DraggingNearTheTopAsksForOlderMessages) {
    EXPECT_FLOAT_EQ(chat->initPosY, 1000.0f);
    // The threshold is 1000 - 5000 + 800 = -3200. At -2500 the content has not reached it, but the
    // lowest point is recorded all the same.
    Drag(-2500.0f);
    EXPECT_EQ(asked, 0);
    EXPECT_FLOAT_EQ(chat->lastHeight, -2500.0f);
    Drag(-800.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, -3300.0f) << "beyond the threshold of 1000 - 5000 + 800";
    EXPECT_EQ(asked, 1);
    Drag(200.0f);
    EXPECT_EQ(asked, 1) << "a drag that raises the content asks nothing";
    // The content is now at -3100, yet the recorded lowest point does not move back up with it.
    EXPECT_FLOAT_EQ(chat->lastHeight, -3300.0f);
    Drag(-150.0f);
    EXPECT_EQ(asked, 1) << "at -3250 still above the lowest point reached";
    // From -3250 to -3350 is a new lowest point beyond the threshold, so it asks again.
    Drag(-100.0f);
    EXPECT_EQ(asked, 2);

    content->pivot.y = 1.0f;
    Drag(-500.0f);
    EXPECT_EQ(asked, 2) << "a content pivoted at its top never asks";
}

class UIParticleSystemTest : public test::UiLuaTest {
protected:
    // Created with the fixture, so the shader can be found by name before Make adds the component
    // that needs it.
    std::unique_ptr<engine::Shader> hidden = std::make_unique<engine::Shader>("UI/Particles/Hidden");
    std::unique_ptr<engine::Texture2D> sheetTexture = std::make_unique<engine::Texture2D>(4, 4);
    std::unique_ptr<engine::Material> shared = std::make_unique<engine::Material>();
    GameObject* canvas = nullptr;
    GameObject* go = nullptr;
    engine::ParticleSystem* ps = nullptr;
    engine::ParticleSystemRenderer* renderer = nullptr;
    game::UIParticleSystem* ui = nullptr;

    void Make(bool sheet) {
        canvas = NewCanvas();
        go = GameObject::Create("Fx");
        // Inactive during setup, so the component finds its canvas, particle system and renderer
        // with a material already there when it is activated.
        go->SetActive(false);
        go->transform()->SetParent(canvas->transform());
        ps = go->AddComponent<engine::ParticleSystem>();
        ps->maxParticles = 8;
        ps->textureSheetAnimation.enabled = sheet;
        ps->textureSheetAnimation.numTilesX = 2;
        ps->textureSheetAnimation.numTilesY = 2;
        renderer = go->AddComponent<engine::ParticleSystemRenderer>();
        shared->SetTexture("_MainTex", sheetTexture.get());
        renderer->sharedMaterial = shared.get();
        ui = go->AddComponent<game::UIParticleSystem>();
        go->SetActive(true);
    }
    static engine::Particle At(glm::vec3 position, float size, float remaining, float rotation = 0.0f) {
        engine::Particle p;
        p.position = position;
        p.startSize = size;
        p.startColor = {1.0f, 0.0f, 0.0f, 0.5f};
        // With a lifetime of 1, the age as a fraction is simply 1 minus the remaining time.
        p.startLifetime = 1.0f;
        p.remainingLifetime = remaining;
        p.rotation = rotation;
        return p;
    }
};

TEST_F(UIParticleSystemTest, TakesTheParticleTextureAndHidesTheSystemsOwnDrawing) {
    Make(false);
    EXPECT_EQ(ui->particleTexture.Get(), sheetTexture.get());
    EXPECT_EQ(ui->mainTexture(), sheetTexture.get());
    ASSERT_NE(renderer->sharedMaterial.Get(), nullptr);
    // The renderer gets another material with the hidden shader. The shared one is not altered for
    // this, as other renderers could be using it.
    EXPECT_NE(renderer->sharedMaterial.Get(), shared.get());
    EXPECT_EQ(renderer->sharedMaterial->shader(), hidden.get());
    EXPECT_EQ(ps->scalingMode, engine::ParticleSystemScalingMode::Hierarchy);
}

TEST_F(UIParticleSystemTest, EveryLiveParticleBecomesAQuad) {
    Make(false);
    ps->SetParticles({At({10.0f, 20.0f, 0.0f}, 4.0f, 0.5f), At({0.0f, 0.0f, 0.0f}, 2.0f, 0.5f, 90.0f)});
    const engine::UIMesh mesh = ui->BuildMesh();
    ASSERT_EQ(mesh.size(), 12u) << "two triangles a particle";
    // A particle at (10, 20) of size 4 reaches 2 to each side. The corners run clockwise from the
    // lower left, and the order array splits them into two triangles that share the diagonal from
    // 0 to 2.
    const glm::vec2 corners[4] = {{8.0f, 18.0f}, {8.0f, 22.0f}, {12.0f, 22.0f}, {12.0f, 18.0f}};
    const glm::vec2 uvs[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(glm::vec2(mesh[i].position), corners[order[i]]);
        EXPECT_EQ(mesh[i].uv0, uvs[order[i]]);
        EXPECT_EQ(mesh[i].color, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
    }
    // Turned by -90 degrees: the lower-left corner goes to the upper left.
    EXPECT_NEAR(mesh[6].position.x, -1.0f, 1e-5f);
    EXPECT_NEAR(mesh[6].position.y, 1.0f, 1e-5f);

    // The particles are still set here, so the empty mesh comes from the inactive object alone.
    go->SetActive(false);
    EXPECT_TRUE(ui->BuildMesh().empty()) << "nothing while inactive";
}

TEST_F(UIParticleSystemTest, SheetFramesFollowEachParticlesAge) {
    Make(true);
    using Type = engine::ParticleSystemAnimationType;
    // On the 2 x 2 sheet, frame f sits in column f % 2 and row f / 2, each cell 0.5 wide and high,
    // with row 0 at v = 0. An age of 0.25 over four frames gives frame 1, and 0.75 gives frame 3.
    // In single-row mode the age runs over the two columns of the given row: 0.25 * 2 = 0.5, so
    // column 0.
    const struct {
        Type type;
        int row;
        int cycles;
        float remaining;
        glm::vec4 uv;  // xMin, yMin, xMax, yMax
    } cases[] = {
        {Type::WholeSheet, 0, 1, 0.75f, {0.5f, 0.0f, 1.0f, 0.5f}},  // a quarter through: frame 1
        {Type::WholeSheet, 0, 1, 0.25f, {0.5f, 0.5f, 1.0f, 1.0f}},  // frame 3: column 1 of row 1
        {Type::WholeSheet, 0, 2, 0.25f, {0.0f, 0.5f, 0.5f, 1.0f}},  // two cycles: 1.5 repeats to 0.5, frame 2
        {Type::SingleRow, 1, 1, 0.75f, {0.0f, 0.5f, 0.5f, 1.0f}},   // row 1, column 0: frame 2
    };
    for (const auto& c : cases) {
        // Packs the type, cycles and row into one number, so a failure message tells which case it
        // came from.
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.cycles * 10 + c.row);
        ps->textureSheetAnimation.animation = c.type;
        ps->textureSheetAnimation.rowIndex = c.row;
        ps->textureSheetAnimation.cycleCount = c.cycles;
        ps->SetParticles({At({0.0f, 0.0f, 0.0f}, 1.0f, c.remaining)});
        const engine::UIMesh mesh = ui->BuildMesh();
        ASSERT_EQ(mesh.size(), 6u);
        // Vertex 0 is the lower-left corner and vertex 2 the upper-right one, so these two give
        // the whole uv rectangle.
        EXPECT_EQ(mesh[0].uv0, glm::vec2(c.uv.x, c.uv.y));
        EXPECT_EQ(mesh[2].uv0, glm::vec2(c.uv.z, c.uv.w));
    }
}

TEST_F(UIParticleSystemTest, PositionsComeIntoTheComponentsSpace) {
    Make(false);
    go->transform()->SetPosition({100.0f, 50.0f, 0.0f});
    ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->SetParticles({At({110.0f, 70.0f, 0.0f}, 2.0f, 0.5f)});
    engine::UIMesh mesh = ui->BuildMesh();
    // The world position less the object's own is (10, 20), and half the size of 2 takes the
    // corner to (9, 19).
    EXPECT_EQ(glm::vec2(mesh[0].position), glm::vec2(9.0f, 19.0f));

    ps->simulationSpace = engine::ParticleSystemSimulationSpace::Local;
    // Set after Make, because activation leaves the mode on Hierarchy.
    ps->scalingMode = engine::ParticleSystemScalingMode::Shape;
    canvas->GetComponent<engine::Canvas>()->scaleFactor = 2.0f;
    ps->SetParticles({At({10.0f, 20.0f, 0.0f}, 2.0f, 0.5f)});
    mesh = ui->BuildMesh();
    // The position (10, 20) is halved to (5, 10), but the size is not: the corner is still a full
    // unit away, at (4, 9).
    EXPECT_EQ(glm::vec2(mesh[0].position), glm::vec2(4.0f, 9.0f)) << "divided by the canvas scale";
}

TEST_F(UIParticleSystemTest, ParticlesRunOnWhileGameTimeIsPaused) {
    Make(false);
    ps->SetParticles({At({0.0f, 0.0f, 0.0f}, 1.0f, 0.25f), At({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f)});
    // At scale 0 game time stands still, so any ageing below must come from unscaled time.
    engine::Time::SetTimeScale(0.0f);
    const int dirtied = ui->verticesDirtied;
    Frames(3, 0.1f);
    // The time scale is global, so it is put back or later tests would run paused.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(ps->particleCount(), 1) << "the first one's life ran out in unscaled time";
    engine::Particle left;
    ps->GetParticles(&left, 1);
    // Three frames of 0.1 s leave 1 - 0.3 = 0.7; ageing twice a frame would leave 0.4.
    EXPECT_NEAR(left.remainingLifetime, 0.7f, 1e-5f) << "aged once a frame, not twice";
    // The vertices are marked dirty once a frame, so the drawn quads keep up with the particles
    // during the pause.
    EXPECT_EQ(ui->verticesDirtied, dirtied + 3);
}

}  // namespace
