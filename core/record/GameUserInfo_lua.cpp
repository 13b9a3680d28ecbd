/*
 * Exposes LoginUser and GameUserInfo to Lua scripts. Accessors whose types need no conversion are
 * bound directly as getter and setter pairs, so a write from a script runs the same setter as a
 * write from C++. Text that may be absent passes through detail::TextToLua on the way out and
 * detail::TextFromLua on the way in. Small lambdas step in where an overload has to be chosen or a
 * result has to be wrapped for Lua. The longer form of GameUserInfo's Init takes a LoginUser, so
 * it relies on the type bound by RegisterLoginUserLua.
 */
#include <string>

#include "core/lua/CoreLua.h"
#include "core/record/GameUserInfo.h"
#include "core/record/RecordLua_private.h"
#include "engine/lua/Binding.h"

namespace game {
namespace {

using engine::lua::Value;
using Text = GameUserInfo::Text;

// A text property: nil in Lua when it holds no value.
template <const Text& (GameUserInfo::*Get)() const, void (GameUserInfo::*Set)(Text)>
void AddText(engine::lua::ClassBuilder<GameUserInfo>& cls, const char* name, const char* what) {
    // The accessors are template arguments, so the getter lambda captures nothing and the setter
    // lambda captures just the label. That capture is the bare pointer, not a copy of the
    // characters, so `what` must outlive the binding; the callers below pass string literals. On a
    // write the Lua value is converted first and the resulting Text is then given to the record's
    // own setter, so whatever that setter does also happens for scripts.
    cls.Property(
        name, [](const GameUserInfo& self) { return detail::TextToLua((self.*Get)()); },
        [what](GameUserInfo& self, const Value& value) { (self.*Set)(detail::TextFromLua(value, what)); });
}

}  // namespace

// Binds the login user. Its userId is bound as a plain field, while nickName needs a getter and a
// setter of its own because it is converted between the C++ text and a Lua value that can be nil.
// No constructor is bound here.
void RegisterLoginUserLua(engine::lua::LuaState& lua) {
    lua.Class<LoginUser>("LoginUser")
        .Field("userId", &LoginUser::userId)
        .Property(
            "nickName", [](const LoginUser& self) { return detail::TextToLua(self.nickName); },
            [](LoginUser& self, const Value& value) {
                // Assigns the member directly, as nickName is reached here without a setter. The
                // label names the property for the conversion and has to be kept in step by hand.
                self.nickName = detail::TextFromLua(value, "LoginUser.nickName");
            });
}

// Binds the player record. Where a C++ method has overloads, a plain member pointer would be
// ambiguous, so SetUserGameData, Init and SetItem are registered as lambdas that each fix one
// argument list. Two registrations then share one Lua name: SetItem takes either an id, a count
// and a flag, or a single text. LoadLoaclInfo and GetItem pass their results through detail::ToLua
// before they reach the script.
void RegisterGameUserInfoLua(engine::lua::LuaState& lua) {
    // The builder is kept in a variable because AddText takes it by reference after the chained
    // calls have ended.
    auto cls = lua.Class<GameUserInfo>("GameUserInfo");
    // The quoted names are what scripts look up, so renaming a C++ member must leave its string as
    // it is, odd spellings included. IsBingFaceBook is given a getter and no setter, so this
    // binding offers scripts no way to assign it.
    cls.Constructor<>()
        .Field("DefaultName", &GameUserInfo::DefaultName)
        .Property("UID", &GameUserInfo::UID, &GameUserInfo::SetUID)
        .Property("Sex", &GameUserInfo::Sex, &GameUserInfo::SetSex)
        .Property("IconFrame", &GameUserInfo::IconFrame, &GameUserInfo::SetIconFrame)
        .Property("IconFrameId", &GameUserInfo::IconFrameId, &GameUserInfo::SetIconFrameId)
        .Property("FaceBookId", &GameUserInfo::FaceBookId, &GameUserInfo::SetFaceBookId)
        .Property("IsBingFaceBook", &GameUserInfo::IsBingFaceBook)
        .Property("CurDressBg", &GameUserInfo::CurDressBg, &GameUserInfo::SetCurDressBg)
        .Property("Rated", &GameUserInfo::Rated, &GameUserInfo::SetRated)
        .Property("NextRateTime", &GameUserInfo::NextRateTime, &GameUserInfo::SetNextRateTime)
        .Property("QualityLevel", &GameUserInfo::QualityLevel, &GameUserInfo::SetQualityLevel)
        .Property("CurSceneId", &GameUserInfo::CurSceneId, &GameUserInfo::SetCurSceneId)
        .Property("AdProp", &GameUserInfo::AdProp, &GameUserInfo::SetAdProp)
        .Property("InfiniteGuided", &GameUserInfo::InfiniteGuided, &GameUserInfo::SetInfiniteGuided)
        .Property("JewelryGuided", &GameUserInfo::JewelryGuided, &GameUserInfo::SetJewelryGuided)
        .Property("TeamUnlocked", &GameUserInfo::TeamUnlocked, &GameUserInfo::SetTeamUnlocked)
        .Property("JewelryOpenGuided", &GameUserInfo::JewelryOpenGuided, &GameUserInfo::SetJewelryOpenGuided)
        .Property("Level", &GameUserInfo::Level, &GameUserInfo::SetLevel)
        .Property("FindLevel", &GameUserInfo::FindLevel, &GameUserInfo::SetFindLevel)
        .Property("FirstPhotoShare", &GameUserInfo::FirstPhotoShare, &GameUserInfo::SetFirstPhotoShare)
        .Property("GuideLevel", &GameUserInfo::GuideLevel, &GameUserInfo::SetGuideLevel)
        .Property("PlayedLevel", &GameUserInfo::PlayedLevel, &GameUserInfo::SetPlayedLevel)
        .Property("ChallengeLevel", &GameUserInfo::ChallengeLevel, &GameUserInfo::SetChallengeLevel)
        .Property("CurCLPlayTimes", &GameUserInfo::CurCLPlayTimes, &GameUserInfo::SetCurCLPlayTimes)
        .Property("FailTimes", &GameUserInfo::FailTimes, &GameUserInfo::SetFailTimes)
        .Property("StreakTimes", &GameUserInfo::StreakTimes, &GameUserInfo::SetStreakTimes)
        .Property("LastStreakTimes", &GameUserInfo::LastStreakTimes, &GameUserInfo::SetLastStreakTimes)
        .Property("GCoin", &GameUserInfo::GCoin, &GameUserInfo::SetGCoin)
        .Property("Diamond", &GameUserInfo::Diamond, &GameUserInfo::SetDiamond)
        .Property("Coin", &GameUserInfo::Coin, &GameUserInfo::SetCoin)
        .Property("Life", &GameUserInfo::Life, &GameUserInfo::SetLife)
        .Property("InfiniteLife", &GameUserInfo::InfiniteLife, &GameUserInfo::SetInfiniteLife)
        .Method("Save", &GameUserInfo::Save)
        .Method("SaveItems", &GameUserInfo::SaveItems)
        .Method("toString", &GameUserInfo::toString)
        .Method("SetUserGameData",
                [](GameUserInfo& self, const std::string& text) { self.SetUserGameData(std::string_view(text)); })
        .Method("SetUserGameData",
                [](GameUserInfo& self, const detail::Shared<UserGameData>* record) {
                    // A null record becomes a null pointer of the same type as record->ptr,
                    // because both arms of the conditional must share one type. The call therefore
                    // resolves to the record overload even when there is no record, and not to the
                    // one that takes text.
                    self.SetUserGameData(record ? record->ptr : nullptr);
                })
        .Method("LoadLoaclInfo", [](GameUserInfo& self) { return detail::ToLua(self.LoadLoaclInfo()); })
        .Method("ClearTempUserInfo", &GameUserInfo::ClearTempUserInfo)
        .Method("IsHasLocalInfo", &GameUserInfo::IsHasLocalInfo)
        .Method("Init", [](GameUserInfo& self) { return self.Init(); })
        .Method("Init", [](GameUserInfo& self, const LoginUser& user,
                           const std::string& serverData) { return self.Init(user, serverData); })
        .Method("CreateVisitor", &GameUserInfo::CreateVisitor)
        .Method("DeleteAllInfo", &GameUserInfo::DeleteAllInfo)
        .Method("Clear", &GameUserInfo::Clear)
        .Method("IsNewUser", &GameUserInfo::IsNewUser)
        .Method("SetString", &GameUserInfo::SetString)
        .Method("GetString", &GameUserInfo::GetString)
        .Method("DeleteKey", &GameUserInfo::DeleteKey)
        .Method("GetCurTicks", &GameUserInfo::GetCurTicks)
        .Method("SetSaveLevel", &GameUserInfo::SetSaveLevel)
        .Method("InitLocalInfo", &GameUserInfo::InitLocalInfo)
        .Method("GetItemCount", &GameUserInfo::GetItemCount)
        .Method("SetItem",
                [](GameUserInfo& self, int id, int count, bool bNotChange) { self.SetItem(id, count, bNotChange); })
        .Method("SetItem", [](GameUserInfo& self, const std::string& kv) { self.SetItem(std::string_view(kv)); })
        .Method("AddItemCount", &GameUserInfo::AddItemCount)
        .Method("GetItem", [](const GameUserInfo& self, int id) { return detail::ToLua(self.GetItem(id)); })
        .Method("InitUserItems",
                [](GameUserInfo& self, const std::string& text) { self.InitUserItems(std::string_view(text)); })
        .Method("IsChallengeRewardLevel", &GameUserInfo::IsChallengeRewardLevel)
        .Method("IsChallengeLevelComplete", &GameUserInfo::IsChallengeLevelComplete)
        .Method("AddChallengeRewardLevel", &GameUserInfo::AddChallengeRewardLevel)
        .Method("RemoveChallengeRewardLevel", &GameUserInfo::RemoveChallengeRewardLevel)
        .Method("IsPackGot", &GameUserInfo::IsPackGot)
        .Method("AddGotPack", &GameUserInfo::AddGotPack)
        .Method("GetTrueStreakTimes", &GameUserInfo::GetTrueStreakTimes);
    // The text properties come last because AddText is a free function and cannot be part of the
    // chain above. The second argument is the Lua property name and the third is the label given
    // to the conversion, so a new text property needs both strings as well as its two accessors.
    AddText<&GameUserInfo::Name, &GameUserInfo::SetName>(cls, "Name", "GameUserInfo.Name");
    AddText<&GameUserInfo::FbUrl, &GameUserInfo::SetFbUrl>(cls, "FbUrl", "GameUserInfo.FbUrl");
    AddText<&GameUserInfo::LocalUrl, &GameUserInfo::SetLocalUrl>(cls, "LocalUrl", "GameUserInfo.LocalUrl");
    AddText<&GameUserInfo::FBNickName, &GameUserInfo::SetFBNickName>(cls, "FBNickName", "GameUserInfo.FBNickName");
    AddText<&GameUserInfo::GameGuide, &GameUserInfo::SetGameGuide>(cls, "GameGuide", "GameUserInfo.GameGuide");
}

}  // namespace game
