#include <vector>

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/CameraStack.h"
#include "engine/GameObject.h"
#include "tests/support/EngineFixture.h"
#include "ui/LUtils.h"

using engine::Camera;
using engine::CameraStack;
using engine::GameObject;

namespace {

class LUtilsTest : public test::EngineTest {
protected:
    static Camera* NewCamera(float depth, const char* tag = "Untagged") {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag(tag);
        auto* camera = go->AddComponent<Camera>();
        camera->depth = depth;
        return camera;
    }
    static std::vector<float> Depths(const CameraStack& stack) {
        std::vector<float> out;
        for (const auto& ref : stack.cameras) out.push_back(ref ? ref->depth : -999.0f);
        return out;
    }
};

TEST_F(LUtilsTest, SortCameraByDepthOrdersTheMainCamerasStack) {
    game::LUtils::SortCameraByDepth();  // no main camera: nothing to do
    Camera* main = NewCamera(0.0f, "MainCamera");
    game::LUtils::SortCameraByDepth();  // no stack yet
    EXPECT_EQ(main->GetComponent<CameraStack>(), nullptr);

    CameraStack* stack = CameraStack::Of(main);
    Camera* doomed = NewCamera(-5.0f);
    // Less than 1 apart counts as equal: 1.5 and 1.0 keep their order.
    for (float depth : {3.0f, 1.5f, 10.0f, -1.0f, 1.0f}) stack->cameras.emplace_back(NewCamera(depth));
    stack->cameras.insert(stack->cameras.begin() + 2, doomed);
    engine::DestroyImmediate(doomed->gameObject());

    game::LUtils::SortCameraByDepth();
    EXPECT_EQ(Depths(*stack), (std::vector<float>{-1.0f, 1.5f, 1.0f, 3.0f, 10.0f, -999.0f}));
}

}  // namespace
