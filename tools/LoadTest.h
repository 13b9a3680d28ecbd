#pragma once

#include "engine/GUI.h"

namespace game {

/// Test driver: on its first frame moves its object to (2, 0, 0) while
/// turning it to (0, 50, 0), both over 10 s, and starts a second move there;
/// draws a "Load Button" that does nothing.
class LoadTest : public engine::GUIBehaviour {
public:
    LoadTest() = default;
    LoadTest(const LoadTest&) = default;

protected:
    void Start() override;
    void OnGUI() override;
};

}  // namespace game
