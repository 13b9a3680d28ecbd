/*
 * Drives the object pooler from settings and template files written into a temporary resources
 * folder, and advances engine frames by hand to watch what is built and destroyed. A test writes
 * its files first, then preloads or asks for a member, which registers the pools, and then
 * inspects the pooler's public lists. Destruction and preloading take effect as frames pass, so
 * checks on them follow a Frames call. Two further tests leave the fixture aside and check the
 * shipped settings and the table of pool names.
 */
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/GameConfig.h"
#include "core/events/MessageCenter.h"
#include "core/events/MsgKey.h"
#include "core/lua/CoreLua.h"
#include "core/lua/LuaManager.h"
#include "core/pools/ObjectPooler.h"
#include "core/pools/PoolObjName.h"
#include "core/resources/ResManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaState.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogType;
using engine::Ref;
using game::ObjectPooler;
using game::PoolBehaviour;

namespace {

/// A stand-in for the board item: refuses reuse while `inUse`.
class FakeItem : public engine::MonoBehaviour, public PoolBehaviour::IPooledItem {
public:
    // Set by a test to hold a member back from reuse independently of its active state.
    bool inUse = false;
    bool CanBePooled() const override { return !inUse; }
};

// Relative to Resources/Res and ending in a slash, so that a pool name can be appended directly.
constexpr const char* kDrop = "Modules/Match/Prefabs/DropItems/";

/// The pooler over a resources folder of its own, loading templates through
/// the resource manager's development mode.
class ObjectPoolerTest : public test::EngineTest {
protected:
    // The engine fixture is set up first and torn down last, so the folder switch happens within
    // its lifetime. One test calls TearDown and SetUp itself in a loop, so the pair must stay
    // repeatable.
    void SetUp() override {
        test::EngineTest::SetUp();
        game::MessageCenter::ClearAll();
        folder.Use(dir.Path() / "Resources");
        test::ContentFolder::DevelopmentConfig();
    }
    void TearDown() override {
        game::MessageCenter::ClearAll();
        folder.Restore();
        test::EngineTest::TearDown();
    }

    // Call this before the first preload or member request, since that is when the pools are
    // registered from the file.
    void Settings(const std::string& json) const { dir.Write("Resources/Scriptable/PoolSettings.json", json); }
    /// A template file at a resource path such as "Modules/Match/Prefabs/DropItems/NORMAL".
    void Template(const std::string& path, const std::string& name) const {
        // The template holds a name and nothing else. Using a name other than the pool's, such as
        // Piece for NORMAL, lets a test tell the two apart.
        dir.Write("Resources/Res/" + path + ".prefab", R"({"name": ")" + name + R"("})");
    }
    /// Settings with the one drop-item pool "NORMAL" (`fields` added to its entry) and its template.
    void NormalPool(const std::string& fields) const {
        // `fields` is pasted in as raw JSON after a comma, so it must hold at least one key and
        // value. For example, "amountToPool": 2 gives an entry with the pool name and that count.
        Settings(R"({"dropItems": [{"poolName": "NORMAL", )" + fields + "}]}");
        Template(std::string(kDrop) + "NORMAL", "Piece");
    }
    /// A NORMAL member taken and moved under `parent`, as the board does.
    static GameObject* TakeOnto(GameObject* parent) {
        // There is no null check, so the pool must be able to supply a member.
        GameObject* piece = Pooler().GetPooledObject("NORMAL");
        piece->transform()->SetParent(parent->transform());
        return piece;
    }
    static ObjectPooler& Pooler() { return *ObjectPooler::Ins(); }
    static std::size_t Members(const std::string& pool) {
        auto& all = Pooler().pooledObjects;
        auto it = all.find(pool);
        // A pool without a list counts as 0, the same as an empty one. Entries whose object has
        // died are counted as well, until the pooler sweeps them out.
        return it == all.end() ? 0 : it->second.size();
    }
    static GameObject* Member(const std::string& pool, std::size_t i) {
        // Looks up by position in the pool's list, where `at` throws if the pool or the index does
        // not exist.
        return Pooler().pooledObjects.at(pool).at(i)->gameObject();
    }

