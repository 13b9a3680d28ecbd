/*
 * Writes small JSON scenes, templates and text files into a temporary folder, loads them through
 * SceneManager or Resources, and inspects what comes out. The Fields component is the probe: it
 * reads its members from the JSON, counts its awakenings and notes whether its reference was
 * already set by then. The fixture registers it by name so that the files can ask for it, and
 * points the data path at the folder. Loaded resources are shared engine state, so they are
 * unloaded around each test.
 */
#include <gtest/gtest.h>

#include "engine/CloneMap.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SerializedObject.h"
#include "engine/TextAsset.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using engine::GameObject;
using engine::LogType;
using engine::SceneManager;

namespace {

// The member defaults matter: a field that is absent from the JSON or has the wrong type must
// leave them as they are.
class Fields : public engine::MonoBehaviour {
public:
    std::string label = "default";
    int count = 1;
    glm::vec3 offset{0.0f};
    engine::Ref<GameObject> target;
    int awakeCount = 0;
    bool targetSeenInAwake = false;

    void Deserialize(const engine::SerializedObject& f) override {
        f.Read("label", label);
        f.Read("count", count);
        f.Read("offset", offset);
        target = f.ReadObject("target");
    }
    // A clone starts out with the original's target; the map swaps it for the matching object in
    // the copied tree.
    void OnCloned(const engine::CloneMap& map) override { target = map.Remap(target); }

protected:
    void Awake() override {
        ++awakeCount;
        // Taken down here because a check after loading could not tell a reference set before
        // Awake from one set later.
        targetSeenInAwake = static_cast<bool>(target);
    }
};

class SceneTest : public test::EngineTest {
protected:
    test::TempDir dir;
    void SetUp() override {
        EngineTest::SetUp();
        engine::ComponentRegistry::Register<Fields>("Fields");
        // Scene files are then found under Scenes/ and resources under Resources/ in this test's
        // own folder.
        engine::Application::dataPath = dir.Path().string();
        engine::Resources::SetRoot("");
        // Loads are cached by path, so a leftover entry could answer for a file this test writes
        // under the same name.
        engine::Resources::UnloadAll();
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        EngineTest::TearDown();
    }
};

// Root's component refers to Root's own child, so the child has to exist before the reference is
// resolved, and being inactive must not hide it from that lookup.
const char* kScene = R"({"objects": [
  {"name": "Root", "position": [1, 2, 3], "components": [
     {"type": "Fields", "fields": {"label": "hello", "count": 7, "offset": [4, 5, 6],
                                   "target": {"ref": "Root/Child"}}}],
   "children": [{"name": "Child", "active": false, "tag": "Player", "layer": 3}]},
  {"name": "Second"}
]})";

