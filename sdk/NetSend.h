#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/platform/AlpTestInfo.h"
#include "sdk/UserInfo.h"

namespace game::Net {

/// Commands and fixed values of the game's web API.
struct NetType {
    static constexpr int Login = 3001;
    static constexpr int UpData = 3002;
    static constexpr int Visit = 3003;
    static constexpr int BingFacebook = 3004;
    static constexpr int LikeType = 3005;
    static constexpr int FriendOP = 3006;
    static constexpr int SpoofInfo = 3007;
    static constexpr int Power = 3008;
    static constexpr int LetterInfo = 3009;
    static constexpr int UnLockLetter = 3010;
    static constexpr int RecivePowerInfo = 3011;
    static constexpr int ReciveFPower = 3012;
    static constexpr int VisitRecords = 3013;
    static constexpr int DelVisitRecord = 3014;
    static constexpr int SaveProps = 3113;
    static constexpr int NoLoginSend = 6667;
    static constexpr int IsTest = 1;
    /// Base address and signing salt: the configuration's values (HttpProxy keeps them).
    static const std::string& ServerUrl();
    static const std::string& SecretKey();
};

/// (reply text, code, parsed object — always null): code 1 success, -2 web
/// login lost, -3 logged in elsewhere, -1 anything else.
using SendCallback = std::function<void(const std::string& text, int code, const nlohmann::json* parsed)>;

class IHttpSend {
public:
    virtual ~IHttpSend() = default;
    virtual void Send(int command, const std::string& data, SendCallback callback, bool isAddUserData) = 0;
};

/// The signed GET of one command and the judgement of its reply.
class BaseSend : public IHttpSend {
public:
    /// `data` is appended after "&" as it stands; `isAddUserData` adds the player fields.
    void Send(int command, const std::string& data, SendCallback callback, bool isAddUserData) override;
    /// The platform user id of the SDK manager.
    static int userId();
    /// The reply code of a reply text, by its top-level "ret" member.
    static int Judge(const std::string& text);
    /// "&a=..&b=.." with every value escaped as a query component.
    static std::string Fields(std::initializer_list<std::pair<const char*, std::string>> fields);
};

class LoginSend : public BaseSend {
public:
    using BaseSend::Send;
    bool IsLogin = false;
    void Send(const UserInfo& _userInfo, std::function<void(bool, const std::string&)> callback);
};

using ResultCallback = std::function<void(bool, int)>;
using TextCallback = std::function<void(const std::string&)>;

class UploadSend : public BaseSend {
public:
    using BaseSend::Send;
    void Send(const std::string& key, const nlohmann::json& data, ResultCallback callback);
};

class VisitSend : public BaseSend {
public:
    using BaseSend::Send;
    void Send(int visitUserId, int limitLevel, TextCallback callback);
};

class BindFaceBook : public BaseSend {
public:
    using BaseSend::Send;
    void Send(int id, const std::string& friendInfos, TextCallback callback);
};

class FriendOpSend : public BaseSend {
public:
    using BaseSend::Send;
    void Send(int visitUserId, int type, TextCallback callback);
};

class SpoofInfoSend : public BaseSend {
public:
    using BaseSend::Send;
    /// A non-zero delType sends only "delType".
    void Send(int visitUserId, const std::string& tempSpoofInfo, int delType, TextCallback callback);
};

class PowerSend : public BaseSend {
public:
    using BaseSend::Send;
    void Send(int visitUserId, int type, TextCallback callback);
};

class LetterInfoSend : public BaseSend {
public:
    using BaseSend::Send;
    /// "type=[<type>]".
    void Send(const std::string& type, TextCallback callback);
};

class ReciveFPowerSend : public BaseSend {
public:
    using BaseSend::Send;
    void Send(int visitUserId, int power, TextCallback callback);
};

class DelVisitRecord : public BaseSend {
public:
    using BaseSend::Send;
    void Send(int visitId, std::function<void(bool)> callback);
};

class PropSaveSend : public BaseSend {
public:
    using BaseSend::Send;
    void Send(const std::string& key, const std::string& data, ResultCallback callback);
};

/// Sends nothing and never calls back.
class VisitFeelSend : public BaseSend {
public:
    using BaseSend::Send;
    void Send(int visitUserId, int faceType, ResultCallback callback);
};

/// The alpha-test query: needs no logged-in player (user id 1).
class NoLoginSend {
public:
    using AlpCallback = std::function<void(const std::optional<AlpTestInfo>&)>;
    void Send(AlpCallback callback);
};

}  // namespace game::Net
