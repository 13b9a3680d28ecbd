// The level controller's scripting API. Maps keyed by element id travel as
// fresh tables each way: the scripts read them whole and assign them whole.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaHeaders.h"
#include "match/board/BaseElement.h"
#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/GameState.h"
#include "match/board/Square.h"
#include "match/level/SeededRandom.h"
#include "match/play/LevelManager.h"
#include "match/play/PlayLua.h"

namespace game {

/// Element id → value, as a Lua table.
template <class V>
struct IdTable {
    // A struct of its own rather than a bare map, so that the Stack specialisation below applies
    // to it alone.
    std::map<int, V> entries;
};

/// A prop id list from the scripts; nil stays "no list", apart from an empty one.
struct PropList {
    // The difference matters in AddPropToBoard: nil arrives as a null pointer and keeps the
    // previous props, while an empty table arrives as an empty list and clears them.
    std::optional<std::vector<int>> ids;
    // Points into this object, so it is valid only as long as the PropList lives. AddPropToBoard
    // copies the list before it starts its coroutine.
    const std::vector<int>* Get() const { return ids ? &*ids : nullptr; }
};

}  // namespace game

namespace engine::lua {

// These specialisations must stand before the first binding that uses the type, since C++ does not
// allow one to be declared after the general template has been instantiated for it. That is why
// they come ahead of RegisterLevelManagerLua.
template <>
struct HasOwnStack<game::PropList> : std::true_type {};

template <>
struct Stack<game::PropList> {
    // Zero means no match. Nil is accepted outright, and anything else is judged as an integer
    // list. lua_isnil is false for an argument left out altogether, so that case is not treated as
    // nil here.
    static int Match(lua_State* L, int i) { return lua_isnil(L, i) ? 2 : Stack<std::vector<int>>::Match(L, i); }
    static game::PropList Get(lua_State* L, int i) {
        game::PropList list;
        // For nil `ids` stays unset, which is what Get() turns into a null pointer.
        if (!lua_isnil(L, i)) list.ids = Stack<std::vector<int>>::Get(L, i);
        return list;
    }
    static std::string Name(lua_State* L) { return Stack<std::vector<int>>::Name(L) + " or nil"; }
};

template <class V>
struct HasOwnStack<game::IdTable<V>> : std::true_type {};

template <class V>
struct Stack<game::IdTable<V>> {
    // Looks only at the outer type, not at the entries: a table with unsuitable entries still
    // matches, and Get leaves those out.
    static int Match(lua_State* L, int i) { return lua_isnil(L, i) || lua_istable(L, i) ? 2 : 0; }
    static game::IdTable<V> Get(lua_State* L, int i) {
        game::IdTable<V> table;
        // Nil therefore reads as an empty table, and assigning nil to levelTargets clears the
        // targets just as {} does.
        if (!lua_istable(L, i)) return table;
        // A negative index counts from the top, and the pushes of the loop would shift its
        // meaning, so it is made absolute first. With five values on the stack, -1 becomes 5 - 1 +
        // 1 = 5.
        const int at = i < 0 ? lua_gettop(L) + i + 1 : i;
        // A nil key asks lua_next for the first entry.
        lua_pushnil(L);
        while (lua_next(L, at) != 0) {
            // Keys that are no whole numbers and values of another kind are left out.
            if (lua_type(L, -2) == LUA_TNUMBER && Stack<V>::Match(L, lua_gettop(L)) > 0) {
                const lua_Number key = lua_tonumber(L, -2);
                // lua_next leaves the key at -2 and the value on top, so the top index is the
                // value's absolute place.
                table.entries[static_cast<int>(key)] = Stack<V>::Get(L, lua_gettop(L));
            }
            // Takes off the value only; the key must stay, as lua_next needs it to find the next
            // entry. When the entries run out lua_next removes the key too, and the stack is back
            // as it was.
            lua_pop(L, 1);
        }
        return table;
    }
    static void Push(lua_State* L, const game::IdTable<V>& table) {
        // Presized in the hash part, with no array slots, since element ids need not run from 1.
        lua_createtable(L, 0, static_cast<int>(table.entries.size()));
        for (const auto& [key, value] : table.entries) {
            lua_pushinteger(L, key);
            Stack<V>::Push(L, value);
            // With key and value pushed, the new table lies at -3. The call pops both, so each
            // round ends with just the table on top, where the caller expects it.
            lua_rawset(L, -3);
        }
    }
    static std::string Name(lua_State* L) { return "{int=" + Stack<V>::Name(L) + "}"; }
};

}  // namespace engine::lua

