/*
 * Checks that a hook slot serves a plain Greeter while nothing is installed, hands out the
 * installed object itself rather than a copy, and gives up its share of it when null is installed.
 */
#include "engine/HookSlot.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

class Greeter {
public:
    virtual ~Greeter() = default;
    virtual std::string Greet() { return "neutral"; }
};

class Loud : public Greeter {
public:
    std::string Greet() override { return "installed"; }
};

using Slot = engine::HookSlot<Greeter>;

TEST(HookSlotTest, NeutralUntilInstalledAndAgainAfterNull) {
    EXPECT_EQ(Slot::Current().Greet(), "neutral");
    auto loud = std::make_shared<Loud>();
    Slot::Install(loud);
    EXPECT_EQ(Slot::Current().Greet(), "installed");
    EXPECT_EQ(&Slot::Current(), loud.get());
    Slot::Install(nullptr);
    EXPECT_EQ(Slot::Current().Greet(), "neutral");
    EXPECT_EQ(loud.use_count(), 1);  // the slot let go of it
}

}  // namespace
