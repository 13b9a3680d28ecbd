#pragma once

#include <gtest/gtest.h>

#include <string>

#include <glm/vec2.hpp>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/lua/LuaState.h"
#include "tests/app/PlayerFixture.h"
#include "tests/support/EngineFixture.h"

namespace test {

/// A clean world with a VM that has the scripting API the player registers.
class UiLuaTest : public EngineTest {
protected:
    engine::lua::LuaState lua;
    engine::LogCapture log;

    void SetUp() override {
        EngineTest::SetUp();
        RegisterPlayerApi(lua);
        EXPECT_FALSE(log.Contains("Lua error")) << "the registration itself failed";
    }
    /// Runs a chunk; the test fails when it raises.
    void Run(const char* script) {
        if (lua.DoString(script)) return;
        std::string errors;
        for (const auto& entry : log.Entries()) errors += entry.message + "\n";
        ADD_FAILURE() << script << "\n" << errors;
    }
    /// Makes `go` the global `name` of the VM.
    void SetGlobal(const char* name, engine::GameObject* go) {
        lua.DoString("function SetGlobalForTest(name, value) _G[name] = value end");
        lua.Call(lua.GetFunction("SetGlobalForTest"), {engine::lua::Value(name), engine::lua::Value(go)});
    }

    /// An overlay canvas with a raycaster: world positions are screen pixels.
    engine::GameObject* NewCanvas(int sortingOrder = 0) {
        engine::GameObject* go = engine::GameObject::Create("Canvas");
        go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        go->AddComponent<engine::GraphicRaycaster>();
        engine::RectTransform::Of(go)->sizeDelta = {1080.0f, 1920.0f};
        return go;
    }
    /// A `size` element with an image centred on `center` (screen pixels) under `parent`.
    static engine::GameObject* NewElement(engine::GameObject* parent, const std::string& name, glm::vec2 center,
                                          glm::vec2 size = {100.0f, 100.0f}) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        engine::RectTransform::Of(go)->sizeDelta = size;
        go->transform()->SetPosition({center.x, center.y, 0.0f});
        go->AddComponent<engine::Image>();
        return go;
    }

    // The pointer, through the engine's input: each call is one frame.
    static void PointerDown(glm::vec2 at) {
        engine::Input::SetMousePosition(at);
        engine::Input::SetMouseButton(0, true);
        Frames(1);
    }
    static void PointerMove(glm::vec2 at) {
        engine::Input::SetMousePosition(at);
        Frames(1);
    }
    static void PointerUp(glm::vec2 at) {
        engine::Input::SetMousePosition(at);
        engine::Input::SetMouseButton(0, false);
        Frames(1);
    }
    static void Tap(glm::vec2 at) {
        PointerDown(at);
        PointerUp(at);
    }
};

}  // namespace test