namespace game {

namespace {

// Entries whose object has gone are left out, so a script never meets an id with a dead value. A
// script that reads such a map and assigns it back therefore also drops those ids from the
// manager.
template <class T>
IdTable<engine::Ref<T>> RefTable(const std::map<int, engine::Ref<T>>& map) {
    IdTable<engine::Ref<T>> table;
    for (const auto& [id, ref] : map)
        if (ref.Get()) table.entries.emplace(id, ref);
    return table;
}

}  // namespace

void RegisterLevelManagerLua(engine::lua::LuaState& lua) {
    // The names are listed by hand: a state added to GameState is unknown to the scripts by name
    // until it gets an entry here.
    lua.Enum<GameState>("GameState", {{"PrepareGame", GameState::PrepareGame},
                                      {"AddPreProp", GameState::AddPreProp},
                                      {"Tutorial", GameState::Tutorial},
                                      {"Pause", GameState::Pause},
                                      {"Playing", GameState::Playing},
                                      {"PreFailed", GameState::PreFailed},
                                      {"UseGameProp", GameState::UseGameProp},
                                      {"Failed", GameState::Failed},
                                      {"PreWinAnimations", GameState::PreWinAnimations},
                                      {"Win", GameState::Win},
                                      {"GameOver", GameState::GameOver},
                                      {"ClearObs", GameState::ClearObs},
                                      {"ClearComplete", GameState::ClearComplete}});
    // Cells, the board and generators reach the scripts only as handles to pass back.
    lua.Class<Square>("Square").Base<engine::Behaviour>();
    lua.Class<FieldBoard>("FieldBoard").Base<engine::Behaviour>();
    lua.Class<BaseElement>("BaseElement").Base<engine::Behaviour>();
    lua.Class<BoardItem>("BoardItem").Base<BaseElement>();
    lua.Class<SeededRandom>("SeededRandom")
        .Method("Next", [](SeededRandom& self, int a, int b) { return self.Next(a, b); })
        .Method("NextDouble", &SeededRandom::NextDouble);

    using IntTable = IdTable<int>;
    // Plain values are bound straight to the members, while references and maps go through
    // properties that convert them. levelData, field and fishRnd have a getter alone, so the
    // scripts can read them but not replace them.
    lua.Class<LevelManager>("LevelManager")
        .Base<engine::Behaviour>()
        .StaticProperty("Ins", [] { return LevelManager::Ins(); })
        .Field("squareWidth", static_cast<float LevelManager::*>(&LevelManager::squareWidth))
        .Field("cellWidth", static_cast<float LevelManager::*>(&LevelManager::cellWidth))
        .Field("boardMoveTime", &LevelManager::boardMoveTime)
        .Field("limitStep", &LevelManager::limitStep)
        .Field("curUseSteps", &LevelManager::curUseSteps)
        .Field("curFailTimes", &LevelManager::curFailTimes)
        .Field("levelCoinNum", &LevelManager::levelCoinNum)
        .Field("levelDiamondNum", &LevelManager::levelDiamondNum)
        .Field("curLevelLeftStep", &LevelManager::curLevelLeftStep)
        .Field("selectPropId", &LevelManager::selectPropId)
        .Field("isBoardReady", &LevelManager::isBoardReady)
        .Field("mousePos", &LevelManager::mousePos)
        .Property("levelData", [](const LevelManager& self) { return self.levelData; })
        .Property(
            "levelTargets",
            [](const LevelManager& self) {
                // The script gets a copy. Changing one entry, as in lm.levelTargets[3] = 0, alters
                // only that copy; the game sees the change once the whole table is assigned back.
                IntTable table;
                if (self.levelTargets)
                    for (const auto& [id, left] : *self.levelTargets) table.entries.emplace(id, left);
                return table;
            },
            [](LevelManager& self, const IntTable& table) {
                // The setter fills the existing targets object and does not create one, so without
                // it the assignment has no effect.
                if (!self.levelTargets) return;
                // Cleared first, so ids missing from the new table disappear: with targets {1=5,
                // 2=3}, assigning {1=4} leaves only id 1, at 4.
                self.levelTargets->clear();
                for (const auto& [id, left] : table.entries) self.levelTargets->Set(id, left);
            })
        .Property(
            "stepTrans", [](const LevelManager& self) { return self.stepTrans.Get(); },
            [](LevelManager& self, engine::Transform* t) { self.stepTrans = t; })
        .Property(
            "targetCells", [](const LevelManager& self) { return RefTable(self.targetCells); },
            [](LevelManager& self, const IdTable<engine::Ref<engine::Transform>>& table) {
                // Replaces the whole map, so cells missing from the table are forgotten.
                // CheckTarget then still counts those elements but flies no icon for them.
                self.targetCells = table.entries;
            })
        .Property(
            "targetAnims", [](const LevelManager& self) { return RefTable(self.targetAnims); },
            [](LevelManager& self, const IdTable<engine::Ref<engine::Component>>& table) {
                self.targetAnims = table.entries;
            })
        .Property("field", [](const LevelManager& self) { return self.field; })
        .Property(
            "gameCamera", [](const LevelManager& self) { return self.gameCamera.Get(); },
            [](LevelManager& self, engine::Camera* camera) { self.gameCamera = camera; })
        .Property(
            "uiCamera", [](const LevelManager& self) { return self.uiCamera.Get(); },
            [](LevelManager& self, engine::Camera* camera) { self.uiCamera = camera; })
        .Property(
            "uiCanvas", [](const LevelManager& self) { return self.uiCanvas.Get(); },
            [](LevelManager& self, engine::RectTransform* rect) { self.uiCanvas = rect; })
        .Property(
            "flyItemRoot", [](const LevelManager& self) { return self.flyItemRoot.Get(); },
            [](LevelManager& self, engine::RectTransform* rect) { self.flyItemRoot = rect; })
        .Property("fishRnd", [](LevelManager& self) { return self.fishRnd ? &*self.fishRnd : nullptr; })
        .Property("GameStatus", &LevelManager::GameStatus, &LevelManager::SetGameStatus)
        .Property("BlockTouch", &LevelManager::BlockTouch, &LevelManager::SetBlockTouch)
        .Property("DropMatchTimes", &LevelManager::DropMatchTimes, &LevelManager::SetDropMatchTimes)
        .Method("GetSquare", [](const LevelManager& self, int index) { return self.GetSquare(index); })
        .Method("GetSquare", [](const LevelManager& self, int col, int row) { return self.GetSquare(col, row); })
        .Method("GetSquare",
                [](const LevelManager& self, int col, int row, bool safe) { return self.GetSquare(col, row, safe); })
        .Method("CheckElemCondition", &LevelManager::CheckElemCondition)
        .Method("IsSquareEnable", &LevelManager::IsSquareEnable)
        .Method("IsSquareMoveable", &LevelManager::IsSquareMoveable)
        .Method("ResetGameData", &LevelManager::ResetGameData)
        .Method("LoadLevel",
                [](LevelManager& self, int level, engine::Delegate<void()> callback) {
                    // The delegate is captured by copy, because loading may finish after this call
                    // has returned. It is tested when it is called, so a script may pass an empty
                    // one.
                    self.LoadLevel(level, [callback] {
                        if (callback) callback();
                    });
                })
        .Method("LoadLevel", [](LevelManager& self, int level) { self.LoadLevel(level, nullptr); })
        .Method("ClearField", &LevelManager::ClearField)
        .Method("ShowGameBoard", [](LevelManager& self) { self.ShowGameBoard(nullptr); })
        .Method("ShowGameBoard", [](LevelManager& self, const PropList& props) { self.ShowGameBoard(props.Get()); })
        .Method("AddPropToBoard", [](LevelManager& self, const PropList& props,
                                     bool isRevive) { self.AddPropToBoard(props.Get(), isRevive); })
        .Method("AddStreakRewardToBoard", &LevelManager::AddStreakRewardToBoard)
        .Method("SetBoardHighlight", &LevelManager::SetBoardHighlight)
        .Method("PlayParticleEffect",
                [](LevelManager& self, const std::string& tag, glm::vec3 position) {
                    // Scripts choose only the effect and its place; the last two arguments are
                    // fixed at zero and null, as ChangeNormalToProp also passes them.
                    return self.PlayParticleEffect(tag, position, 0.0f, nullptr);
                })
        .Method("World2MatchUIPos", &LevelManager::World2MatchUIPos)
        .Method("GetElemCount", &LevelManager::GetElemCount)
        .Method("IsGameOver", &LevelManager::IsGameOver)
        .Method("IsBoardStable", &LevelManager::IsBoardStable)
        .Method("SetWorldTransToMatch", &LevelManager::SetWorldTransToMatch)
        .Method("SetFlyItemRootSibling", &LevelManager::SetFlyItemRootSibling)
        .Method("SkipBoonusTime", &LevelManager::SkipBoonusTime)
        .Method("AddHourEnergy", &LevelManager::AddHourEnergy)
        .Method("DoubleColorHour", &LevelManager::DoubleColorHour);
}

}  // namespace game
