/*
 * Checks the level helpers: weighted picks, shuffling, parsing of the fly priority text, angles,
 * curve points, small conversions and the mapping of board positions to the canvas. Random helpers
 * take the generator by reference and advance it, so the tests predict a result from a copy or
 * from a second generator with the same seed. The position tests need engine objects and have
 * their own fixture; the others work on plain values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/Log.h"
#include "match/level/GenRandomItem.h"
#include "match/level/RuleData.h"
#include "match/level/Utils.h"

using game::FlyData;
using game::SeededRandom;
using game::Utils;

namespace {

// An entry whose activity can be switched off.
struct Entry : game::IRandomable {
    Entry(int w, bool a) : weight(w), active(a) {}
    int weight;
    bool active;
    int GetWeight() const override { return weight; }
    bool IsActive() const override { return active; }
    void OnDestroy() override {}
};

// The draw the pick will make: r = Next(1, total + 1) on a copy of the generator.
int NextDraw(const SeededRandom& random, int total) {
    // Copying leaves the caller's generator where it was. The upper bound is exclusive, so a total
    // of 7 gives draws from 1 to 7.
    SeededRandom probe = random;
    return probe.Next(1, total + 1);
}

TEST(UtilsTest, WeightedPickSkipsInactiveAndZeroWeights) {
    // The active weights add up to 2 + 0 + 5 = 7; the inactive 3 is not counted. Draws 1 and 2
    // fall to the second entry and 3 to 7 to the last.
    std::vector<Entry> entries = {{3, false}, {2, true}, {0, true}, {5, true}};
    SeededRandom random(11);
    int seen[4] = {};
    for (int i = 0; i < 300; ++i) {
        // Has to come before the pick, which advances `random`.
        int r = NextDraw(random, 7);
        Entry* picked = Utils::GetRandomIndex(entries, random, 0);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked, r <= 2 ? &entries[1] : &entries[3]) << "r = " << r;
        // The pick returns a pointer into the vector, so subtracting its start gives the index.
        ++seen[picked - entries.data()];
    }
    EXPECT_EQ(seen[0] + seen[2], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[3], seen[1]);
}

TEST(UtilsTest, WeightedPickEdgeCases) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int count;
        int expected;  // index of the entry, -1 for none
    };
    // A single entry is returned without looking at its weight or activity. With -3 and 5 the
    // total is 2, and a draw of 1 or 2 passes the first entry and lands on the second. A total of
    // -3, like a total of zero, picks nothing.
    const Case cases[] = {
        {"empty list", {}, 0, -1},
        {"single inactive zero-weight entry", {{0, false}}, 0, 0},
        {"all weights zero", {{0, true}, {0, true}}, 0, -1},
        {"all inactive", {{4, false}, {6, false}}, 0, -1},
        {"negative weight pushes the draw on", {{-3, true}, {5, true}}, 0, 1},
        {"weights summing below zero", {{-4, true}, {1, true}}, 0, -1},
        {"count above the total runs past the end", {{1, true}, {1, true}}, 1000000, -1},
    };
    for (const Case& c : cases) {
        // The expected pointer has to point into the same vector that is passed in, so the case's
        // const list is copied once and used for both.
        std::vector<Entry> entries = c.entries;
        SeededRandom random(3);
        Entry* picked = Utils::GetRandomIndex(entries, random, c.count);
        Entry* expected = c.expected < 0 ? nullptr : &entries[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(picked, expected) << c.name;
    }
}

TEST(UtilsTest, WeightedPickOverSharedRulesByPointer) {
    game::RuleData off;
    off.weight = 50;
    off.active = false;
    game::RuleData on;
    on.weight = 1;
    // Covers pointer lists: the null element is passed over, and the switched-off rule's weight of
    // 50 does not count, so the rule of weight 1 wins all 20 draws.
    std::vector<game::RuleData*> rules = {&off, nullptr, &on};
    SeededRandom random(8);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Utils::GetRandomIndex(rules, random, 0), &on);

    const std::vector<game::GenRandomItem> items = {{0, 1001}, {4, 1002}};
    // A const list gives a const pointer. The item of weight 0 cannot be drawn, which leaves 1002
    // whatever the seed.
    const game::GenRandomItem* item = Utils::GetRandomIndex(items, random, 4);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->elemId, 1002);
}

TEST(UtilsTest, FlyPriorityText) {
    struct Case {
        const char* text;
        std::vector<std::vector<std::pair<int, int>>> groups;
        std::size_t errorLines;
    };
    // Each bracket holds pairs of cell id and element id. A group with an odd count, no pairs or a
    // non-number is dropped whole and logs one line, while the groups around it are kept:
    // "[1,x],[2,1002]" still gives the second group.
    const Case cases[] = {
        {"", {}, 0},
        {"[12,1001,13,1002],[5,2131]", {{{12, 1001}, {13, 1002}}, {{5, 2131}}}, 0},
        {"[ 3 , 1001 ]", {{{3, 1001}}}, 0},
        {"[-1,2121]", {{{-1, 2121}}}, 0},
        {"[1,1001,2]", {}, 1},
        {"[1,1001],[]", {{{1, 1001}}}, 1},
        {"[1,x],[2,1002]", {{{2, 1002}}}, 1},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the line counts do not add up across the table.
        engine::LogCapture log;
        std::vector<std::vector<FlyData>> groups = {{FlyData(9, 9)}};  // emptied first
        Utils::FlyStrToData(c.text, groups);
        std::vector<std::vector<std::pair<int, int>>> got;
        for (const auto& group : groups) {
            got.emplace_back();
            for (const FlyData& d : group) got.back().emplace_back(d.cellId, d.elemId);
        }
        EXPECT_EQ(got, c.groups) << c.text;
        // The format message is an ordinary log line, not an error, so that type is counted.
        EXPECT_EQ(log.Count(engine::LogType::Log), c.errorLines) << c.text;
        EXPECT_EQ(log.Contains("飞机优先级格式错误"), c.errorLines > 0) << c.text;
    }
}

TEST(UtilsTest, AnglesAreClockwiseWholeDegrees) {
    struct Case {
        glm::vec2 dst;
        float expected;
    };
    // Up (0, 2) is -90 and down is 90. Fractions are cut off, not rounded: (2, 1) lies at about
    // 26.57 degrees and gives -26. Straight left is 180, not -180, and a zero vector gives 0.
    const Case cases[] = {
        {{1, 1}, -45}, {{-1, 0}, 180},  {{0, 2}, -90},   {{0, -2}, 90}, {{3, 0}, 0},
        {{1, -1}, 45}, {{-1, -1}, 135}, {{-1, 1}, -135}, {{2, 1}, -26}, {{0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Utils::GetAngle(c.dst, {0, 0}), c.expected) << c.dst.x << "," << c.dst.y;
}

bool Near(glm::vec3 a, glm::vec3 b) {
    // Compares each component on its own, with an absolute tolerance of 1e-5.
    return glm::all(glm::epsilonEqual(a, b, 1e-5f));
}

TEST(UtilsTest, BezierPathsAndJoins) {
    glm::vec3 s(0, 0, 0), c(2, 4, 0), t(4, 0, 2);
    // Two segments give three points, at 0, 0.5 and 1. The middle one is 0.25 s + 0.5 c + 0.25 t =
    // (2, 2, 0.5). Zero segments give no points at all.
    auto path = Utils::GetBezierPath(s, c, t, 2);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_TRUE(Near(path[0], s));
    EXPECT_TRUE(Near(path[1], 0.25f * s + 0.5f * c + 0.25f * t));
    EXPECT_TRUE(Near(path[2], t));
    EXPECT_TRUE(Utils::GetBezierPath(s, c, t, 0).empty());

    // The two implicit control points differ: (target.x, start.y) for paths,
    // (start.x, target.y) for single points.
    auto implicitPath = Utils::GetBezierPath(s, t, std::vector<float>{0.5f});
    // In both forms the control point's z is halfway between start and target, here 1. At 0.5 the
    // path form passes through (3, 0, 1) and the single-point form through (1, 0, 1), so the two
    // cannot replace each other.
    EXPECT_TRUE(Near(implicitPath[0], Utils::GetPointInBezier(s, {4, 0, 1}, t, 0.5f)));
    EXPECT_TRUE(Near(Utils::GetPointInBezier(s, t, 0.5f), Utils::GetPointInBezier(s, {0, 0, 1}, t, 0.5f)));

    glm::vec3 p(1, 0, 0), q(2, 0, 0), r(3, 0, 0);
    // The point where the two paths meet is kept once, so something moving along the joined path
    // does not stop on a repeated point.
    EXPECT_EQ(Utils::ConcatArray({p, q}, {q, r}), (std::vector<glm::vec3>{p, q, r}));
    EXPECT_EQ(Utils::ConcatArray({p, q}, {q}), (std::vector<glm::vec3>{p, q}));
}

TEST(UtilsTest, SmallConversions) {
    EXPECT_EQ(Utils::ItemTypeToElementId(7), 1101);
    EXPECT_EQ(Utils::ItemTypeToElementId(8), 1103);
    EXPECT_EQ(Utils::ItemTypeToElementId(9), 1104);
    EXPECT_EQ(Utils::ItemTypeToElementId(10), 1105);
    // A type outside 7 to 10 gives the same element as type 7.
    EXPECT_EQ(Utils::ItemTypeToElementId(3), 1101);

    // The arguments are distance, acceleration and speed. With no acceleration the time is 10 / 2
    // = 5, and with neither one the result is 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(Utils::GetTimeByDis(10, 0, 2), 5);
    EXPECT_FLOAT_EQ(Utils::GetTimeByDis(8, 4, 0), 2);  // 8 = ½·4·t²
    EXPECT_FLOAT_EQ(Utils::GetTimeByDis(8, 0, 0), 0);

    EXPECT_EQ(Utils::ReplaceFirst("a-b-c", "-", "+"), "a+b-c");
    // An empty search text matches nothing here and leaves the string unchanged.
    EXPECT_EQ(Utils::ReplaceFirst("abc", "", "x"), "abc");
    EXPECT_EQ(Utils::ReplaceFirst("abc", "z", "x"), "abc");

    EXPECT_EQ(Utils::GetSafe({"a", "b"}, 1), "b");
    // An index past the end gives an empty string instead of reading outside the list.
    EXPECT_EQ(Utils::GetSafe({"a", "b"}, 2), "");
    EXPECT_EQ(Utils::List2String(std::vector<int>{1, 2, 3}), "[1,2,3]");

    std::vector<glm::ivec2> directions;
    Utils::TraversalDirection([&](glm::ivec2 d) { directions.push_back(d); });
    // The order is part of the contract, and it is not the order of GetDirecByIndex, which starts
    // at (0, -1). Indices of one must not be used with the other.
    EXPECT_EQ(directions, (std::vector<glm::ivec2>{{0, 1}, {0, -1}, {-1, 0}, {1, 0}}));
    EXPECT_EQ(Utils::GetDirecByIndex(0), glm::ivec2(0, -1));
    EXPECT_EQ(Utils::GetDirecByIndex(1), glm::ivec2(1, 0));
    EXPECT_EQ(Utils::GetDirecByIndex(2), glm::ivec2(0, 1));
    // An index outside the range still gives a direction, (-1, 0).
    EXPECT_EQ(Utils::GetDirecByIndex(-5), glm::ivec2(-1, 0));
}

}  // namespace

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

TEST(UtilsTest, SortRandomMovesEveryElementWithTheLevelsGenerator) {
    SeededRandom random(11);
    SeededRandom replay(11);
    const std::vector<int> source{1, 2, 3, 4, 5};
    const std::vector<int> shuffled = Utils::SortRandom(source, random);
    // The same swaps, drawn from a generator in the same state.
    std::vector<int> expected = source;
    // The upper bound is exclusive, so each element swaps with a strictly earlier one and none can
    // end up where it began. At i = 0 the range is empty: the swap does nothing, but a draw is
    // still used.
    for (int i = 4; i >= 0; --i)
        std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(replay.Next(0, i))]);
    EXPECT_EQ(shuffled, expected);
    for (std::size_t i = 0; i < source.size(); ++i) EXPECT_NE(shuffled[i], source[i]) << i;
    EXPECT_EQ(random.Next(0, 1000), replay.Next(0, 1000));  // one draw per element, no more

    // Two elements always change places, since Next(0, 1) can only give 0.
    EXPECT_EQ(Utils::SortRandom(std::vector<char>{'a', 'b'}, random), (std::vector<char>{'b', 'a'}));
    EXPECT_EQ(Utils::SortRandom(std::vector<char>{'a'}, random), (std::vector<char>{'a'}));
    EXPECT_TRUE(Utils::SortRandom(std::vector<char>{}, random).empty());
}

// Places two cameras 100 units apart in x, with the canvas in front of the UI camera, so a result
// near x = 100 shows that the point went through both cameras.
class World2UIPosTest : public test::EngineTest {
protected:
    engine::Camera* board = nullptr;
    engine::Camera* ui = nullptr;
    engine::RectTransform* canvas = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        // The screen size fixes the centre at (960, 540), the value expected without a UI camera.
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        board = MakeCamera("Main Camera", {0.0f, 0.0f, -10.0f});
        ui = MakeCamera("UICamera", {100.0f, 0.0f, -10.0f});
        engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->transform()->SetPosition({100.0f, 0.0f, 0.0f});
        canvas = engine::RectTransform::Of(canvasObject);
    }
    static engine::Camera* MakeCamera(const char* name, glm::vec3 at) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* camera = go->AddComponent<engine::Camera>();
        // In an orthographic view depth does not shift a point sideways, so the expected positions
        // are simple offsets.
        camera->orthographic = true;
        return camera;
    }
};

TEST_F(World2UIPosTest, BoardPositionLandsOnTheCanvasPlaneAsTheUiCameraSeesIt) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Utils::World2UIPos({0.0f, 0.0f, 0.0f}, board, ui, canvas),
                                           glm::vec3(100.0f, 0.0f, 0.0f), 1e-3f)));
    // The offset from the board camera, (1.5, -2), carries over to the UI camera at x = 100 and
    // gives 101.5. The depth of 3 is lost because the result lies on the canvas plane at z = 0.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Utils::World2UIPos({1.5f, -2.0f, 3.0f}, board, ui, canvas),
                                           glm::vec3(101.5f, -2.0f, 0.0f), 1e-3f)));
    // Without a UI camera the screen point itself is on an overlay canvas.
    canvas->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Utils::World2UIPos({0.0f, 0.0f, 0.0f}, board, nullptr, canvas),
                                           glm::vec3(960.0f, 540.0f, 0.0f), 1e-3f)));
}

TEST_F(World2UIPosTest, FailedConversionsGiveZero) {
    // A zero vector is also a possible position, so a caller cannot tell a failure from a real
    // result by the value alone.
    EXPECT_EQ(Utils::World2UIPos({1.0f, 1.0f, 0.0f}, nullptr, ui, canvas), glm::vec3(0.0f));
    EXPECT_EQ(Utils::World2UIPos({1.0f, 1.0f, 0.0f}, board, ui, nullptr), glm::vec3(0.0f));
    // A canvas seen edge-on: the ray runs along its plane.
    canvas->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(Utils::World2UIPos({1.0f, 1.0f, 0.0f}, board, ui, canvas), glm::vec3(0.0f));
}

}  // namespace