    engine::LogCapture quiet;  // start-up lines of the configuration stay off the console
    test::TempDir dir;
    test::ContentFolder folder;
};

TEST_F(ObjectPoolerTest, PreloadBuildsFivePerFrameAndReportsEachPool) {
    Settings(R"({
        "dropItems": [{"poolName": "NORMAL", "amountToPool": 12}],
        "commonEffects": [{"poolName": "jichu_lizi", "amountToPool": 3}]
    })");
    Template(std::string(kDrop) + "NORMAL", "Piece");
    Template("Modules/Match/Prefabs/Effects/jichu_lizi", "Spark");
    int events = 0;
    // Counts one message for each pool that finishes loading.
    game::MessageCenter::Add(game::MsgKey::LoadedMatchRes, game::MsgListener([&](game::BaseMsg&) { ++events; }));

    // The result is the number of pools to load, not the 15 members they ask for.
    EXPECT_EQ(Pooler().PreloadPoolObject(), 2);
    EXPECT_EQ(Members("NORMAL"), 0u);  // the routine waits for the end of the frame

    // Effects register first; then NORMAL waits after every fifth member.
    const std::vector<std::pair<std::size_t, int>> perFrame = {{5, 1}, {10, 1}, {12, 2}};
    // Progress counts finished pools: the effects are done in the first frame, and NORMAL follows
    // in the third after batches of 5, 5 and 2.
    for (const auto& [normal, progress] : perFrame) {
        Frames(1);
        EXPECT_EQ(Members("jichu_lizi"), 3u);
        EXPECT_EQ(Members("NORMAL"), normal);
        EXPECT_EQ(Pooler().Progress(), progress);
    }
    EXPECT_TRUE(Pooler().resLoadOver);
    EXPECT_EQ(events, 2);

    GameObject* first = Member("NORMAL", 0);
    EXPECT_FALSE(first->activeSelf());
    // The marker component carries the pool's name, although the template is called Piece.
    EXPECT_EQ(first->GetComponent<PoolBehaviour>()->name, "NORMAL");
    GameObject* parent = first->transform()->parent()->gameObject();
    EXPECT_EQ(parent->name, "NORMAL");
    EXPECT_EQ(parent->layer, ObjectPooler::ItemLayer);
    EXPECT_EQ(parent->transform()->parent(), Pooler().transform());
    EXPECT_FLOAT_EQ(parent->transform()->position().z, -0.2f);
    // The entry gave no path, so this one was composed from its section and its pool name.
    EXPECT_EQ(Pooler().GetPoolItemByTag("NORMAL")->objectPath, "Modules/Match/Prefabs/DropItems/NORMAL");
}

TEST_F(ObjectPoolerTest, HandsOutFreeMembersAndGrowsByStep) {
    // With nothing preloaded, the first request has to create members, and it creates three at
    // once.
    NormalPool(R"("amountToPool": 0, "stepAddCount": 3)");

    GameObject* a = Pooler().GetPooledObject("NORMAL");  // registers, then grows on demand
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(Members("NORMAL"), 3u);
    EXPECT_EQ(a, Member("NORMAL", 0));
    EXPECT_EQ(Pooler().GetPooledObject("NORMAL"), Member("NORMAL", 1));
    // The second argument says whether to activate the member. One handed out inactive is not
    // reserved, so the next request returns the same object.
    EXPECT_EQ(Pooler().GetPooledObject("NORMAL", false), Member("NORMAL", 2));
    EXPECT_FALSE(Member("NORMAL", 2)->activeSelf());
    EXPECT_EQ(Pooler().GetPooledObject("NORMAL"), Member("NORMAL", 2));  // inactive counts as free

    Pooler().PutBack(a);
    // The search starts at the front of the list, so the returned first member is found again and
    // the pool does not grow.
    EXPECT_EQ(Pooler().GetPooledObject("NORMAL"), a);
    EXPECT_EQ(Members("NORMAL"), 3u);
    EXPECT_EQ(Pooler().GetPooledObject("NoSuchPool"), nullptr);
    // Repeated requests record a pool once, and the unknown name leaves no trace.
    EXPECT_EQ(Pooler().calledPools, std::vector<std::string>{"NORMAL"});
}

