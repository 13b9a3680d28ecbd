/*
 * Checks the layer that exposes C++ classes to Lua. The fixture makes a fresh VM and registers a
 * set of small classes; a test then pushes objects as globals, runs a script whose asserts do the
 * checking, and reads the C++ side or the log afterwards. The themes are overload choice,
 * inheritance, error messages, and the identity and lifetime of objects seen from both languages.
 * Some static counters in the test classes outlive a VM, so tests compare against a value taken
 * beforehand or put the old one back.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/lua/Binding.h"
#include "engine/lua/StackCheck.h"
#include "tests/engine/lua/LuaTestUtil.h"

namespace {

using engine::lua::LuaState;
using engine::lua::Value;

// Covers what a bound class can have: several constructors, overloads told apart by type or by
// count, const and static methods, and a method that throws.
struct Counter {
    Counter() = default;
    explicit Counter(int start) : value(start) {}
    Counter(int start, std::string label) : value(start), name(std::move(label)) {}
    Counter(const Counter&) = default;
    // Counts every destruction in the process, so tests look at the difference and not at the
    // total.
    ~Counter() { ++destroyed; }

    int Add(int n) { return value += n; }
    // Returns text where the other overloads return numbers, so the result shows which one was
    // chosen.
    std::string Add(const std::string& text) { return name += text; }
    int Add(int a, int b) { return value += a * b; }
    double Scale(double f) const { return value * f; }
    int Double() const { return value * 2; }
    int Limit() const { return limit; }
    void SetLimit(int l) { limit = l; }
    void Fail() { throw std::runtime_error("counter broke"); }
    static int Twice(int x) { return 2 * x; }

    int value = 0;
    std::string name;
    int limit = 100;
    inline static int destroyed = 0;
    inline static int shared = 1;
};

// The gap between the values shows that Lua gets the real value and not the position in the list.
enum class Mode { Idle = 0, Run = 2 };

// The virtual destructor makes the type polymorphic, so its real class can be found through a base
// pointer.
struct Shape {
    virtual ~Shape() = default;
    int Sides() const { return sides; }
    int sides = 0;
};

struct Square : Shape {
    Square() { sides = 4; }
    int Area() const { return 16; }
};

// Derives from engine::Object, which is what lets Lua notice that it was destroyed; the plain
// structs above have no such tracking.
struct Unit : engine::Object {
    int Hit(int n) { return hp -= n; }
    int hp = 10;
};

struct Hero : Unit {
    std::string Title() const { return "hero"; }
};

// The same kinds of object reached in three ways: a plain base pointer, an engine object pointer
// and a Ref that notices when its object dies.
struct Holder {
    Shape* shape = nullptr;
    Unit* unit = nullptr;
    engine::Ref<Unit> ref;
};

// Overloaded methods need the casts, since the name alone does not say which function is meant. Fn
// takes the function as a template argument and is bound beside the ordinary form of the same
// function, so both can be compared. The variadic Dispatch is registered before the fixed one on
// purpose of the test below: the fixed one must win regardless of that order. Base classes are
// registered before the classes that name them as a base.
void RegisterTestClasses(LuaState& lua) {
    lua.Class<Counter>("Counter")
        .Constructor<>()
        .Constructor<int>()
        .Constructor<int, std::string>()
        .Method("Add", static_cast<int (Counter::*)(int)>(&Counter::Add))
        .Method("Add", static_cast<std::string (Counter::*)(const std::string&)>(&Counter::Add))
        .Method("Add", static_cast<int (Counter::*)(int, int)>(&Counter::Add))
        .Method("Scale", &Counter::Scale)
        .Method("Fail", &Counter::Fail)
        .Method("Describe", [](const Counter& self) { return self.name + "=" + std::to_string(self.value); })
        .Field("value", &Counter::value)
        .Field("name", &Counter::name)
        .Property("Double", &Counter::Double)
        .Property("Limit", &Counter::Limit, &Counter::SetLimit)
        .Static("Twice", &Counter::Twice)
        .Static("TwiceFn", engine::lua::Fn<&Counter::Twice>)
        .Method("ScaleFn", engine::lua::Fn<&Counter::Scale>)
        .Method("AddFn", engine::lua::Fn<static_cast<int (Counter::*)(int)>(&Counter::Add)>)
        .StaticField("shared", &Counter::shared)
        .Constant("MaxCount", 10)
        .Constant("Label", "counter")
        .Static("Dispatch", [](const std::string& key,
                               engine::lua::VarArgs rest) { return key + ":" + std::to_string(rest.values.size()); })
        .Static("Dispatch", [](const std::string& key, const Counter& record) {
            return key + ":record " + std::to_string(record.value);
        });
    lua.Enum<Mode>("Mode", {{"Idle", Mode::Idle}, {"Run", Mode::Run}});
    lua.Class<Shape>("Shape").Method("Sides", &Shape::Sides).Field("sides", &Shape::sides);
    lua.Class<Square>("Square").Base<Shape>().Constructor<>().Method("Area", &Square::Area);
    lua.Class<Unit>("Unit").Method("Hit", &Unit::Hit).Field("hp", &Unit::hp);
    lua.Class<Hero>("Hero").Base<Unit>().Method("Title", &Hero::Title);
    lua.Class<Holder>("Holder").Field("shape", &Holder::shape).Field("unit", &Holder::unit).Field("ref", &Holder::ref);
}

class LuaBindingTest : public ::testing::Test {
protected:
    LuaBindingTest() { RegisterTestClasses(lua); }

    template <class T>
    void SetGlobal(const char* name, T* object) {
        // Pushes a borrowed pointer: C++ stays the owner and must keep the object alive while
        // scripts use it. lua_setglobal pops the value again, which leaves the stack as it was.
        engine::lua::Stack<T*>::Push(lua.L(), object);
        lua_setglobal(lua.L(), name);
    }

    LuaState lua;
};

// The value of b is followed through the calls: 5 + 3 = 8, the text overload leaves it alone, 8 +
// 2 * 5 = 18, and half of that is 9. A mistaken overload would break the chain.
TEST_F(LuaBindingTest, ConstructorsAndOverloadsPickByCountAndType) {
    test::ExpectLua(lua, R"(
        local a = Counter.New()
        local b = Counter.New(5)
        local c = Counter.New(2, "c")
        assert(a.value == 0 and b.value == 5 and c.value == 2 and c.name == "c")
        assert(b:Add(3) == 8)
        assert(b:Add("x") == "x")
        assert(b:Add(2, 5) == 18)
        assert(b:Scale(0.5) == 9)
        assert(c:Describe() == "c=2")
    )");
}

// A trailing nil still counts as an argument, so three follow the key in the second call. In the
// last call a Counter is followed by one argument too many for the fixed form, and the variadic
// one takes both.
TEST_F(LuaBindingTest, FixedArgumentsWinOverVarArgs) {
    test::ExpectLua(lua, R"(
        assert(Counter.Dispatch("k") == "k:0")
        assert(Counter.Dispatch("k", 1, "two", nil) == "k:3")
        assert(Counter.Dispatch("k", Counter.New(4)) == "k:record 4")
        assert(Counter.Dispatch("k", Counter.New(4), 1) == "k:2")
    )");
}

// Inside a coroutine a binding gets that coroutine's own Lua state. Arguments and results must go
// through it and not through the main state; the object created before the yield must also still
// be valid after it.
TEST_F(LuaBindingTest, BindingsWorkInsideCoroutines) {
    test::ExpectLua(lua, R"(
        local co = coroutine.wrap(function()
            local c = Counter.New(1)
            coroutine.yield(c:Add(1))
            return c:Add(1), IsNull(c)
        end)
        assert(co() == 2)
        local n, null = co()
        assert(n == 3 and null == false)
    )");
}

// Double is computed from the value just written, 7 * 2 = 14, and Limit goes through its getter
// and setter. The checks after the script show that the writes reached the C++ object and not a
// copy.
TEST_F(LuaBindingTest, FieldsAndPropertiesReadAndWrite) {
    Counter counter(3);
    SetGlobal("counter", &counter);
    test::ExpectLua(lua, R"(
        counter.value = 7
        counter.name = "n"
        counter.Limit = 12
        assert(counter.Double == 14 and counter.Limit == 12)
    )");
    EXPECT_EQ(counter.value, 7);
    EXPECT_EQ(counter.name, "n");
    EXPECT_EQ(counter.limit, 12);
}

TEST_F(LuaBindingTest, ScriptMisuseRaisesClearErrors) {
    struct Case {
        const char* code;
        const char* message;
    };
    // Covers assignment, calls, construction, statics and metamethods used on the wrong thing.
    // Method messages list the object as the first argument, as in (Counter, boolean). The text
    // '2' is not turned into a number. A C++ exception has to come out as an ordinary Lua error,
    // because it must not cross the VM.
    const Case cases[] = {
        {"local c = Counter.New() c.Double = 1", "Counter.Double is read-only"},
        {"local c = Counter.New() c.nothing = 1", "Counter has no member 'nothing'"},
        {"local c = Counter.New() c.value = 'text'", "Counter.value expects integer, got string"},
        {"local c = Counter.New() c:Add(true)", "Counter.Add: no overload takes (Counter, boolean)"},
        {"Counter.New(1, 2, 3)", "Counter.New: no overload takes (number, number, number)"},
        {"Counter.TwiceFn('2')", "Counter.TwiceFn: no overload takes (string)"},
        {"Counter.TwiceFn(2, 3)", "Counter.TwiceFn: no overload takes (number, number)"},
        {"Counter.New():AddFn()", "Counter.AddFn: no overload takes (Counter)"},
        {"local c = Counter.New() c:Fail()", "counter broke"},
        {"Counter.MaxCountX = 3", "Counter has no static member 'MaxCountX'"},
        {"getmetatable(Counter.New()).__index(5, 'value')", "expected a Counter object"},
        {"getmetatable(Counter.New()).__index(5, 'nothing')", "not a bound object"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a message logged by an earlier one from satisfying
        // this check.
        engine::LogCapture log;
        EXPECT_FALSE(lua.DoString(c.code)) << c.code;
        // The error carries the script position, not one inside the binding layer.
        EXPECT_TRUE(log.Contains(engine::LogType::Error, std::string("chunk:1: ") + c.message)) << c.code;
    }
    // The VM is still usable after every error.
    EXPECT_EQ(test::Eval(lua, "Counter.Twice(21)").AsInt(), 42);
}

// AddFn changes the object, 4 + 2 = 6, and ScaleFn then sees the new value, 6 * 0.5 = 3. Writing
// Counter.shared from the script has to change the C++ static.
TEST_F(LuaBindingTest, StaticsConstantsAndEnums) {
    test::ExpectLua(lua, R"(
        assert(Counter.Twice(4) == 8 and Counter.TwiceFn(4) == 8)
        local c = Counter.New(4)
        assert(c:AddFn(2) == 6 and c:ScaleFn(0.5) == 3)
        assert(Counter.MaxCount == 10 and Counter.Label == "counter")
        assert(Mode.Idle == 0 and Mode.Run == 2)
        assert(Counter.shared == 1)
        Counter.shared = 5
    )");
    EXPECT_EQ(Counter::shared, 5);
    // The static outlives this VM, and the script above expects to find 1, so it is put back for
    // repeated runs.
    Counter::shared = 1;
}

TEST_F(LuaBindingTest, DerivedClassSeesBaseMembers) {
    test::ExpectLua(lua, R"(
        local s = Square.New()
        assert(s:Sides() == 4 and s.sides == 4 and s:Area() == 16)
        s.sides = 5
        assert(s:Sides() == 5)
    )");
}

TEST_F(LuaBindingTest, MembersAddedToABaseLaterShowInItsDerivedClasses) {
    // Naming a registered class again reopens it and adds to it; members registered before stay.
    lua.Class<Shape>("Shape")
        .Method("Twice", [](const Shape& s) { return 2 * s.sides; })
        .Property("Half", [](const Shape& s) { return s.sides / 2; })
        .StaticProperty("kind", [] { return std::string("shape"); });
    // A derived class's read-only member hides a writable one of its base.
    lua.Class<Square>("Square").ReadOnlyField("sides", &Shape::sides);
    test::ExpectLua(lua, R"(
        local s = Square.New()
        assert(s:Twice() == 8 and s.Half == 2 and Square.kind == "shape")
        assert(not pcall(function() s.sides = 1 end))
        local ok, message = pcall(function() s.Half = 1 end)
        assert(not ok and message:find("chunk:5: Square.Half is read-only", 1, true), message)
    )");
}

TEST_F(LuaBindingTest, AClassesOwnMethodHidesABasePropertyAndAPropertyKeepsItsName) {
    // A derived class's method hides a base property of its name; within one
    // class a property keeps its name from a method, whichever came first.
    lua.Class<Shape>("Shape").Property("Corners", [](const Shape& s) { return s.sides; });
    // Edge has the method first and Face the property first, so the two together show that the
    // order makes no difference.
    lua.Class<Square>("Square")
        .Method("Corners", [](const Square&) { return std::string("method"); })
        .Method("Edge", [](const Square&) { return std::string("method"); })
        .Property("Edge", [](const Square&) { return std::string("property"); })
        .Property("Face", [](const Square&) { return std::string("property"); })
        .Method("Face", [](const Square&) { return std::string("method"); });
    // A plain Shape with no sides still reads its own Corners property as 0: the method in Square
    // hides it for squares alone.
    Shape shape;
    SetGlobal("shape", &shape);
    test::ExpectLua(lua, R"(
        local s = Square.New()
        assert(s:Corners() == "method" and shape.Corners == 0)
        assert(s.Edge == "property" and s.Face == "property")
        assert(s:Sides() == 4 and s.sides == 4)
    )");
}

// The field is declared as a Shape pointer, yet the script can call Area, which belongs to Square.
// Reading the field twice must give the same userdata, or objects could not be compared or used as
// table keys.
TEST_F(LuaBindingTest, BasePointerPushesAsMostDerivedClass) {
    Square square;
    Holder holder;
    holder.shape = &square;
    SetGlobal("holder", &holder);
    test::ExpectLua(lua, R"(
        local s = holder.shape
        assert(s:Area() == 16 and s:Sides() == 4)
        assert(tostring(s):find("^Square"))
        assert(rawequal(holder.shape, holder.shape))
    )");
}

TEST_F(LuaBindingTest, LuaOwnedObjectIsDeletedWhenCollected) {
    int before = Counter::destroyed;
    // An object made by New belongs to Lua. The block ends its scope before the collection, so
    // nothing refers to it any more.
    test::ExpectLua(lua, "do local c = Counter.New(1) end collectgarbage() collectgarbage()");
    EXPECT_EQ(Counter::destroyed, before + 1);

    // An object that C++ owns is never deleted by Lua.
    auto* counter = new Counter(2);
    // Taken anew, because the collection above has already raised the count.
    before = Counter::destroyed;
    SetGlobal("borrowed", counter);
    test::ExpectLua(lua, "borrowed = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(Counter::destroyed, before);
    delete counter;
}

// Scripts can keep a userdata longer than its object lives. After the delete such a value must
// read as null and raise an error naming the class when used, instead of touching freed memory.
TEST_F(LuaBindingTest, DestroyedEngineObjectReadsAsDead) {
    auto* unit = new Unit();
    Holder holder;
    holder.unit = unit;
    holder.ref = unit;
    SetGlobal("holder", &holder);
    SetGlobal("unit", unit);
    // The same object pushed directly, through a pointer field and through a Ref is one userdata.
    // The hit takes hp from 10 to 7.
    test::ExpectLua(lua, R"(
        assert(not IsNull(unit) and unit.hp == 10 and unit:Hit(3) == 7)
        assert(rawequal(unit, holder.unit) and rawequal(unit, holder.ref))
    )");
    delete unit;
    // A plain pointer does not notice the deletion and has to be cleared by hand; the Ref beside
    // it is left alone and must read as nil by itself.
    holder.unit = nullptr;
    // Both ways in are tried: a field read on the dead object, and a method called through the
    // class with the object as an argument.
    test::ExpectLua(lua, R"(
        assert(IsNull(unit) and IsNull(nil))
        assert(holder.ref == nil)
        local ok, message = pcall(function() return unit.hp end)
        assert(not ok and message:find("destroyed Unit"), message)
        ok, message = pcall(function() return Unit.Hit(unit, 1) end)
        assert(not ok and message:find("destroyed Unit"), message)
        assert(tostring(unit) == "Unit: destroyed")
    )");
}

// Holder declares the pointer as Unit, but the pushed value gets the class Hero, with its own
// Title and the Hit inherited from Unit, 10 - 1 = 9.
TEST_F(LuaBindingTest, EngineObjectPushesWithItsRegisteredClass) {
    Hero hero;
    Holder holder;
    holder.unit = &hero;
    SetGlobal("holder", &holder);
    test::ExpectLua(lua, R"(
        local u = holder.unit
        assert(u:Title() == "hero" and u:Hit(1) == 9)
        assert(tostring(u):find("^Hero"))
    )");
}

TEST_F(LuaBindingTest, ClassLookupsFollowEachVmAndLaterRegistrations) {
    Hero hero;
    Holder holder;
    holder.unit = &hero;
    // Pushes the holder again for the VM in question and returns the leading letters of the
    // object's text, which are its class name.
    const auto classOfUnit = [&holder](LuaState& vm) {
        engine::lua::Stack<Holder*>::Push(vm.L(), &holder);
        lua_setglobal(vm.L(), "holder");
        return test::Eval(vm, "tostring(holder.unit):match('^%a+')").ToString();
    };
    // A second VM that knows Unit but not yet Hero, asked in turn with the first.
    auto other = std::make_unique<LuaState>();
    other->Class<Unit>("Unit").Method("Hit", &Unit::Hit);
    other->Class<Holder>("Holder").Field("unit", &Holder::unit);
    // Going round twice asks each VM again after the other has answered, so a lookup remembered
    // for one must not leak into the other.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(classOfUnit(lua), "Hero");
        EXPECT_EQ(classOfUnit(*other), "Unit");
    }
    // This VM has already answered "Unit" for the object. Registering the derived class must
    // replace that remembered answer.
    other->Class<Hero>("Hero").Base<Unit>();
    EXPECT_EQ(classOfUnit(*other), "Hero");
    // A VM made after one closed starts from its own classes.
    other = std::make_unique<LuaState>();
    other->Class<Unit>("Unit");
    other->Class<Holder>("Holder").Field("unit", &Holder::unit);
    EXPECT_EQ(classOfUnit(*other), "Unit");
    EXPECT_EQ(classOfUnit(lua), "Hero");
}

// Engine objects handed back by methods (one form, several forms) and by
// statics are the same userdata as every other push of the object, in each VM.
struct Finder {
    // Not owned: the test keeps the object alive and changes or clears this pointer.
    Unit* unit = nullptr;
};

// Get has one form and Pick has two, chosen by argument type, so both the direct call and the
// overload choice return an object. The text form returns null, which scripts see as nil. Unit has
// to be registered in the VM separately.
void RegisterFinder(LuaState& vm) {
    vm.Class<Finder>("Finder")
        .Field("unit", &Finder::unit)
        .Method("Get", [](const Finder& f) { return f.unit; })
        .Method("Pick", [](const Finder& f, int) { return f.unit; })
        .Method("Pick", [](const Finder&, const std::string&) -> Unit* { return nullptr; })
        .Static("Of", [](const Finder& f) { return f.unit; });
}

TEST_F(LuaBindingTest, ObjectsReturnedByMethodsAreTheOnePushOfTheObject) {
    RegisterFinder(lua);
    auto other = std::make_unique<LuaState>();
    other->Class<Unit>("Unit").Method("Hit", &Unit::Hit);
    RegisterFinder(*other);
    auto hero = std::make_unique<Hero>();
    Finder finder{hero.get()};
    // The first VM comes up again after the second, to catch a userdata or class remembered across
    // VMs. The global kept holds on to the userdata for the checks further down.
    for (LuaState* vm : {&lua, other.get(), &lua}) {
        engine::lua::Stack<Finder*>::Push(vm->L(), &finder);
        lua_setglobal(vm->L(), "finder");
        test::ExpectLua(*vm, R"(
            local u = finder:Get()
            assert(rawequal(u, finder.unit) and rawequal(u, finder:Pick(1)) and rawequal(u, Finder.Of(finder)))
            assert(finder:Pick("none") == nil)
            kept = u
        )");
    }
    // The class is the most derived one each VM knows.
    EXPECT_EQ(test::Eval(lua, "tostring(finder:Get()):match('^%a+')").ToString(), "Hero");
    EXPECT_EQ(test::Eval(*other, "tostring(finder:Get()):match('^%a+')").ToString(), "Unit");
    // A new object in a destroyed one's place is a new userdata; the old one stays dead.
    hero.reset();
    // The new object may be given the address of the old one. Looking up a userdata by address
    // alone would then bring the dead one back, so the script compares it with kept.
    auto next = std::make_unique<Hero>();
    finder.unit = next.get();
    test::ExpectLua(lua, R"(
        local u = finder:Get()
        assert(IsNull(kept) and not IsNull(u) and not rawequal(u, kept))
        assert(rawequal(u, finder:Pick(2)) and rawequal(u, finder.unit) and u:Title() == "hero")
    )");
    // With no object to return, both the method and the static must give nil and not an empty
    // userdata.
    finder.unit = nullptr;
    test::ExpectLua(lua, "assert(finder:Get() == nil and Finder.Of(finder) == nil)");
}

// The object goes in wrapped in a Value, is used in Lua like any other, and comes back as a Value
// holding the same address.
TEST_F(LuaBindingTest, ValueCarriesObjectsBothWays) {
    Unit unit;
    engine::lua::Stack<Value>::Push(lua.L(), Value(&unit));
    lua_setglobal(lua.L(), "v");
    test::ExpectLua(lua, "assert(v.hp == 10)");
    Value back = test::Eval(lua, "v");
    EXPECT_EQ(back.GetType(), Value::Type::Object);
    EXPECT_EQ(back.AsObject().Get(), &unit);
}

// Raw bindings for the stack check: one balanced, two that are not.
int PushesOne(lua_State* L) {
    lua_pushnumber(L, 1);
    return 1;
}
// Announces one result but leaves two values on the stack.
int LeavesAnExtraValue(lua_State* L) {
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    return 1;
}
// Announces a result without pushing it. Lua takes results from the top of the stack, so unchecked
// it would hand back the caller's own argument.
int ReturnsWhatItDidNotPush(lua_State*) {
    return 1;
}

TEST_F(LuaBindingTest, StackCheckCatchesAnUnbalancedBinding) {
    if (!engine::lua::kStackChecks) GTEST_SKIP() << "stack checks are compiled out of release builds";
    lua.Class<Counter>("Counter")
        .Raw("PushesOne", &PushesOne)
        .Raw("LeavesAnExtraValue", &LeavesAnExtraValue)
        .Raw("ReturnsWhatItDidNotPush", &ReturnsWhatItDidNotPush);
    // The argument stays on the stack below the result, so the check has to count from above the
    // arguments. A balanced function passes with one given.
    test::ExpectLua(lua, "assert(Counter.PushesOne('x') == 1)");
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"Counter.LeavesAnExtraValue('x')", "left 2 values above its arguments, expected 1"},
        {"Counter.ReturnsWhatItDidNotPush('x')", "left 0 values above its arguments, expected 1"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(lua.DoString(c.code)) << c.code;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "Lua stack unbalanced")) << c.code;
        // The message gives the number found and the number announced, 2 or 0 against 1, which
        // tells the two mistakes apart.
        EXPECT_TRUE(log.Contains(c.message)) << c.code;
    }
}

}  // namespace
