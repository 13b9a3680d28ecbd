/*
 * Calls the avatar, room and cutscene classes from Lua through the registered bindings, then
 * checks the outcome from C++. Each test hands Run a script body that works on a freshly spawned
 * role; a failing Lua assert makes Run return false, which stops the test. Material colours,
 * animator state and captured log text are read afterwards straight from the engine side. The last
 * test also needs objects other than the role, so it defines and calls Lua functions of its own.
 */
#include <gtest/gtest.h>

#include "avatar/CharacterRotate.h"
#include "avatar/GuochangCtrl.h"
#include "avatar/RoleCtrl.h"
#include "avatar/SceneCtrl.h"
#include "core/lua/LuaManager.h"
#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/lua/LuaState.h"
#include "tests/avatar/AvatarFixture.h"

namespace {

using engine::Material;

// The overloads scripts use, through the player's own registration.
class AvatarLuaTest : public test::AvatarTest {
protected:
    // The bindings are registered before a script runs, because the scripts rely on them to reach
    // the components and their members. The closing frame gives the new role one update before a
    // script touches it. If the ASSERT fails, GoogleTest skips the test body, so tests can use
    // role without checking it again.
    void SetUp() override {
        AvatarTest::SetUp();
        game::LuaManager::RegisterApi(lua);
        role = SpawnRole();
        ASSERT_NE(role, nullptr);
        Frames(1);
    }
    // Walks the role's skinned renderers and their slots in order and returns the first material
    // with exactly this name. Empty slots are passed over; null means no slot holds it.
    Material* Named(const std::string& name) const {
        for (auto* r : role->GetComponentsInChildren<engine::SkinnedMeshRenderer>())
            for (Material* m : r->sharedMaterials())
                if (m && m->name == name) return m;
        return nullptr;
    }
    // Wraps the body in a global Lua function, replacing the one an earlier call left, and calls
    // it with the role as go. A chunk that does not load and a call that fails both give false.
    bool Run(const std::string& body) {
        if (!lua.DoString("function Run(go)\n" + body + "\nend")) return false;
        return lua.CallFunction("Run", {engine::lua::Value(role)}).ok;
    }