TEST_F(ObjectPoolerTest, PoolThatMayNotGrowGivesNullUnlessActiveMembersAreAllowed) {
    NormalPool(R"("amountToPool": 2, "shouldExpand": false)");
    Pooler().PreloadPoolObject();
    // One frame is enough for two members, as a batch holds five.
    Frames(1);
    ASSERT_EQ(Members("NORMAL"), 2u);
    // These two calls take both members, so no free one remains.
    Pooler().GetPooledObject("NORMAL");
    Pooler().GetPooledObject("NORMAL");

    EXPECT_EQ(Pooler().GetPooledObject("NORMAL"), nullptr);
    // The third argument permits a member that is already active; the first in the list is then
    // shared with its earlier user.
    EXPECT_EQ(Pooler().GetPooledObject("NORMAL", true, true), Member("NORMAL", 0));
}

TEST_F(ObjectPoolerTest, MemberDestroyedFromOutsideIsNeverReused) {
    NormalPool(R"("amountToPool": 0)");
    GameObject* board = GameObject::Create("Board");
    GameObject* first = TakeOnto(board);
    // The member is free now but still a child of the board, because PutBack does not move it.
    Pooler().PutBack(first);
    const Ref<GameObject> firstRef(first);

    engine::Destroy(board);  // the member goes with the object it was parented to
    Frames(1);
    ASSERT_FALSE(firstRef);
    GameObject* fresh = Pooler().GetPooledObject("NORMAL");
    ASSERT_NE(fresh, nullptr);
    // The dead entry keeps its place in the list, so the replacement makes two.
    EXPECT_EQ(Members("NORMAL"), 2u);
    Pooler().PutBack(fresh);
    EXPECT_EQ(Pooler().GetPooledObject("NORMAL"), fresh);

    LogCapture log;
    Pooler().PutBackAllObjects();
    // Exactly one error, for the one dead entry; the live member is put back as usual.
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(LogType::Error, "some pool obj is null"));
    EXPECT_EQ(Members("NORMAL"), 1u);  // the dead entry was swept out
    EXPECT_FALSE(fresh->activeSelf());
}

TEST_F(ObjectPoolerTest, ItemStillInUseIsSkippedEvenWhenInactive) {
    NormalPool(R"("amountToPool": 0)");
    GameObject* first = Pooler().GetPooledObject("NORMAL");
    FakeItem* item = first->AddComponent<FakeItem>();
    item->inUse = true;
    // The member is now inactive, which alone would make it free.
    Pooler().PutBack(first);

    GameObject* second = Pooler().GetPooledObject("NORMAL");
    // The refusal by CanBePooled forces the pool to grow instead.
    EXPECT_NE(second, first);
    Pooler().PutBack(second);
    item->inUse = false;
    // Both members are free at this point, and the earlier position wins.
    EXPECT_EQ(Pooler().GetPooledObject("NORMAL"), first);
}

