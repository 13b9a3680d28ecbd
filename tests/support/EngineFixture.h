/*
 * Gives engine tests a clean start and a way to check callback order. The fixture resets the
 * player around each test and steps it with Frames, while Probe components append to a vector
 * supplied by the test. Several probes can share one vector, which then shows their calls
 * interleaved in the order they happened.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/MonoBehaviour.h"
#include "engine/Player.h"
#include "engine/Time.h"

namespace test {

/// A clean world and clock for each test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::Reset();
        engine::Application::ResetQuit();
    }
    void TearDown() override { engine::Player::Reset(); }

    static void Frames(int n, float dt = 1.0f / 60.0f) { engine::Player::Run(n, dt); }
};

/// Records every lifecycle call as "<label>.<Callback>" into a shared journal.
class Probe : public engine::MonoBehaviour {
public:
    Probe() = default;
    Probe(std::vector<std::string>* journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    // Not owned: it must stay alive as long as callbacks can arrive, OnDestroy included. Null
    // turns recording off.
    std::vector<std::string>* journal_ = nullptr;
    std::string label_;
    bool throwInUpdate = false;

protected:
    void Note(const char* what) {
        if (journal_) journal_->push_back(label_ + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Noted before the throw, so a failing Update still appears in the journal.
        Note("Update");
        if (throwInUpdate) throw std::runtime_error("probe failure");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "Unfocus"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
};

}  // namespace test
