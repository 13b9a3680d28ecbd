#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/BaseServer.h"
#include "sdk/proto/table.pb.h"

namespace game {

struct Lv {
    std::int64_t currExp = 0;
    std::int64_t nextLvNeedExp = 0;
    int lv = 0;
    std::string lvName;
};

struct Gift {
    int id = 0;
    int SendNum = 0;
    int ReceiveNum = 0;
    int RemainNum = 0;
    friend bool operator==(const Gift&, const Gift&) = default;
};

/// A player at the table.
struct PlayerInfo {
    int seatID = 0;
    int userID = 0;
    std::string nickName;
    std::string headUrl;
    int isAdmin = 0;
    int win = 0;
    int loss = 0;
    int equal = 0;
    int esc = 0;
    std::int64_t bean = 0;
    std::int64_t points = 0;
    Lv expLv;
    int sex = 0;
    int gameBoxID = 0;
    int vipLv = 0;
    int gradeLv = 0;
    int activeVaule = 0;
    int matchPoints = 0;
    int matchRank = 0;
    int matchWeekRank = 0;
    int gameGd = 0;
    int achieveid = 0;
    std::vector<Gift> vGiftList;
    std::string picUrl;
    int thirdIntExtra = 0;
    int glamourVal = 0;
    std::string openID;
    int platType = 0;
    int cfgLastSendTime = 0;
    std::string merchantName;
    int majorGameID = 0;
    std::int64_t newbean = 0;
    std::int64_t newpoints = 0;
};

/// The current table.
struct TableInfo {
    int roomID = 0;
    int tableID = 0;
    int gameID = 0;
    int senceID = 0;
    std::string tableName;
    int tableType = 0;
    std::vector<PlayerInfo> players;
};

/// What a game played at a table hears.
class IGame {
public:
    virtual ~IGame() = default;
    virtual void OnPlayerEnter(bool isPlayer, const PlayerInfo& player) = 0;
    virtual void OnPlayerUpdate(const PlayerInfo& player) = 0;
    virtual void OnGameStart() = 0;
    virtual void OnTrustee(int userId, bool isSign) = 0;
    virtual void OnPlayerReady(int userId) = 0;
    virtual void OnPlayerChat(int fromUserId, const std::string& chatMsg) = 0;
    virtual void OnChatMessage(const tavelon::Ans_Pro_Chat& msg) = 0;
    virtual void OnInteractiveExpr(const tavelon::Ans_Pro_Gift& msg) = 0;
    virtual void OnPlayerLeave(int userId) = 0;
    virtual void OnActionResult(int actionId, int retCode, const std::string& retMsg) = 0;
    virtual void OnGameEnd() = 0;
    virtual void OnKicked(int retConde, const std::string& retMsg) = 0;
    virtual void OnGameMessage(int cmdId, const NetWork::Bytes& bytes) = 0;
    virtual void OnDissolveRet(int retCode, int nextTime) = 0;
    virtual void OnNotifyDissolve(int result, const std::vector<tavelon::Pro_DissolveInfo>& dissolveList) = 0;
};

/// The table requests.
class ITable {
public:
    virtual ~ITable() = default;
    virtual void ReqEnterTable(int secenId, bool autoReady, int roomId, int tableId, int seatId,
                               const std::string& extend, const std::string& secreKey) = 0;
    virtual void ReqChangeTable(int secenID, int roomID, int tableID, const std::string& extend) = 0;
    virtual void ReqLeaveTable(bool bForce) = 0;
    virtual void ReqReady() = 0;
    virtual void ReqTrustee(bool isTrustee) = 0;
    virtual void ReqKickUser(int userID, int reason, int subReason) = 0;
    virtual void ReqStandup() = 0;
    virtual void ReqSitdown(int seatId, bool autoReady) = 0;
    virtual void ReqDissolveTable(int sign) = 0;
    virtual void SendInteractiveExpr(int id, const std::vector<int>& pubToUserID,
                                     const std::vector<int>& priToUserID) = 0;
    virtual void SendChatMessage(const std::string& chatMsg, const std::vector<int>& pubToUserID,
                                 const std::vector<int>& priToUserID, int type) = 0;
    virtual void SendGameMessage(int cmdId, const NetWork::Bytes& bytes) = 0;
};

/// The game-table module (roster entry 11): keeps the current table and
/// its players and hands every table event to the registered game. While
/// an entered table waits for a game, message delivery is paused.
class GFW_Table : public BaseServer, public ITable {
public:
    enum class EVENT_HANDLE { EVENT_ENTER_TABLE = 200 };
    enum class PlayerActionIDEnum {
        enumPlayerActionSitDown = 1,
        enumPlayerActionStandup = 2,
        enumPlayerActionLeave = 3,
        enumPlayerActionReady = 4,
        enumPlayerActionKickUser = 5,
    };

    friend std::string_view EnumMemberName(EVENT_HANDLE handle) {
        return handle == EVENT_HANDLE::EVENT_ENTER_TABLE ? "EVENT_ENTER_TABLE" : "";
    }

    GFW_Table() { RegisterNetProcess(); }
    void RegisterNetProcess() override;