TEST_F(ObjectPoolerTest, PutBackKeepsThePlaceTheCallerGaveAndPutBackAllStopsWork) {
    NormalPool(R"("amountToPool": 0)");
    GameObject* board = GameObject::Create("Board");
    GameObject* piece = TakeOnto(board);
    Pooler().PutBack(piece);
    // The parent stays as the caller set it; PutBack does not return the member to its pool's own
    // parent.
    EXPECT_EQ(piece->transform()->parent(), board->transform());
    // A null is accepted and ignored.
    Pooler().PutBack(nullptr);

    piece = Pooler().GetPooledObject("NORMAL");
    // The tween lasts a full second, so it is still running when everything is put back.
    engine::Tween::DOScale(piece->transform(), glm::vec3(2.0f), 1.0f);
    int steps = 0;
    auto* marker = piece->GetComponent<PoolBehaviour>();
    // The counter is passed as a parameter and not captured: parameters live in the coroutine's
    // own frame, whereas captures would vanish with the temporary lambda. `steps` itself must
    // outlive the routine.
    marker->StartCoroutine([](int& n) -> engine::Routine {
        for (;;) {
            ++n;
            co_await engine::NextFrame{};
        }
    }(steps));
    Frames(1);
    Pooler().PutBackAllObjects();
    const int stepsAtPutBack = steps;
    // The member is activated again so that a routine which was only paused, not stopped, would
    // show itself by counting on.
    piece->SetActive(true);
    Frames(3);
    EXPECT_EQ(steps, stepsAtPutBack);
    EXPECT_FALSE(engine::Tween::IsTweening(piece->transform()));
    // Putting everything back also starts a new record of the pools in use.
    EXPECT_TRUE(Pooler().calledPools.empty());
}

TEST_F(ObjectPoolerTest, BoundEffectMemberComesWithEachMember) {
    Settings(R"({
        "dropItems": [{"poolName": "NORMAL", "amountToPool": 0, "bindEffects": ["jichu_lizi", "missing_fx"]}],
        "dropItemEffects": [{"poolName": "jichu_lizi", "effectType": 2, "amountToPool": 0}]
    })");
    Template(std::string(kDrop) + "NORMAL", "Piece");
    // Drop-item effects are looked up in a DropItem subfolder, unlike the common effects, which
    // sit directly in Effects.
    Template("Modules/Match/Prefabs/Effects/DropItem/jichu_lizi", "Spark");
    LogCapture log;
    Pooler().PreloadPoolObject();
    // The unresolved binding is reported with both the pool and the effect it names, but it does
    // not stop the pool from working.
    EXPECT_TRUE(log.Contains(LogType::Error, "NORMAL"));
    EXPECT_TRUE(log.Contains(LogType::Error, "missing_fx"));

    Pooler().GetPooledObject("NORMAL");
    EXPECT_EQ(Members("NORMAL"), 1u);
    // Creating the NORMAL member also created one effect member, although the effect was never
    // requested itself. It stays inactive.
    EXPECT_EQ(Members("jichu_lizi"), 1u);
    EXPECT_FALSE(Member("jichu_lizi", 0)->activeSelf());
    // Bound effects are recorded along with the pool that binds them, even the one that has no
    // pool, so they count as used too.
    EXPECT_EQ(Pooler().calledPools, (std::vector<std::string>{"NORMAL", "jichu_lizi", "missing_fx"}));
}

TEST_F(ObjectPoolerTest, APoolThatBindsItselfIsRefusedAtLoad) {
    // Since a new member brings a member of each bound pool, a pool bound to itself would keep
    // creating members without end.
    Settings(R"({
        "dropItems": [{"poolName": "NORMAL", "amountToPool": 1, "bindEffects": ["NORMAL", "jichu_lizi"]}],
        "obstacles": [{"poolName": "ICE", "amountToPool": 0, "bindEffects": ["ICE"]}],
        "dropItemEffects": [{"poolName": "jichu_lizi", "effectType": 2, "amountToPool": 0}]
    })");
    Template(std::string(kDrop) + "NORMAL", "Piece");
    Template("Modules/Match/Prefabs/ObsItems/ICE", "Ice");
    Template("Modules/Match/Prefabs/Effects/DropItem/jichu_lizi", "Spark");
    LogCapture log;
    Pooler().PreloadPoolObject();
    EXPECT_TRUE(log.Contains(LogType::Error, "pool NORMAL binds effect pool NORMAL, which leads back to NORMAL"));
    EXPECT_TRUE(log.Contains(LogType::Error, "pool ICE binds effect pool ICE, which leads back to ICE"));
    Frames(3);
    // ICE preloads nothing, so this request exercises growth after the refused binding and must
    // yield exactly one member.
    ASSERT_NE(Pooler().GetPooledObject("ICE"), nullptr);
    EXPECT_EQ(Members("ICE"), 1u);
    EXPECT_EQ(Members("NORMAL"), 1u);
    EXPECT_EQ(Members("jichu_lizi"), 1u);  // the other binding stands
}

