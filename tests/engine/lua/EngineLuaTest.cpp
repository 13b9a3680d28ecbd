/*
 * Runs Lua scripts against live engine objects and checks both sides of the binding: asserts
 * inside the script cover what Lua reads, and the C++ checks after it cover what Lua wrote. Each
 * test builds its objects in C++, hands them to the script as globals through Give, runs the
 * script with ExpectLua and then inspects the same objects. The script state belongs to the
 * fixture, so globals do not carry over between tests, while engine-wide clock and application
 * settings do and are put back in TearDown.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/lua/EngineLua.h"
#include "engine/lua/LuaState.h"
#include "tests/engine/lua/LuaTestUtil.h"
#include "tests/support/EngineFixture.h"

using engine::Application;
using engine::GameObject;
using engine::LogCapture;
using engine::LogType;

namespace {

class EngineLuaTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        engine::lua::RegisterEngineLua(lua);
        // Give needs this helper: it lets C++ assign a global by calling a Lua function, so the
        // value travels through the same argument conversion as other calls. A fatal failure here
        // makes the test body be skipped.
        ASSERT_TRUE(lua.DoString("function __set(name, value) _G[name] = value end"));
    }
    void TearDown() override {
        // The clock test leaves the scale at 0.5 and overwrites the application fields below.
        // These are static and outlive the fixture, so without the resets later tests would
        // inherit them.
        engine::Time::SetTimeScale(1.0f);
        Application::platform = saved.platform;
        Application::version = saved.version;
        Application::persistentDataPath = saved.persistentDataPath;
        test::EngineTest::TearDown();
    }

    /// Sets the Lua global `name` to an engine object.
    void Give(const std::string& name, const engine::Object* object) {
        lua.CallFunction("__set", {name, engine::lua::Value(object)});
    }

    // Takes its copies while the fixture is being constructed, before SetUp or a test body can
    // change the static fields, so TearDown restores what was there before the test.
    struct Saved {
        engine::RuntimePlatform platform = Application::platform;
        std::string version = Application::version;
        std::string persistentDataPath = Application::persistentDataPath;
    } saved;
    // Destroyed with the fixture object, which is after TearDown has run.
    engine::lua::LuaState lua;
};

TEST_F(EngineLuaTest, ScriptsWalkAndChangeTheHierarchy) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    GameObject* leaf = GameObject::Create("Leaf");
    leaf->transform()->SetParent(child->transform());
    GameObject* loose = GameObject::Create("Loose");
    Give("root", root);
    Give("loose", loose);

    // The script first reads, then mutates. rawequal bypasses metamethods, so those asserts demand
    // the very same Lua value for an object each time it is reached, not merely an equal one.
    // GetChild(5) is out of range because Root has one child. Later, Loose joins Root behind
    // Child, so GetChild(0) still means Child when it is deactivated.
    test::ExpectLua(lua, R"(
        assert(root.name == "Root" and root.activeSelf and root.layer == 0 and root.tag == "Untagged")
        local t = root.transform
        assert(rawequal(t.gameObject, root) and rawequal(t.transform, t))
        assert(t.childCount == 1 and t:GetChild(0).gameObject.name == "Child")
        assert(t:Find("Child/Leaf").gameObject.name == "Leaf" and t:Find("Nope") == nil)
        assert(rawequal(t:GetChild(0).parent, t) and t.parent == nil)
        local ok, err = pcall(t.GetChild, t, 5)
        assert(not ok and err:find("out of range"), err)

        root.name = "Renamed"
        root.layer = 5
        root.tag = "UIRoot"
        t.position = {x = 1, y = 2, z = 3}
        t:GetChild(0).localPosition = {1, 0, 0}
        t.localScale = {x = 2, y = 2, z = 2}
        loose.transform:SetParent(t, false)
        t:Find("Child/Leaf").parent = loose.transform
        t:GetChild(0).gameObject:SetActive(false)
        assert(not t:GetChild(0).gameObject.activeInHierarchy)
        assert(root:GetComponent("Transform") == t and root:GetComponent("Nothing") == nil)
    )");
    EXPECT_EQ(root->name, "Renamed");
    EXPECT_EQ(root->layer, 5);
    EXPECT_EQ(root->tag(), "UIRoot");
    EXPECT_EQ(root->transform()->position(), glm::vec3(1, 2, 3));
    // The script sets Root's scale after Child's local position, so this also shows that world
    // positions follow later parent changes: x is 1 + 1 * 2 = 3, while y and z are just Root's 2
    // and 3.
    EXPECT_EQ(child->transform()->position(), glm::vec3(3, 2, 3));  // (1, 0, 0) scaled by 2
    EXPECT_EQ(loose->transform()->parent(), root->transform());
    // Leaf moved from Child to Loose after Loose had gone under Root, so the final chain is
    // Renamed, Loose, Leaf.
    EXPECT_EQ(leaf->transform()->parent(), loose->transform());
    EXPECT_FALSE(child->activeSelf());
}

TEST_F(EngineLuaTest, GetComponentFindsTypeRegistryNames) {
    // The type has to be registered before Create can build it by name. The same string is then
    // what the script passes to GetComponent.
    engine::ComponentRegistry::Register<test::Probe>("Probe");
    GameObject* go = GameObject::Create("Holder");
    go->AddComponent(engine::ComponentRegistry::Create("Probe"));
    Give("go", go);
    // The pcall passes only go, which fills the self argument, so the type name is really absent
    // and an error must come back.
    test::ExpectLua(lua, R"(
        local found = go:GetComponent("Probe")
        assert(found ~= nil and rawequal(found.gameObject, go))
        assert(go:GetComponent("Component") ~= nil)  -- the transform, a registered Component
        local ok, err = pcall(go.GetComponent, go)
        assert(not ok, "a type name is required")
    )");
}

TEST_F(EngineLuaTest, ClockApplicationAndLogAreReadable) {
    // Two frames of 0.5 seconds give frameCount 2 and time 1.0. Both numbers are exact in binary
    // floating point, which is why the script can compare them with ==.
    Frames(2, 0.5f);
    Application::platform = engine::RuntimePlatform::Android;
    Application::version = "2.10.7";
    Application::persistentDataPath = "/data/game";
    // The capture must exist before the script runs, or its Debug.Log lines would be missed. In
    // the script, the platform reads as a plain number, 4 for Android, and "read%-only" escapes
    // the dash because find takes a Lua pattern.
    LogCapture log;
    test::ExpectLua(lua, R"(
        assert(Time.frameCount == 2 and Time.deltaTime == 0.5 and Time.time == 1.0, Time.time)
        assert(Time.timeScale == 1)
        Time.timeScale = 0.5
        assert(Application.platform == 4 and Application.version == "2.10.7")
        assert(Application.persistentDataPath == "/data/game")
        local ok, err = pcall(function() Application.version = "x" end)
        assert(not ok and err:find("read%-only"), err)
        Debug.Log("hello from Lua")
        Debug.Log(42)
    )");
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_TRUE(log.Contains(LogType::Log, "hello from Lua"));
    // The script logged the number 42, so non-string arguments must be turned into text.
    EXPECT_TRUE(log.Contains(LogType::Log, "42"));
}

TEST_F(EngineLuaTest, DestroyedObjectsReadAsNullAndRefuseUse) {
    GameObject* go = GameObject::Create("Doomed");
    // Both globals are set while the object is alive. The script keeps these values across the
    // destruction, which is the situation being tested.
    Give("go", go);
    Give("t", go->transform());
    engine::Destroy(go);
    // A frame is run between Destroy and the script, so the checks see the state after the engine
    // has had a frame to process the request. IsNull must accept such values without raising,
    // while reading a field raises an error that names the type.
    Frames(1);
    test::ExpectLua(lua, R"(
        assert(IsNull(go) and IsNull(t))
        local ok, err = pcall(function() return go.name end)
        assert(not ok and err:find("destroyed GameObject"), err)
        ok, err = pcall(function() return t.childCount end)
        assert(not ok and err:find("destroyed Transform"), err)
    )");
}

}  // namespace

namespace {

TEST_F(EngineLuaTest, ScriptsPlayAnimatorStatesAndSetParameters) {
    auto controller = std::make_shared<engine::AnimatorController>();
    const std::pair<const char*, engine::AnimatorParameterType> params[] = {
        {"end", engine::AnimatorParameterType::Trigger},
        {"falling", engine::AnimatorParameterType::Bool},
        {"moveX", engine::AnimatorParameterType::Float},
        {"n", engine::AnimatorParameterType::Int}};
    for (const auto& [name, type] : params) {
        engine::AnimatorParameter p;
        p.name = name;
        p.type = type;
        controller->parameters.push_back(p);
    }
    engine::AnimatorState idle;
    idle.name = "idle";
    idle.loop = true;
    // The transition is completed before it is pushed into idle, and idle before it is put into
    // the layer, because each step stores a copy and later edits to the local would be lost. The
    // target is given by name, so "start" may be defined afterwards.
    engine::AnimatorTransition toStart;
    toStart.to = "start";
    toStart.conditions.resize(1);
    toStart.conditions[0].parameter = "end";
    idle.transitions.push_back(toStart);
    engine::AnimatorState start;
    start.name = "start";
    engine::AnimatorLayer layer;
    layer.states = {idle, start};
    controller->layers.push_back(layer);
    GameObject* go = GameObject::Create("Icon");
    auto* anim = go->AddComponent<engine::Animator>();
    anim->SetController(controller);
    Give("go", go);
    Give("anim", anim);
    // No frame runs between this script and the checks below, so the normalized time is still
    // exactly the 0.5 given to Play, and the new speed has not moved it. -1.5 is exact as a float
    // and survives the round trip.
    test::ExpectLua(lua, R"(
        assert(go:GetComponent("Animator") ~= nil)
        anim:Play("start", 0, 0.5)
        anim:SetBool("falling", true)
        anim:SetFloat("moveX", -1.5)
        anim:SetInteger("n", 3)
        assert(anim:GetBool("falling") and anim:GetFloat("moveX") == -1.5 and anim:GetInteger("n") == 3)
        anim.speed = 2
        anim.enabled = false
    )");
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("start"));
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(anim->speed, 2.0f);
    EXPECT_FALSE(anim->enabled());
    // The first script left the animator disabled and already in "start". It has to be enabled and
    // sent back to "idle", or the final check would hold without the trigger doing anything.
    test::ExpectLua(lua, R"(
        anim.enabled = true
        anim:Play("idle")
        anim:SetTrigger("end")
    )");
    // The transition is taken while the frame updates the animator, not inside SetTrigger.
    Frames(1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("start"));
}

}  // namespace
