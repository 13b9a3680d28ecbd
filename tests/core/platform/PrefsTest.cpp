/*
 * Checks that Prefs turns gets and sets into requests for the handlers on a static event, which is
 * cleared around each test. Without a handler a get falls back to the caller's default.
 */
#include "core/platform/Prefs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using game::SDK::Scripts::Utils::Prefs;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::PrefsEvent.Clear(); }
    void TearDown() override { Prefs::PrefsEvent.Clear(); }
};

TEST_F(PrefsTest, WithoutHandlerGetGivesTheDefaultAndSetDoesNothing) {
    EXPECT_EQ(Prefs::GetItem("k", "fallback"), "fallback");
    EXPECT_NO_THROW(Prefs::SetItem("k", "v"));
}

TEST_F(PrefsTest, RequestsReachTheHandlerAndTheLastAnswerWins) {
    std::vector<std::string> requests;
    Prefs::Handler store = [&](const std::string& type, const std::string& key, const std::string& value) {
        requests.push_back(type + " " + key + "=" + value);
        return std::string("stored");
    };
    Prefs::Handler later = [](const std::string&, const std::string&, const std::string&) {
        return std::string("last");
    };
    Prefs::PrefsEvent.Add(store);
    Prefs::SetItem("name", "ann");
    EXPECT_EQ(Prefs::GetItem("name", "none"), "stored");
    Prefs::PrefsEvent.Add(later);
    EXPECT_EQ(Prefs::GetItem("name", "none"), "last");
    // A GET carries the default as its value, hence "none". The third request shows that `store`
    // still runs although the answer of `later` is the one returned.
    EXPECT_EQ(requests, (std::vector<std::string>{"SET name=ann", "GET name=none", "GET name=none"}));
}

}  // namespace