TEST_F(SceneTest, LoadsObjectsFieldsReferencesAndHierarchy) {
    dir.Write("Scenes/Main.json", kScene);
    engine::Scene scene = SceneManager::LoadScene("Main");
    ASSERT_TRUE(scene.IsValid());
    EXPECT_EQ(SceneManager::GetActiveScene(), scene);
    ASSERT_EQ(scene.rootCount(), 2);
    GameObject* root = scene.GetRootGameObjects()[0];
    auto* f = root->GetComponent<Fields>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->label, "hello");
    EXPECT_EQ(f->count, 7);
    EXPECT_EQ(f->offset, glm::vec3(4, 5, 6));
    EXPECT_TRUE(f->targetSeenInAwake);  // fields are read before any Awake
    EXPECT_EQ(root->transform()->position(), glm::vec3(1, 2, 3));
    GameObject* child = f->target.Get();
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(child->tag(), "Player");
    EXPECT_EQ(child->layer, 3);
    EXPECT_EQ(GameObject::Find("Root"), root);
    EXPECT_EQ(GameObject::Find("Root/Child"), nullptr);  // inactive
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsSurvivors) {
    dir.Write("Scenes/A.json", R"({"objects": [{"name": "FromA"}]})");
    dir.Write("Scenes/B.json", R"({"objects": [{"name": "FromB"}]})");
    SceneManager::LoadScene("A");
    GameObject* keep = GameObject::Create("Keeper");
    engine::DontDestroyOnLoad(keep);
    // Held as a Ref because the next load destroys the object; a raw pointer would dangle.
    engine::Ref<GameObject> fromA(GameObject::Find("FromA"));
    SceneManager::LoadScene("B");
    EXPECT_FALSE(fromA);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    SceneManager::LoadScene("A", engine::LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load adds A beside B without making it active. The count of 2 is those two
    // scenes; the surviving Keeper adds none.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
    EXPECT_TRUE(SceneManager::UnloadScene("A"));
    EXPECT_EQ(GameObject::Find("FromA"), nullptr);
    EXPECT_NE(GameObject::Find("FromB"), nullptr);
}

// One faulty scene, with a part of the error that loading it must log.
struct BadScene {
    const char* name;
    const char* text;  // null: no file at all
    const char* logged;
};

TEST_F(SceneTest, BrokenScenesAreReportedAndTheRestLoads) {
    const BadScene cases[] = {
        {"Missing", nullptr, "Missing.json is missing"},
        {"NotJson", "{objects: oops", "not a JSON scene"},
        {"UnknownType", R"({"objects": [{"name": "Ok", "components": [{"type": "Nope"}]}]})",
         "unknown component type 'Nope'"},
        {"WrongField", R"({"objects": [{"name": "Ok", "components": [{"type": "Fields", "fields": {"count": "x"}}]}]})",
         "field 'count' has the wrong type"},
        {"BadRef",
         R"({"objects": [{"name": "Ok", "components": [{"type": "Fields", "fields": {"target": {"ref": "Nowhere"}}}]}]})",
         "refers to 'Nowhere'"},
    };
    for (const BadScene& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) dir.Write(std::string("Scenes/") + c.name + ".json", c.text);
        // Created anew for each case and before the load, so an earlier case's error cannot
        // satisfy the check.
        engine::LogCapture log;
        SceneManager::LoadScene(c.name);
        EXPECT_TRUE(log.Contains(LogType::Error, c.logged));
        // The first two cases have no readable scene and so no object. In the others only one
        // detail is wrong, and Ok must still be created.
        if (c.text && std::string(c.name) != "NotJson") {
            GameObject* ok = GameObject::Find("Ok");
            ASSERT_NE(ok, nullptr);
            // In the UnknownType case Ok carries no Fields, so there is nothing to compare.
            if (auto* f = ok->GetComponent<Fields>()) {
                EXPECT_EQ(f->count, 1);  // default kept
            }
        }
    }
}

TEST_F(SceneTest, TemplatesLoadOnceAndInstantiateWithRemappedReferences) {
    dir.Write("Resources/Prefabs/Thing.prefab", R"({"name": "Thing", "components": [
        {"type": "Fields", "fields": {"target": {"ref": "Thing/Part"}}}], "children": [{"name": "Part"}]})");
    auto* templ = engine::Resources::Load<GameObject>("Prefabs/Thing");
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(engine::Resources::Load<GameObject>("Prefabs/Thing"), templ);
    EXPECT_EQ(templ->GetComponent<Fields>()->awakeCount, 0);  // templates never wake
    // The template is held by Resources and is not part of a scene, so a search by name passes it
    // over.
    EXPECT_EQ(GameObject::Find("Thing"), nullptr);

    GameObject* a = engine::Instantiate(templ);
    GameObject* b = engine::Instantiate(templ);
    auto* fa = a->GetComponent<Fields>();
    auto* fb = b->GetComponent<Fields>();
    EXPECT_EQ(fa->awakeCount, 1);
    // Each copy must point at its own Part. A reference copied as it stands would lead both to the
    // template's Part.
    EXPECT_EQ(fa->target.Get(), a->transform()->Find("Part")->gameObject());
    EXPECT_EQ(fb->target.Get(), b->transform()->Find("Part")->gameObject());
}

TEST_F(SceneTest, TextAssetsAndMissingResources) {
    dir.Write("Resources/Config/App.json", R"({"k": 1})");
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    dir.Write("Resources/Data/blob.bytes", std::string("\0\1\2", 3));
    auto* text = engine::Resources::Load<engine::TextAsset>("Config/App");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), R"({"k": 1})");
    EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("Data/blob")->bytes().size(), 3u);

    engine::LogCapture log;
    EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("Config/Nope"), nullptr);
    // A path that climbs out of the resource folder is refused.
    EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("../outside"), nullptr);
    EXPECT_EQ(engine::Resources::Load<GameObject>("Config/App"), nullptr);  // not a template
    // One error for each of the three failed loads above.
    EXPECT_EQ(log.Count(LogType::Error), 3u);
    dir.Write("Resources/Broken.prefab", "not json");
    EXPECT_EQ(engine::Resources::Load<GameObject>("Broken"), nullptr);
    EXPECT_TRUE(log.Contains("not a JSON object template"));
}

}  // namespace