    void ReqEnterTable(int secenId, bool autoReady, int roomId, int tableId, int seatId, const std::string& extend,
                       const std::string& secreKey) override;
    void ReqChangeTable(int secenID, int roomID, int tableID, const std::string& extend) override;
    void ReqLeaveTable(bool bForce) override;
    void ReqReady() override;
    void ReqTrustee(bool isTrustee) override;
    void ReqKickUser(int userID, int reason, int subReason) override;
    void ReqStandup() override;
    void ReqSitdown(int seatId, bool autoReady) override;
    void ReqDissolveTable(int sign) override;
    void SendInteractiveExpr(int id, const std::vector<int>& pubToUserID, const std::vector<int>& priToUserID) override;
    void SendChatMessage(const std::string& chatMsg, const std::vector<int>& pubToUserID,
                         const std::vector<int>& priToUserID, int type) override;
    void SendGameMessage(int cmdId, const NetWork::Bytes& bytes) override;

    /// The registered game, or null (not owned).
    IGame* Game() const { return _game; }
    /// Registers `game` (null for none), resumes delivery and announces
    /// the players of an entered table still waiting for a game.
    void SetGame(IGame* game);
    void OnBrokeBack();

    const TableInfo& CurTableInfo() const { return _tableInfo; }
    bool IsSelfInTable() const { return _isSelfInTable; }

    /// An answer player as a table player.
    static PlayerInfo CreatePlayerInfo(const tavelon::Ans_TablePlayerInfo& info);

    // Handlers.
    void OnEnterTable(const NetWork::Bytes& bytes);
    void OnAddPlayer(const NetWork::Bytes& bytes);
    void OnUpdatePlayer(const NetWork::Bytes& bytes);
    void OnGameStart(const NetWork::Bytes& bytes);
    void OnTrusteeship(const NetWork::Bytes& bytes);
    void OnPlayerReady(const NetWork::Bytes& bytes);
    void OnReadyAction(const NetWork::Bytes& bytes);
    void OnChat(const NetWork::Bytes& bytes);
    void OnInteractiveExpr(const NetWork::Bytes& bytes);
    void OnPlayerLeave(const NetWork::Bytes& bytes);
    void OnLeaveTableAction(const NetWork::Bytes& bytes);
    void OnGameEnd(const NetWork::Bytes& bytes);
    void OnKicked(const NetWork::Bytes& bytes);
    void OnGameMessage(const NetWork::Bytes& bytes);
    void OnDissolveTable(const NetWork::Bytes& bytes);
    void OnNotifyDissolve(const NetWork::Bytes& bytes);
    void OnKickedAction(const NetWork::Bytes& bytes);
    void OnStandUpAction(const NetWork::Bytes& bytes);
    void OnSiteDownAction(const NetWork::Bytes& bytes);

private:
    friend class BaseGame;

    void AddPlayer(const PlayerInfo& player);
    void DelPlayer(int userID);
    void AnnouncePlayers();
    void AnnouncePlayer(const PlayerInfo& player);
    void OnAction(PlayerActionIDEnum action, const NetWork::Bytes& bytes);
    /// A request for the current table: its room and table ids filled.
    template <class T>
    T AtTable() const {
        T msg;
        msg.set_roomid(_tableInfo.roomID);
        msg.set_tableid(_tableInfo.tableID);
        return msg;
    }
    static bool IsSelf(int userID);

    // Sent with a table change; nothing sets it, so a change asks for game 0
    // and the server picks by scene and room.
    int _gameId = 0;
    TableInfo _tableInfo;
    IGame* _game = nullptr;
    bool _isSelfInTable = false;
    bool _isBrokeBack = false;
};

/// A game at a table: registers itself with the table module and ignores
/// every event until a subclass handles it.
class BaseGame : public IGame {
public:
    BaseGame() = default;
    BaseGame(const BaseGame&) = delete;
    BaseGame& operator=(const BaseGame&) = delete;
    /// A registered game that goes away leaves the module without a game.
    ~BaseGame() override;

    void OnPlayerEnter(bool /*isPlayer*/, const PlayerInfo& /*player*/) override {}
    void OnPlayerUpdate(const PlayerInfo& /*player*/) override {}
    void OnGameStart() override {}
    void OnTrustee(int /*userId*/, bool /*isSign*/) override {}
    void OnPlayerReady(int /*userId*/) override {}
    void OnPlayerChat(int /*fromUserId*/, const std::string& /*chatMsg*/) override {}
    void OnChatMessage(const tavelon::Ans_Pro_Chat& /*msg*/) override {}
    void OnInteractiveExpr(const tavelon::Ans_Pro_Gift& /*msg*/) override {}
    void OnPlayerLeave(int /*userId*/) override {}
    void OnActionResult(int /*actionId*/, int /*retCode*/, const std::string& /*retMsg*/) override {}
    void OnGameEnd() override {}
    void OnKicked(int /*retConde*/, const std::string& /*retMsg*/) override {}
    void OnGameMessage(int /*cmdId*/, const NetWork::Bytes& /*bytes*/) override {}
    void OnDissolveRet(int /*retCode*/, int /*nextTime*/) override {}
    void OnNotifyDissolve(int /*result*/, const std::vector<tavelon::Pro_DissolveInfo>& /*dissolveList*/) override {}

    GFW_Table* Table() const { return _table; }
    /// Becomes the table module's game.
    void Register();

protected:
    GFW_Table* _table = nullptr;
};

}  // namespace game
