/*
 * Checks the exact JSON text that ToJson gives for a value array: first a table of inputs with
 * their expected strings, then a null array, and last an array whose object was destroyed after it
 * was stored.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/lua/ValueJson.h"
#include "tests/support/EngineFixture.h"

using engine::lua::MakeValueArray;
using engine::lua::Value;
using engine::lua::ValueArray;

namespace {

class ValueJsonTest : public test::EngineTest {};

TEST_F(ValueJsonTest, RendersEachKindOfValue) {
    engine::GameObject* go = engine::GameObject::Create("obj");
    // The instance ID is known only at run time, so the expected text is built from it.
    const std::string objectText = "\"Object#" + std::to_string(go->GetInstanceID()) + "\"";
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<Value> values;
        std::string json;
    };
    // JSON has no infinity, so it becomes null. The byte \xff is not valid UTF-8 and is replaced
    // by U+FFFD, the bytes EF BF BD. 3.0 prints as 3, and 0.1f as 0.1 without the extra digits of
    // its double value.
    const std::vector<Case> cases = {
        {{}, "[]"},
        {{Value(), true, false}, "[null,true,false]"},
        {{42, -7, 0.5, 3.0}, "[42,-7,0.5,3]"},
        {{inf}, "[null]"},
        {{"down", 12}, R"(["down",12])"},
        {{"quote\" slash\\ line\n"}, R"(["quote\" slash\\ line\n"])"},
        {{std::string("bad \xff byte")}, "[\"bad \xEF\xBF\xBD byte\"]"},
        {{glm::vec3(0.1f, -2.0f, 0.0f)}, "[[0.1,-2,0]]"},
        {{glm::vec2(1.5f, 2.0f), glm::vec4(1, 2, 3, 4)}, "[[1.5,2],[1,2,3,4]]"},
        {{Value(go)}, "[" + objectText + "]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::lua::ToJson(MakeValueArray(c.values)), c.json);
    }
    EXPECT_EQ(engine::lua::ToJson(nullptr), "[]");

    ValueArray withObject = MakeValueArray({Value(go)});
    engine::DestroyImmediate(go);
    // The array still holds its value, so whether the object lives must be decided at the time of
    // rendering.
    EXPECT_EQ(engine::lua::ToJson(withObject), "[null]");
}

}  // namespace
