/*
 * Checks how JSON documents become object trees: how deep they may nest, what happens beyond that,
 * and which object a path reference picks. Chain() writes a nested document of a given depth whose
 * root refers to its deepest object; RefHolder receives that reference, and the test reads it back
 * from the built root. Log captures set up before the builds show whether a document was refused
 * or a reference left unresolved.
 */
#include "engine/ObjectBuilder.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SerializedObject.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogType;
using engine::ObjectBuilder;

namespace {

// Smallest component with a reference field. A path that finds no object leaves `target` empty.
class RefHolder : public engine::MonoBehaviour {
public:
    engine::Ref<GameObject> target;
    void Deserialize(const engine::SerializedObject& f) override { target = f.ReadObject("target"); }
};

// `depth` objects each the only child of the one before, named "L1".."L<depth>";
// the root holds a reference to the deepest.
std::string Chain(int depth) {
    // The root is written first but refers to the deepest object, so the whole path has to exist
    // before any text. Depth 3 gives "L1/L2/L3".
    std::string path;
    for (int i = 1; i <= depth; ++i) path += (i > 1 ? "/L" : "L") + std::to_string(i);
    std::string text;
    // Each pass opens an object and leaves it open, with its child list open too unless it is the
    // deepest.
    for (int i = 1; i <= depth; ++i) {
        text += R"({"name": "L)" + std::to_string(i) + "\"";
        if (i == 1)
            text += R"(, "components": [{"type": "RefHolder", "fields": {"target": {"ref": ")" + path + R"("}}}])";
        if (i < depth) text += R"(, "children": [)";
    }
    // The first brace closes the deepest object; each of the depth - 1 parents then closes its
    // list and itself. Depth 3 ends in "}]}]}".
    text += "}";
    for (int i = 1; i < depth; ++i) text += "]}";
    return text;
}

class ObjectBuilderTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The JSON names RefHolder by this string, so it must be registered before any build.
        engine::ComponentRegistry::Register<RefHolder>("RefHolder");
    }
};

TEST_F(ObjectBuilderTest, NestingUpToTheLimitBuildsAndReferencesReachTheDeepest) {
    // The limit is inclusive: a chain of exactly kMaxDepth objects still builds.
    const nlohmann::json doc = nlohmann::json::parse(Chain(ObjectBuilder::kMaxDepth));
    LogCapture log;
    GameObject* root = ObjectBuilder::BuildTemplate(doc, "deep.prefab");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    GameObject* deepest = root->GetComponent<RefHolder>()->target.Get();
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->name, "L" + std::to_string(ObjectBuilder::kMaxDepth));
}

// One level more, or a hundred thousand, is a refused file: one error, nothing built.
TEST_F(ObjectBuilderTest, DeeperNestingIsARefusedFile) {
    // The first depth pins the limit itself. The second would exhaust the stack of a builder that
    // recursed to the bottom before refusing.
    for (int depth : {ObjectBuilder::kMaxDepth + 1, 100000}) {
        SCOPED_TRACE(depth);
        // Parsed twice: copying a JSON value that deep would recurse in the library.
        const nlohmann::json doc = nlohmann::json::parse(Chain(depth));
        const nlohmann::json list = nlohmann::json::parse("[" + Chain(depth) + "]");
        LogCapture log;
        EXPECT_EQ(ObjectBuilder::BuildTemplate(doc, "deep.prefab"), nullptr);
        EXPECT_TRUE(ObjectBuilder::BuildTemplates(list, "Deep.json").empty());
        // One error from each of the two calls, not one for each level.
        EXPECT_EQ(log.Count(LogType::Error), 2u);
        EXPECT_TRUE(log.Contains(LogType::Error, "deep.prefab: refused: objects are nested deeper than 64 levels"));
        EXPECT_TRUE(log.Contains(LogType::Error, "Deep.json: refused"));
    }
}

// A path names the first object in file order that has it, as objects of the
// same name may repeat; a name may itself hold '/'.
TEST_F(ObjectBuilderTest, ReferencesFindTheFirstObjectInFileOrderWithThatPath) {
    // The holder comes first, so its references point forward to objects later in the file. "A/B"
    // passes over the first A, which has only "Other", and takes the B of the second A before that
    // of the third. "x/y/z" is found as the name "x/y" followed by "z".
    const nlohmann::json doc = nlohmann::json::parse(R"([
        {"name": "Holder", "components": [
            {"type": "RefHolder", "fields": {"target": {"ref": "A/B"}}},
            {"type": "RefHolder", "fields": {"target": {"ref": "A/B/C"}}},
            {"type": "RefHolder", "fields": {"target": {"ref": "x/y/z"}}},
            {"type": "RefHolder", "fields": {"target": {"ref": "A/Nowhere"}}}]},
        {"name": "A", "children": [{"name": "Other"}]},
        {"name": "A", "children": [{"name": "B", "tag": "Second", "children": [{"name": "C"}]}]},
        {"name": "A", "children": [{"name": "B", "tag": "Third"}]},
        {"name": "x/y", "children": [{"name": "z", "tag": "Slashed"}]}
    ])");
    LogCapture log;
    const auto roots = ObjectBuilder::BuildTemplates(doc, "Refs.json");
    ASSERT_EQ(roots.size(), 5u);
    // The components come back in file order, so index 0 holds "A/B" and index 3 "A/Nowhere".
    const auto holders = roots[0]->GetComponents<RefHolder>();
    ASSERT_EQ(holders.size(), 4u);
    ASSERT_TRUE(holders[0]->target);
    EXPECT_EQ(holders[0]->target->tag(), "Second");
    ASSERT_TRUE(holders[1]->target);
    EXPECT_EQ(holders[1]->target->name, "C");
    ASSERT_TRUE(holders[2]->target);
    EXPECT_EQ(holders[2]->target->tag(), "Slashed");
    // An unresolved path costs only that reference: it is logged, and all five roots are still
    // built.
    EXPECT_FALSE(holders[3]->target);
    EXPECT_TRUE(log.Contains(LogType::Error, "refers to 'A/Nowhere'"));
}

}  // namespace