    // As a fixture member this state is still alive while TearDown runs, which matters because
    // scripts hand Lua functions to components as callbacks.
    engine::lua::LuaState lua;
    engine::GameObject* role = nullptr;
};

TEST_F(AvatarLuaTest, ColourAndTextureOverloadsResolveByArgumentTypes) {
    ASSERT_TRUE(Run(R"lua(
        local c = go:GetComponent("RoleCtrl")
        assert(c == go:GetComponent("RoleMaterialCtrl"), "one controller, two names")
        c:SetColor(5, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1})          -- three colours
        c:SetColor(3, {0, 0, 1, 1}, {1, 1, 0, 1}, false)                  -- two colours and a flag
        c:SetColor(4, {0, 1, 1, 1}, {1, 0, 1, 1})                         -- two colours
        c:SetColor1(6, {0.5, 0.5, 0.5, 1}, false)
        c:SetBodyColor({1, 0.9, 0.8, 1}, 1, 1)
        c:SetSSSIntensity(0.3)
        local names = c:NewStringArray(1)
        assert(#names == 1)
        names[1] = "Hair"
        c:SetMatTexture("Avatar/Textures/Skin", names)
        assert(c:SetTexture(3, "Avatar/Textures/EyeShadowBold") == true)
        assert(c:SetTexture(4, "Avatar/Textures/Blush", 0, "_FACEC") == true)
        assert(c:SetTexture(10, "Avatar/Textures/FaceBase", "_facec", "") == true)
        assert(c:SetTexture(11, "Avatar/Textures/FaceBase", 0, "_facec", "") == true)
        assert(c:SetTexture(6, "Avatar/Textures/Blush") == false)
        assert(c:SetFaceTexture(5, "Avatar/Textures/Blush") == true)
        c:ChangeFurMat("Avatar/Materials/FurPlush", "Avatar/Textures/FurMaskSpots")
        c:ChangeFurMatTexture("")
        c:OnDestroyMaterial(go)
    )lua"));
    Material* face = Named("Face_facec");
    ASSERT_NE(face, nullptr);
    // The three face colours come from different argument places: the third colour of the call for
    // 5, the first of the call for 3 and the second of the call for 4. An overload that dropped or
    // shifted its colours would show up here.
    EXPECT_EQ(face->GetColor("_DyeColor2_2"), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(face->GetColor("_DyeColor0"), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(face->GetColor("_DyeColor1_1"), glm::vec4(1, 0, 1, 1));
    EXPECT_EQ(Named("Eye_eyec")->GetColor("_BaseColor"), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(Named("Body_skinc")->GetFloat("_SSSIntensity"), 0.3f);
    ASSERT_NE(face->GetTexture("_EyeTex"), nullptr);
    EXPECT_EQ(face->GetTexture("_EyeTex")->width(), 2);
}

TEST_F(AvatarLuaTest, AnimatorAndTurntableMembers) {
    ASSERT_TRUE(Run(R"lua(
        local c = go:GetComponent("RoleCtrl")
        c:Init()
        assert(c:GetAnimTime("Wave") > 1.19)
        c:SetAnim("", 0.2)
        c:SetAnim("", 0.3, false)
        c:SetAnim("wave", 3, false, false)
        assert(c.curValue == 3)
        assert(c:SetInteger("dance", 5) == true)
        assert(c:SetInteger("dance", 5, true) == true)
        c:SetIdleType(0.45)
        c:SetIdleType(0.25, true)
        c:SetHangBag(false)
        c:SetHasExitTime(true)
        c:SetTrigger("hangbag")
        c:PlayResultAnim()
        c.AnimCtrlParam3 = "idleType"
        c.DefaultValue = 7
        c.bEditor = true
        c.AnimEnable = false
        assert(c.AnimEnable == false and c.DefaultValue == 7 and c.AnimCtrlParam == "aniKind")

        local t = go:GetComponent("CharacterRotate")
        local codes, touches = {}, 0
        t:Init(nil, 2, function(code) codes[#codes + 1] = code end)
        t:SetCallback(function(code) codes[#codes + 1] = code * 10 end)
        t:SetTouchCallback(function(begins) touches = touches + 1 end)
        t:InitAngle()
        t:OnPointerDown(nil)
        t:OnPointerUp(nil)
        t:SetAutoReset(true)
        t:BeginRotate(1, true)
        t:StopRotate()
        t.AutoRotateValue = 3
        t:Rotate(1)
        t:SetColliderEnable(false)
        assert(t.IsCanRote == true)
        t.IsCanRote = false
        assert(codes[1] == 20 and codes[2] == 10 and touches == 4, table.concat(codes, ","))
        assert(t.MaxRotateValue == 10 and t.AutoRotateValue == 3)
    )lua"));
    auto* anim = role->GetComponent<engine::Animator>();
    EXPECT_EQ(anim->GetInteger("idleType"), 4);
    // The script only wrote AnimEnable on the controller; this shows that the write reaches the
    // Animator component itself.
    EXPECT_FALSE(anim->enabled());
    auto* turn = role->GetComponent<game::CharacterRotate>();
    // Init was given 2 and the script then set IsCanRote to false, which is stored as uiType 1.
    EXPECT_EQ(turn->uiType, 1);
    // The angle comes from t:Rotate(1) alone, which turns by 10 at once, the value of
    // MaxRotateValue and not the 3 in AutoRotateValue. No frame passes inside the script, so the
    // spin begun and stopped there adds nothing.
    EXPECT_NEAR(turn->transform()->localEulerAngles().y, 10.0f, 1e-3f);
    EXPECT_FALSE(role->GetComponent<engine::Collider>()->enabled);
}

}  // namespace

namespace {

// The room, renovation and cutscene classes as the scripts reach them.
TEST_F(AvatarLuaTest, RoomAndCutsceneClassesAnswerThroughTheirOverrides) {
    engine::GameObject* room = engine::GameObject::Create("Room");
    room->AddComponent<game::SceneCtrlNew>();
    engine::GameObject* old = engine::GameObject::Create("OldCut");
    old->AddComponent<game::GuoChangEffectCtrl>();
    // The capture has to exist before the scripts run, since the click animations are judged by
    // the text they log.
    engine::LogCapture log;
    ASSERT_TRUE(Run(R"lua(
        assert(FixupSceneTween.GetFixupSceneTween(nil) == nil)
        local t = FixupSceneTween.GetFixupSceneTween(go.transform)
        assert(t.tweenType == FixupSceneTween.TweenType.Pos and t.MoveTime == 0.5 and t.IsAnim)
        t.tweenType = FixupSceneTween.TweenType.Delay
        t:SetNodeActive(true, false)
        assert(GuochangCtrl.Instance == nil)
        GuochangCtrl.Init(7, function(step) end, true)
    )lua"));
    // Run always passes the role, so these functions are defined separately and called with the
    // room and the old cutscene object. Room asks for the base name SceneCtrl and must get the
    // SceneCtrlNew component.
    lua.DoString(R"lua(
        function Room(go)
            local c = go:GetComponent("SceneCtrl")
            assert(c.CtrlType == 2, "the subclass answers")
            c.IsNew = true
            c:SetClickAnim(4)
            c:SetClickAnim("door_a_5")
            c:SetNewAnim(1, false)
            c.SceneName = "R"
        end
        function Old(go)
            local e = go:GetComponent("GuoChangEffectCtrl")
            assert(e.newAlpha == 1 and not e.IsDone)
            e.IsShowNew = true
            e:SetDressAlpha(0.5)
            e:PlaySceneAnim()
        end
    )lua");
    EXPECT_TRUE(lua.CallFunction("Room", {engine::lua::Value(room)}).ok);
    EXPECT_TRUE(lua.CallFunction("Old", {engine::lua::Value(old)}).ok);
    EXPECT_TRUE(log.Contains("SetClickAnim4"));
    EXPECT_TRUE(log.Contains("SetClickAnim22"));
    EXPECT_EQ(room->GetComponent<game::SceneCtrlNew>()->SceneName, "R");
    EXPECT_TRUE(old->GetComponent<game::GuoChangEffectCtrl>()->IsShowNew);
    EXPECT_EQ(game::GuochangCtrl::map_id(), 7);
    // The map id is static and would stay 7 for later tests. The empty callback takes the place of
    // the Lua one, whose state ends with this fixture.
    game::GuochangCtrl::Init(0, {}, false);
}

}  // namespace
