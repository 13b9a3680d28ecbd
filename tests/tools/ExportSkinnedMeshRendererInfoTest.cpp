/*
 * Checks the export of skinned meshes to a Lua table that lists each mesh's root bone and bones by
 * name. The fixture builds a small model with two nested bones, puts the exporter on its top
 * object and points the data folder at a temporary directory. Tests add meshes with Mesh, run one
 * of the two exports and compare the file on disk byte for byte. One test also runs the result in
 * a Lua state, since unusual object names must still give valid Lua.
 */
#include "tools/ExportSkinnedMeshRendererInfo.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "engine/lua/LuaState.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using game::ExportSkinnedMeshRendererInfo;

engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform());
    return go;
}

// The mesh hangs below parent, while root and bones may be objects anywhere in the model. Bones
// keep the order of the list, which is the order in the file. The component is returned so that a
// test can damage it afterwards.
engine::SkinnedMeshRenderer* Mesh(engine::GameObject* parent, const std::string& name, engine::GameObject* root,
                                  std::initializer_list<engine::GameObject*> bones) {
    auto* mesh = Child(parent, name)->AddComponent<engine::SkinnedMeshRenderer>();
    mesh->rootBone = root->transform();
    for (engine::GameObject* bone : bones) mesh->bones.emplace_back(bone->transform());
    return mesh;
}

class ExportSkinnedMeshRendererInfoTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previous_ = engine::Application::dataPath;
        // The exporter derives its output path from this folder, so it has to be set before any
        // export or read.
        engine::Application::dataPath = dir_.Path().string();
        model_ = engine::GameObject::Create("Model");
        hips_ = Child(model_, "Hips");
        spine_ = Child(hips_, "Spine");
        exporter_ = model_->AddComponent<ExportSkinnedMeshRendererInfo>();
    }
    void TearDown() override {
        engine::Application::dataPath = previous_;
        EngineTest::TearDown();
    }
    // Reads the disk on every call, so a copy taken before a second export can be compared with
    // the result after it.
    std::string Written() const { return test::ReadFile(ExportSkinnedMeshRendererInfo::FilePath()); }

    test::TempDir dir_;
    std::string previous_;
    engine::GameObject* model_ = nullptr;
    engine::GameObject* hips_ = nullptr;
    engine::GameObject* spine_ = nullptr;
    ExportSkinnedMeshRendererInfo* exporter_ = nullptr;
    engine::LogCapture log_;
};

TEST_F(ExportSkinnedMeshRendererInfoTest, OneMeshGivesExactlyTheBoneListFile) {
    Mesh(model_, "Body", hips_, {hips_, spine_});
    exporter_->ExportChildren();
    // Every bone and every entry ends with a comma, the last one too, which Lua allows; the
    // expected text must keep them.
    EXPECT_EQ(Written(),
              "local avatar_part = {\n"
              "Body={root=\"Hips\",bones = {\"Hips\",\"Spine\",}},\n"
              "}\n return avatar_part\n");
    EXPECT_TRUE(log_.Contains("Body={root=\"Hips\""));  // the text is logged whole
}

TEST_F(ExportSkinnedMeshRendererInfoTest, ExportingAgainReplacesTheFileAndSkipsInactiveMeshes) {
    Mesh(model_, "Body", hips_, {});
    auto* hidden = Mesh(model_, "Hidden", hips_, {spine_});
    hidden->gameObject()->SetActive(false);
    exporter_->ExportChildren();
    const std::string once = Written();
    EXPECT_EQ(once, "local avatar_part = {\nBody={root=\"Hips\",bones = {}},\n}\n return avatar_part\n");
    exporter_->ExportChildren();
    // Equal text shows that the second export replaced the file; appending would have doubled it.
    EXPECT_EQ(Written(), once);
}

TEST_F(ExportSkinnedMeshRendererInfoTest, GroupsExportInListOrderEachWithItsOwnMeshes) {
    auto* hair = Child(model_, "HairGroup");
    auto* shoes = Child(model_, "ShoeGroup");
    Mesh(hair, "Hair", hips_, {spine_});
    Mesh(shoes, "Shoe_L", hips_, {hips_});
    // The group object carries a mesh as well, which is exported before those of its children.
    shoes->AddComponent<engine::SkinnedMeshRenderer>()->rootBone = hips_->transform();  // the group itself
    // Shoes come first although hair was created first, so the output shows that the list, not the
    // hierarchy, sets the order.
    exporter_->group = {shoes->transform(), hair->transform()};
    exporter_->ExportGroup();
    EXPECT_EQ(Written(),
              "local avatar_part = {\n"
              "ShoeGroup={root=\"Hips\",bones = {}},\n"
              "Shoe_L={root=\"Hips\",bones = {\"Hips\",}},\n"
              "Hair={root=\"Hips\",bones = {\"Spine\",}},\n"
              "}\n return avatar_part\n");
}

TEST_F(ExportSkinnedMeshRendererInfoTest, AnEmptyGroupOrABrokenMeshWritesNothing) {
    const std::string before = "kept";
    // Places a file where the exporter writes, so an export that fails but still writes would be
    // noticed.
    dir_.Write("Lua/Config/avatar_part.lua", before);
    exporter_->ExportGroup();
    EXPECT_TRUE(log_.Contains(engine::LogType::Error, "group还没赋值"));

    auto* noRoot = Mesh(model_, "NoRoot", hips_, {spine_});
    noRoot->rootBone = nullptr;
    exporter_->ExportChildren();
    EXPECT_TRUE(log_.Contains(engine::LogType::Error, "'NoRoot' has no root bone"));
    // The root is repaired first, so that the next export gets as far as the missing bone. Bones
    // are numbered from zero: the spine is 0 and the added null is 1.
    noRoot->rootBone = hips_->transform();
    noRoot->bones.emplace_back(nullptr);
    exporter_->ExportChildren();
    EXPECT_TRUE(log_.Contains(engine::LogType::Error, "'NoRoot' misses its bone 1"));
    EXPECT_EQ(Written(), before);
}

TEST_F(ExportSkinnedMeshRendererInfoTest, NamesThatAreNotLuaNamesStillLoad) {
    // Three awkward names: quotes and a backslash that need escaping, a Lua keyword and a name
    // with a space. The last two cannot be bare table keys and are written as ["..."].
    auto* odd = Child(model_, "say \"hi\"\\");
    Mesh(model_, "end", odd, {odd});
    Mesh(model_, "Body 2", hips_, {spine_});
    exporter_->ExportChildren();
    const std::string text = Written();
    EXPECT_NE(text.find("[\"end\"]={root=\"say \\\"hi\\\"\\\\\""), std::string::npos) << text;
    engine::lua::LuaState lua;
    // The exported text ends with a return, so it is wrapped in a function and called to get the
    // table. Lua lists start at 1, hence bones[1].
    ASSERT_TRUE(lua.DoString("local t = (function() " + text +
                             " end)()\n"
                             "assert(t['end'].root == 'say \"hi\"\\\\')\n"
                             "assert(t['Body 2'].bones[1] == 'Spine')\n"
                             "odd_ok = true"));
}

}  // namespace
