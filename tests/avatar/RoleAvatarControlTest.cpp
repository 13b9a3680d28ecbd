/*
 * Checks how outfit parts are merged into an avatar's skeleton and taken out again. Attaching
 * matches a part's bones by name with those the avatar has registered: a known bone gains a
 * reference, and an unknown one is moved under the nearest matching bone. Detaching gives the
 * references back and destroys the bones that nobody uses any more. The tests read the outcome
 * from the runtime's name lookup, its reference counts and the control's map from part name to id.
 * Colliders are the exception to sharing, since a part keeps its own even when an avatar bone has
 * the same name.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "avatar/RoleAvatarControl.h"
#include "engine/AvatarParts.h"
#include "engine/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Transform;
using game::RoleAvatarControl;

// Attached without keeping the world pose, so the child keeps its local transform under the new
// parent.
GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

// An avatar Role / Root / Hip / Spine with a collider on Spine, and a
// control object under it.
class RoleAvatarControlTest : public test::EngineTest {
protected:
    // The control is made on a child of the avatar object, and after one frame it must have found
    // that avatar; every test below depends on it.
    void SetUp() override {
        EngineTest::SetUp();
        role = GameObject::Create("Role");
        avatar = role->AddComponent<engine::Avatar>();
        GameObject* root = Child(role, "Root");
        hip = Child(root, "Hip");
        spine = Child(hip, "Spine");
        spine->AddComponent<engine::ClothCollider>();
        control = Child(role, "Control")->AddComponent<RoleAvatarControl>();
        Frames(1);
        ASSERT_EQ(control->avatar(), avatar);
    }

    // A part object `name` / Bone / Hip / <bones...> chained under Hip.
    GameObject* MakePart(const std::string& name, const std::vector<std::string>& chain) {
        // MakePart("Skirt", {"SkirtA"}) gives Skirt/Bone/Hip/SkirtA. The part's Hip deliberately
        // shares its name with an avatar bone, so attaching matches it instead of adding a second
        // one.
        GameObject* part = GameObject::Create(name);
        part->AddComponent<engine::AvatarPart>();
        GameObject* bone = Child(part, "Bone");
        GameObject* at = Child(bone, "Hip");
        // Moving `at` down on each turn makes a chain rather than siblings; an empty list leaves
        // Hip as the last bone.
        for (const std::string& b : chain) at = Child(at, b);
        return part;
    }
    engine::AvatarRuntime& Runtime() const { return avatar->runtime(); }
    // Looks up by name only, so it returns whichever object currently owns the name, or null when
    // the name isn't registered.
    GameObject* Registered(const std::string& name) const {
        Transform* t = Runtime().FindBone(name);
        return t ? t->gameObject() : nullptr;
    }

    GameObject* role = nullptr;
    GameObject* hip = nullptr;
    GameObject* spine = nullptr;
    engine::Avatar* avatar = nullptr;
    RoleAvatarControl* control = nullptr;
};

TEST_F(RoleAvatarControlTest, InitInstallsTheGameRuntimeOnce) {
    EXPECT_NE(dynamic_cast<game::RoleAvatarRuntime*>(&Runtime()), nullptr);
    engine::AvatarRuntime* first = &Runtime();
    // A second Init must keep the same runtime object, since a new one would lose the bones and
    // counts registered so far.
    control->Init();
    EXPECT_EQ(&Runtime(), first);
}

TEST_F(RoleAvatarControlTest, SkirtJoinsTheAvatarHipAndLeavesWithItsDetach) {
    GameObject* skirt = MakePart("Skirt", {"SkirtA"});
    GameObject* skirtA = skirt->transform()->Find("Bone/Hip/SkirtA")->gameObject();
    auto* cloth = skirtA->AddComponent<engine::Cloth>();
    cloth->mergeAvatarCollider = true;
    // These point at the part's own Hip and SkirtA. After attaching, the first must have been
    // swapped for the avatar's Hip, while the second is the same object in a new place.
    cloth->bones = {skirt->transform()->Find("Bone/Hip"), skirtA->transform()};

    control->AttachAvatarParts(skirt, nullptr);
    auto* part = skirt->GetComponent<engine::AvatarPart>();
    EXPECT_EQ(control->_parts.at("Skirt"), part->PartId());
    EXPECT_EQ(part->parentAvatar.Get(), avatar);

    // SkirtA moved under the avatar's Hip; the part object itself did not move.
    EXPECT_EQ(skirtA->transform()->parent(), hip->transform());
    EXPECT_EQ(skirt->transform()->parent(), nullptr);
    EXPECT_EQ(Registered("SkirtA"), skirtA);
    EXPECT_EQ(Runtime().RefCount(skirtA->transform()), 1);
    // One reference is the avatar's own and one is the skirt's. SkirtA has just one, because only
    // the skirt uses it.
    EXPECT_EQ(Runtime().RefCount(hip->transform()), 2);
    EXPECT_EQ(Registered("Bone"), nullptr);

    // Bones re-targeted onto the avatar's; the avatar's collider merged in.
    ASSERT_EQ(cloth->bones.size(), 2u);
    EXPECT_EQ(cloth->bones[0].Get(), hip->transform());
    EXPECT_EQ(cloth->bones[1].Get(), skirtA->transform());
    EXPECT_EQ(cloth->initCount, 1);
    ASSERT_EQ(cloth->colliders.size(), 1u);
    EXPECT_EQ(cloth->colliders[0].Get(), spine->GetComponent<engine::ClothCollider>());

    // Attaching again by the same name changes nothing.
    control->AttachAvatarParts(skirt, nullptr);
    EXPECT_EQ(Runtime().RefCount(hip->transform()), 2);

    // The bone now hangs under the avatar, so destroying it is up to the detach; the handle shows
    // when that has happened.
    engine::Ref<GameObject> skirtRef(skirtA);
    control->DetachAvatarParts(skirt);
    Frames(1);
    EXPECT_FALSE(skirtRef);
    EXPECT_TRUE(control->_parts.empty());
    EXPECT_EQ(Registered("SkirtA"), nullptr);
    EXPECT_EQ(Registered("Hip"), hip);
    // The count drops from 2 to 1 and not to 0, which is why the avatar's Hip survives the skirt.
    EXPECT_EQ(Runtime().RefCount(hip->transform()), 1);
    EXPECT_EQ(part->parentAvatar.Get(), nullptr);
}

TEST_F(RoleAvatarControlTest, SharedPartBonesLeaveWithTheLastPartThatUsesThem) {
    GameObject* a = MakePart("Coat", {"Tail"});
    GameObject* b = MakePart("Cape", {"Tail"});
    // Fetched before attaching, because the bone leaves this path once it is moved under the
    // avatar's Hip.
    GameObject* tail = a->transform()->Find("Bone/Hip/Tail")->gameObject();
    control->AttachAvatarParts(a, nullptr);
    control->AttachAvatarParts(b, nullptr);
    EXPECT_EQ(Runtime().RefCount(tail->transform()), 2);
    // The second part's own Tail stays in its fragment.
    EXPECT_EQ(b->transform()->Find("Bone/Hip/Tail")->parent()->parent()->gameObject()->name, "Bone");

    engine::Ref<GameObject> ref(tail);
    // The part that brought Tail in goes first. The count falls from 2 to 1, so the bone stays for
    // the second part and is destroyed only when that one is detached too.
    control->DetachAvatarParts(a);
    Frames(1);
    EXPECT_TRUE(ref);
    control->DetachAvatarParts(b);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Registered("Hip"), hip);
    EXPECT_EQ(Registered("Spine"), spine);
}

TEST_F(RoleAvatarControlTest, PartCollidersStayThePartsOwn) {
    // The part's Spine is a collider named like an avatar bone.
    GameObject* part = MakePart("Jacket", {"Spine"});
    // Both parts have a Spine, and the pointer is taken while the path still leads to the part's.
    GameObject* ownSpine = part->transform()->Find("Bone/Hip/Spine")->gameObject();
    ownSpine->AddComponent<engine::ClothCollider>();
    // A chain with no registered ancestor below the bone root goes under root.
    GameObject* loose = Child(part->transform()->Find("Bone")->gameObject(), "Sleeve");
    GameObject* cuff = Child(loose, "Cuff");

    control->AttachAvatarParts(part, nullptr);
    // The name now resolves to the part's Spine, although the avatar's own Spine still exists and
    // keeps its count of 1.
    EXPECT_EQ(Registered("Spine"), ownSpine);
    EXPECT_EQ(ownSpine->transform()->parent(), hip->transform());
    // The parent is the avatar object itself, not its child that is named Root. Cuff follows along
    // under Sleeve and is registered with it.
    EXPECT_EQ(loose->transform()->parent(), role->transform());
    EXPECT_EQ(Registered("Cuff"), cuff);
    EXPECT_EQ(Runtime().RefCount(cuff->transform()), 1);
    // The avatar's own Spine keeps its holder entry.
    EXPECT_EQ(Runtime().RefCount(spine->transform()), 1);
}

TEST_F(RoleAvatarControlTest, RefusalsAndMissingPieces) {
    // Same name: the second object is refused while the first is stored.
    GameObject* first = MakePart("Hat", {"Brim"});
    // The name is the same but the chain differs, so a wrongly accepted second part would show up
    // as a registered Feather.
    GameObject* second = MakePart("Hat", {"Feather"});
    control->AttachAvatarParts(first, nullptr);
    control->AttachAvatarParts(second, nullptr);
    EXPECT_EQ(second->GetComponent<engine::AvatarPart>()->parentAvatar.Get(), nullptr);
    EXPECT_EQ(Registered("Feather"), nullptr);

    // No part component: 0 is stored, and a later attach tries again.
    GameObject* plain = GameObject::Create("Scarf");
    Child(Child(plain, "Bone"), "Knot");
    control->AttachAvatarParts(plain, nullptr);
    // The entry exists with the value 0, meaning tried but not attached. Only a non-zero id blocks
    // another attempt under this name.
    EXPECT_EQ(control->_parts.at("Scarf"), 0);
    plain->AddComponent<engine::AvatarPart>();
    control->AttachAvatarParts(plain, nullptr);
    EXPECT_NE(control->_parts.at("Scarf"), 0);
    EXPECT_EQ(Registered("Knot")->transform()->parent(), role->transform());

    // A part found on an active child; a part without "Bone" does not attach.
    GameObject* holder = GameObject::Create("Belt");
    GameObject* inner = Child(holder, "Inner");
    inner->AddComponent<engine::AvatarPart>();
    control->AttachAvatarParts(holder, nullptr);
    EXPECT_EQ(control->_parts.at("Belt"), 0);
    EXPECT_EQ(inner->GetComponent<engine::AvatarPart>()->parentAvatar.Get(), nullptr);

    control->AttachAvatarParts(nullptr, nullptr);
    control->DetachAvatarParts(nullptr);
    control->DetachAvatarParts(GameObject::Create("Unknown"));
    // Hat, Scarf and Belt remain; the null calls and the unknown object neither add nor remove an
    // entry.
    EXPECT_EQ(control->_parts.size(), 3u);
}

TEST_F(RoleAvatarControlTest, AttachEventAndDestructionDetachEverything) {
    std::vector<std::string> heard;
    avatar->onAttachPart.AddListener(engine::Delegate<void(engine::Avatar*, engine::AvatarPart*)>(
        [&](engine::Avatar* a, engine::AvatarPart* p) {
            heard.push_back(a->gameObject()->name + ">" + p->gameObject()->name);
        },
        engine::DelegateKey::Unique()));
    GameObject* part = MakePart("Skirt", {"SkirtA"});
    // The part starts inactive to show that attaching switches it on.
    part->SetActive(false);
    control->AttachAvatarParts(part, nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"Role>Skirt"});
    EXPECT_TRUE(part->activeSelf());

    // Taken while the part is attached, since the name lookup no longer finds the bone afterwards.
    engine::Ref<GameObject> skirtA(Registered("SkirtA"));
    // Only the control is destroyed, not the avatar, so the part's bones must go while the
    // avatar's Hip stays registered.
    engine::Destroy(control);
    Frames(2);
    EXPECT_FALSE(skirtA);
    EXPECT_EQ(Registered("Hip"), hip);
}

TEST(RoleAvatarControlAlone, WithoutAnAvatarNothingAttaches) {
    // This test has no fixture, so it resets the engine itself, before and after, to share no
    // objects with other tests.
    engine::Player::Reset();
    GameObject* go = GameObject::Create("Loose");
    auto* control = go->AddComponent<RoleAvatarControl>();
    control->Init();
    GameObject* part = GameObject::Create("Skirt");
    part->AddComponent<engine::AvatarPart>();
    control->AttachAvatarParts(part, nullptr);
    // Unlike a failed attach on a real avatar, which stores 0, this leaves no entry at all.
    EXPECT_TRUE(control->_parts.empty());
    engine::Player::Reset();
}

}  // namespace