TEST_F(ObjectPoolerTest, TrimDestroysMembersBeyondTheKeepCount) {
    NormalPool(R"("amountToPool": 14, "maxKeepCount": 10)");
    Pooler().PreloadPoolObject();
    // Fourteen members at five per frame need three frames: 5, 10, 14.
    Frames(3);
    ASSERT_EQ(Members("NORMAL"), 14u);
    // A Ref turns false when its object is destroyed. The references are taken before the trim
    // because the list no longer holds the dropped members afterwards.
    std::vector<Ref<GameObject>> members;
    for (std::size_t i = 0; i < 14; ++i) members.emplace_back(Member("NORMAL", i));
    Pooler().GetPooledObject("NORMAL");  // in use or not, the position decides

    Pooler().RemoveOverloadItems();
    // Destroyed objects go away only when the frame runs.
    Frames(1);
    EXPECT_EQ(Members("NORMAL"), 10u);
    // Indexes 0 to 9 survive and 10 to 13 are gone.
    for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(static_cast<bool>(members[i]), i < 10) << i;
}

TEST_F(ObjectPoolerTest, TrimSendsOtherPoolsMembersParkedOnADroppedMemberHome) {
    // A keep count of 0 makes the trim drop the NORMAL member even though it is in use.
    Settings(R"({
        "dropItems": [{"poolName": "NORMAL", "amountToPool": 0, "maxKeepCount": 0}],
        "others": [{"poolName": "jichu_lizi", "objectPath": "Effects/jichu_lizi", "amountToPool": 0}]
    })");
    Template(std::string(kDrop) + "NORMAL", "Piece");
    Template("Effects/jichu_lizi", "Burst");
    GameObject* piece = Pooler().GetPooledObject("NORMAL");
    GameObject* fx = Pooler().GetPooledObject("jichu_lizi");
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(fx, nullptr);
    // Destroying an object takes its children with it, so the trim has to move this member of
    // another pool away first.
    fx->transform()->SetParent(piece->transform(), true);  // an effect left on the piece
    const Ref<GameObject> pieceRef(piece), fxRef(fx);

    Pooler().RemoveOverloadItems();
    Frames(1);
    EXPECT_FALSE(pieceRef);
    ASSERT_TRUE(fxRef) << "the effect does not die with the piece";
    EXPECT_FALSE(fx->activeSelf());
    LogCapture log;
    Pooler().PutBackAllObjects();
    // No error means that the effect pool holds no dead entry.
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    // The rescued effect is free and is handed out again.
    EXPECT_EQ(Pooler().GetPooledObject("jichu_lizi"), fx);
}

