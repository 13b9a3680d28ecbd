/*
 * Checks that objects are created from a registered name and constructor arguments, and that
 * failures give null plus one logged message. The fixture registers small module types and listens
 * to the debug event, so the tests can read the logged text from a vector. Registrations and
 * listeners are static and are cleared around each test.
 */
#include "core/platform/Factory.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/Debuger.h"

namespace {

using namespace game::SDK::Scripts::Utils;

struct Module {
    virtual ~Module() = default;
    virtual std::string Name() const = 0;
};
// Has two constructors, and the name it returns shows which one ran: "login" without a tag,
// "login-x" with the tag "-x".
struct GFW_Login : Module {
    GFW_Login() = default;
    explicit GFW_Login(std::string tag) : tag_(std::move(tag)) {}
    std::string Name() const override { return "login" + tag_; }
    std::string tag_;
};
struct Broken : Module {
    Broken() { throw std::runtime_error("broken constructor"); }
    std::string Name() const override { return {}; }
};
// Unrelated to Module, so asking for it under a module's name must fail.
struct Other {
    virtual ~Other() = default;
};

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Factory::Clear();
        Debuger::debugerEvent.Clear();
        // The handler captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        Debuger::debugerEvent.Add(
            Debuger::Handler([this](const std::string&, const std::string& msg) { errors.push_back(msg); }));
        Factory::Register<Module, GFW_Login>("GFW_Login");
        // The same name is registered a second time with a string argument; both entries stay
        // usable.
        Factory::Register<Module, GFW_Login, std::string>("GFW_Login");
        Factory::Register<Module, Broken>("Broken");
    }
    void TearDown() override {
        Factory::Clear();
        Debuger::debugerEvent.Clear();
    }
    std::vector<std::string> errors;
};

TEST_F(FactoryTest, CreatesByNameWithTheFittingConstructor) {
    EXPECT_EQ(Factory::Create<Module>("GFW_Login")->Name(), "login");
    // Passed as a std::string, the argument type given at registration.
    EXPECT_EQ(Factory::Create<Module>("GFW_Login", std::string("-x"))->Name(), "login-x");
    EXPECT_EQ(Factory::_Create<Module>("GFW_Login")->Name(), "login");
    // No name is passed here, so the entry has to be found from the requested type alone.
    EXPECT_TRUE(Factory::Create<GFW_Login>());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FactoryTest, FailuresAreLoggedAndGiveNone) {
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing.
        std::unique_ptr<Module> (*create)();
        const char* logPrefix;
    };
    // The cases are an unknown name, an argument that fits no registered constructor, and a
    // constructor that throws, whose text ends up in the message.
    const Case cases[] = {
        {[] { return Factory::Create<Module>("Nope"); }, "load type error Nope ==> "},
        {[] { return Factory::Create<Module>("GFW_Login", 3); }, "type error "},
        {[] { return Factory::Create<Module>("Broken"); }, "type error broken constructor"},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_EQ(c.create(), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with(c.logPrefix)) << errors[0];
    }
    errors.clear();
    // The name exists but was registered for Module, so the result is null and one error is
    // logged.
    EXPECT_EQ(Factory::Create<Other>("GFW_Login"), nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Factory::_Create<Other>("GFW_Login"), nullptr);
    EXPECT_EQ(Factory::_Create<Module>("Nope"), nullptr);
}

}  // namespace