TEST_F(ObjectPoolerTest, ClearUselessPoolDropsUnusedPoolsThatRebuildOnDemand) {
    Settings(R"({
        "dropItems": [{"poolName": "NORMAL", "amountToPool": 0}, {"poolName": "PACKAGE", "amountToPool": 0}],
        "others": [{"poolName": "EmptySquare", "objectPath": "Board/EmptySquare", "amountToPool": 0}]
    })");
    Template(std::string(kDrop) + "NORMAL", "Piece");
    Template(std::string(kDrop) + "PACKAGE", "Package");
    Template("Board/EmptySquare", "Square");
    Pooler().GetPooledObject("NORMAL");
    Pooler().GetPooledObject("PACKAGE");
    Pooler().GetPooledObject("EmptySquare");
    // The member and its template are watched separately, because a dropped pool must release
    // both.
    const Ref<GameObject> packageMember(Member("PACKAGE", 0));
    const Ref<GameObject> packageTemplate = Pooler().GetPoolItemByTag("PACKAGE")->objectToPool;
    ASSERT_TRUE(packageTemplate);
    // This also empties the record of called pools, so the three requests above no longer count as
    // use.
    Pooler().PutBackAllObjects();
    Pooler().GetPooledObject("NORMAL");  // this level uses NORMAL only

    Pooler().ClearUselessPool();
    Frames(1);
    EXPECT_FALSE(packageMember);
    EXPECT_FALSE(packageTemplate);
    // The list itself is removed, not just emptied.
    EXPECT_FALSE(Pooler().pooledObjects.contains("PACKAGE"));
    EXPECT_EQ(Members("NORMAL"), 1u);
    EXPECT_EQ(Members("EmptySquare"), 1u);  // "others" are never dropped

    // The registration survives the drop, so a later request loads the template again and grows
    // the pool.
    EXPECT_NE(Pooler().GetPooledObject("PACKAGE"), nullptr);
    EXPECT_EQ(Members("PACKAGE"), 1u);
}

TEST_F(ObjectPoolerTest, UnloadDestroysMembersAndTemplatesButKeepsRegistrations) {
    NormalPool(R"("amountToPool": 2)");
    Pooler().PreloadPoolObject();
    Frames(1);
    const Ref<GameObject> member(Member("NORMAL", 0));
    const Ref<GameObject> templ = Pooler().GetPoolItemByTag("NORMAL")->objectToPool;

    Pooler().UnloadPoolObject();
    Frames(1);
    EXPECT_FALSE(member);
    EXPECT_FALSE(templ);
    EXPECT_TRUE(Pooler().pooledObjects.empty());
    // Unloading leaves the pool registered, so it can be filled again without a new preload.
    EXPECT_NE(Pooler().GetPooledObject("NORMAL"), nullptr);
}

TEST_F(ObjectPoolerTest, BadSettingsOrTemplatesGiveNullWithAClearError) {
    // Each case pairs a broken input with a piece of the error text that must name its cause.
    struct Case {
        const char* what;
        const char* settings;  // null: no settings file
        const char* error;
    };
    const Case cases[] = {
        {"missing settings", nullptr, "Scriptable/PoolSettings"},
        {"broken settings", R"({"dropItems": [)", "not a JSON object"},
        {"missing template", R"({"dropItems": [{"poolName": "NORMAL"}]})",
         "load Modules/Match/Prefabs/DropItems/NORMAL fail!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the fixture so that each case meets a pooler that has not read settings yet.
        // The calls stay balanced: this one matches the framework's own SetUp, and the framework's
        // TearDown matches the last SetUp here.
        TearDown();
        SetUp();
        if (c.settings) Settings(c.settings);
        LogCapture log;
        EXPECT_EQ(Pooler().GetPooledObject("NORMAL"), nullptr);
        EXPECT_TRUE(log.Contains(LogType::Error, c.error));
    }
}

TEST_F(ObjectPoolerTest, ScriptsDriveThePoolThroughTheVm) {
    NormalPool(R"("amountToPool": 2)");
    engine::lua::LuaState lua;
    game::LuaManager::RegisterApi(lua);

    // The registrations are nil until the preload fills them. Scripts reach the same pooler as the
    // C++ side, so the files written above apply here too.
    ASSERT_TRUE(lua.DoString(R"(
        pooler = ObjectPooler.Ins
        assert(ObjectPooler.DefaultRootObjectPoolName == "Pooled Objects")
        assert(pooler.objectPoolDic == nil)
        assert(pooler:PreloadPoolObject() == 1)
        assert(pooler == ObjectPooler.Ins)
        assert(pooler.objectPoolDic.NORMAL.amountToPool == 2)
        assert(pooler.objectPoolDic.NORMAL.objectPath == "Modules/Match/Prefabs/DropItems/NORMAL")
    )"));
    Frames(1);
    // Lua counts from 1, so entry 1 is member 0 in C++. With both members taken, asking for an
    // active one gives back `a`, as the C++ call does.
    ASSERT_TRUE(lua.DoString(R"(
        assert(pooler.resLoadOver and pooler.Progress == 1)
        assert(#pooler.pooledObjects.NORMAL == 2 and pooler.pooledObjects.NORMAL[1].name == "NORMAL")
        local a = pooler:GetPooledObject("NORMAL")
        assert(a.activeSelf)
        local b = pooler:GetPooledObject("NORMAL", false)
        assert(not b.activeSelf and b ~= a)
        assert(pooler:GetPooledObject("NORMAL", true, true) == a)
        pooler:PutBack(a)
        assert(not a.activeSelf)
        assert(pooler:GetPooledObject("nothing") == nil)
        pooler.Progress = 0
        pooler.rootPoolName = "Root"
        pooler:PutBackAllObjects()
        pooler:ClearUselessPool()
        pooler:UnloadPoolObject()
    )"));
    // Values assigned by the script are visible through the C++ object.
    EXPECT_EQ(Pooler().rootPoolName, "Root");
    EXPECT_EQ(Pooler().Progress(), 0);
    EXPECT_TRUE(Pooler().pooledObjects.empty());
}

TEST_F(ObjectPoolerTest, SettingsFieldOfTheWrongTypeKeepsItsDefault) {
    struct Case {
        const char* entry;
        int amountToPool;
        int maxKeepCount;
        bool shouldExpand;
    };
    // The second case has a number as text, a value beyond int and a number for a bool; the third
    // has a fraction and 2 to the power of 32, one step past 32 bits. These fields keep 0, 10 and
    // true, while the unknown key in the first case does no harm.
    const Case cases[] = {
        {R"({"poolName": "P", "amountToPool": 3, "maxKeepCount": 4, "shouldExpand": false, "extra": 1})", 3, 4, false},
        {R"({"poolName": "P", "amountToPool": "3", "maxKeepCount": 1e30, "shouldExpand": 1})", 0, 10, true},
        {R"({"poolName": "P", "amountToPool": 2.5, "maxKeepCount": 4294967296})", 0, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        LogCapture log;
        auto settings = game::PoolerScriptable::FromJson(std::string(R"({"others": [)") + c.entry + "]}", "test");
        ASSERT_NE(settings, nullptr);
        ASSERT_EQ(settings->others.size(), 1u);
        const game::ObjectPoolItem& item = settings->others[0];
        EXPECT_EQ(item.amountToPool, c.amountToPool);
        EXPECT_EQ(item.maxKeepCount, c.maxKeepCount);
        EXPECT_EQ(item.shouldExpand, c.shouldExpand);
        EXPECT_EQ(item.stepAddCount, 1);
        // Here a count of 0 also marks the faulty cases, so a new valid case must use another
        // count.
        EXPECT_EQ(log.Count(LogType::Error) > 0, c.amountToPool == 0);
    }
}

TEST(PoolSettingsContentTest, ShippedSettingsNameTemplatesThatExist) {
    // There is no fixture here, so the engine state is reset by hand before the test and again at
    // its end.
    engine::Player::Reset();
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot((test::ContentDir() / "Resources").string());
    auto settings = game::PoolerScriptable::Load();
    ASSERT_NE(settings, nullptr);
    // The pooler's registration computes the paths (its template loads go to
    // the bundles here and fail quietly into the capture).
    LogCapture log;
    ObjectPooler& pooler = *ObjectPooler::Ins();
    pooler.PreloadPoolObject();
    // The six sections must add up to the registered pools, so an entry lost during registration
    // shows as a lower count.
    EXPECT_EQ(pooler.RegisteredPools().size(), settings->dropItems.size() + settings->obstacles.size() +
                                                   settings->commonEffects.size() + settings->dropItemEffects.size() +
                                                   settings->obstacleEffects.size() + settings->others.size());
    // The accepted pool names are the PoolObjName values plus the names added below. A shipped
    // pool named otherwise fails until its name is added to one of these lists.
    std::set<std::string_view> keys;
    for (const auto& entry : game::PoolObjName::All()) keys.insert(entry.value);
    // Pieces and obstacles are pooled under their element-table names.
    for (const std::string_view name :
         {"Diamond",      "Coin",        "Lipstick",  "Perfume",     "Watch",      "FaceMask",    "PortalEnterance",
          "GiftBox",      "IceFace",     "Cotton",    "Piano",       "Bathtub",    "Bag",         "Shredder",
          "BlindBoxMach", "BlindBox",    "Vase",      "Cushion",     "Coconut",    "CoconutHalf", "Carpet",
          "Letter_1",     "Letter_2",    "Bikini",    "ShoeCabinet", "NailPolish", "Sculpture",   "WineCooler",
          "ToyCar",       "VinylPlayer", "CupHolder", "Rug",         "Nail"})
        keys.insert(name);
    for (const std::string_view name : {"Fan", "FishTank"}) keys.insert(name);
    keys.insert("Curtain");
    // The piano's note fireworks are named by their number.
    for (const std::string_view name : {"yinfu_yanhua_01", "yinfu_yanhua_02", "yinfu_yanhua_03", "yinfu_yanhua_04"})
        keys.insert(name);
    // So are the blind box's break effects, by the layer broken.
    for (const std::string_view name : {"fx_BlindBox_sui_01", "fx_BlindBox_sui_02", "fx_BlindBox_sui_03"})
        keys.insert(name);
    // And the toy car's debris, by the layers gone.
    for (const std::string_view name : {"ToyCar_sui_1", "ToyCar_sui_2", "ToyCar_sui_3"}) keys.insert(name);
    for (const game::ObjectPoolItem* item : pooler.RegisteredPools()) {
        EXPECT_TRUE(keys.contains(item->poolName)) << item->poolName;
        // Loads from the registered path, so a wrong section or a misspelt name shows up as a
        // missing template.
        EXPECT_NE(engine::Resources::TryLoad<GameObject>(item->objectPath), nullptr) << item->objectPath;
        for (const game::ObjectPoolItem* bound : item->bindEffectItems) EXPECT_NE(bound, nullptr);
        // Together with the null check, equal sizes prove that every binding in the settings found
        // its pool.
        EXPECT_EQ(item->bindEffectItems.size(), item->bindEffects.size()) << item->poolName;
    }
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    engine::Player::Reset();
}

TEST(PoolObjNameTest, HoldsEveryKeyOnce) {
    const auto& all = game::PoolObjName::All();
    // The count is fixed on purpose to this number, so adding or removing a key means changing it
    // here.
    EXPECT_EQ(all.size(), 121u);
    std::set<std::string_view> values;
    for (const auto& entry : all) values.insert(entry.value);
    // A set drops duplicates, so two keys with the same value would make it smaller than the
    // table.
    EXPECT_EQ(values.size(), all.size());
    EXPECT_STREQ(game::PoolObjName::Square, "EmptySquare");
    EXPECT_STREQ(game::PoolObjName::Item, "NORMAL");
    EXPECT_STREQ(game::PoolObjName::CombineBombEffect, "hecheng_texiao");
    EXPECT_STREQ(game::PoolObjName::BlindMachBroken, "fx_BlindBoxMach_sui_01");
}

}  // namespace
