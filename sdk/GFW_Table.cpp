/*
 * Carries a game table's traffic: requests go out as protobuf messages, and incoming ones are
 * decoded and passed to the registered game. RegisterNetProcess maps command ids to handlers,
 * which keep the player list in _tableInfo and call _game when there is one. An enter answer that
 * finds no game pauses the net, and SetGame, reached through BaseGame::Register, resumes it.
 * _isSelfInTable and _isBrokeBack decide when the stored players are announced to the game.
 */
#include "sdk/GFW_Table.h"

#include <algorithm>

#include "core/platform/Debuger.h"
#include "sdk/BaseGamePlat.h"
#include "sdk/GameSDK.h"
#include "sdk/ModuleManager.h"
#include "sdk/MsgCmdID.h"
#include "sdk/ProtoHelper.h"
#include "sdk/proto/common.pb.h"

namespace game {
namespace {

using Cmd = FrameWork::Scripts::Module::Table::MsgCmdID;
using SDK::Scripts::Utils::Debuger;

template <class T>
T Decode(const NetWork::Bytes& bytes) {
    return net::ProtoHelper::Deserialize<T>(bytes);
}

// Appends in order to a protobuf repeated field; an empty vector leaves the field empty.
template <class List>
void CopyIds(const std::vector<int>& from, List* to) {
    for (int id : from) to->Add(id);
}

}  // namespace

// Fills a local map and moves it in at the end, so a repeated call replaces the handlers instead
// of adding to them.
void GFW_Table::RegisterNetProcess() {
    ProcessMap map;
    // Wraps a member handler in a callable that captures this, so the map's entries must not be
    // called after the module is gone.
    const auto bind = [this](void (GFW_Table::*handler)(const NetWork::Bytes&)) {
        return [this, handler](const NetWork::Bytes& bytes) { (this->*handler)(bytes); };
    };
    map[Cmd::CMD_ID_ENTER_TABLE] = bind(&GFW_Table::OnEnterTable);
    map[Cmd::CMD_ID_ADD_PLAYER] = bind(&GFW_Table::OnAddPlayer);
    map[Cmd::CMD_ID_UPDATE_PLAYER] = bind(&GFW_Table::OnUpdatePlayer);
    map[Cmd::CMD_ID_START_GAME] = bind(&GFW_Table::OnGameStart);
    map[Cmd::CMD_ID_ON_TRUSTEE] = bind(&GFW_Table::OnTrusteeship);
    map[Cmd::CMD_ID_PLAT_READY] = bind(&GFW_Table::OnPlayerReady);
    map[Cmd::CMD_ID_READY] = bind(&GFW_Table::OnReadyAction);
    map[Cmd::CMD_ID_CHAT] = bind(&GFW_Table::OnChat);
    map[Cmd::CMD_ID_INTERACTIVE_EXPR] = bind(&GFW_Table::OnInteractiveExpr);
    // Both expression commands are decoded as the same message type, so they share one handler.
    map[Cmd::CMD_ID_INTERACTIVE_EXPR_EXT] = bind(&GFW_Table::OnInteractiveExpr);
    map[Cmd::CMD_ID_PLAYER_LEAVE] = bind(&GFW_Table::OnPlayerLeave);
    map[Cmd::CMD_ID_LEAVE_TABLE] = bind(&GFW_Table::OnLeaveTableAction);
    map[Cmd::CMD_ID_GAME_END] = bind(&GFW_Table::OnGameEnd);
    map[Cmd::CMD_ID_KICKED] = bind(&GFW_Table::OnKicked);
    map[Cmd::CMD_ID_GAME_MESSAGE] = bind(&GFW_Table::OnGameMessage);
    map[Cmd::CMD_ID_DISSOLVE] = bind(&GFW_Table::OnDissolveTable);
    map[Cmd::CMD_ID_KICKET_USER] = bind(&GFW_Table::OnKickedAction);
    map[Cmd::CMD_ID_STAND_UP] = bind(&GFW_Table::OnStandUpAction);
    map[Cmd::CMD_ID_SITE_DOWN] = bind(&GFW_Table::OnSiteDownAction);
    // The dissolve-vote notice has a decoder and a game event; it is wired too.
    map[Cmd::CMD_ID_ON_DISSOLVE] = bind(&GFW_Table::OnNotifyDissolve);
    _systemDicProcess = std::move(map);
}

// Requests.

void GFW_Table::ReqEnterTable(int secenId, bool autoReady, int roomId, int tableId, int seatId,
                              const std::string& /*extend*/, const std::string& /*secreKey*/) {
    Debuger::LogDebug("table -> req enter table , secenId = " + std::to_string(secenId));
    // Scene 0 passes; a negative id ends here, so no request goes out and no answer will follow.
    if (secenId < 0) return;
    tavelon::Req_EnterTable msg;
    msg.set_seatid(seatId);
    msg.set_secenid(secenId);
    msg.set_roomid(roomId);
    msg.set_tableid(tableId);
    msg.set_autoready(autoReady ? 1 : 0);
    SendMsg(Cmd::CMD_ID_ENTER_TABLE, msg, 0);
}

// The target comes wholly from the arguments, while the game id is the module's own _gameId.
void GFW_Table::ReqChangeTable(int secenID, int roomID, int tableID, const std::string& /*extend*/) {
    Debuger::LogDebug("table -> req change table , secenId = " + std::to_string(secenID));
    tavelon::Req_ChangeTable msg;
    msg.set_roomid(roomID);
    msg.set_tableid(tableID);
    msg.set_secenid(secenID);
    msg.set_gameid(_gameId);
    SendMsg(Cmd::CMD_ID_CHANGE_TABLE, msg, 0);
}

// Sends the wish to leave and touches no state: the player list changes only when the server's
// messages arrive. As in the other requests, a bool travels as 1 or 0.
void GFW_Table::ReqLeaveTable(bool bForce) {
    auto msg = AtTable<tavelon::Req_LeaveTable>();
    msg.set_isforce(bForce ? 1 : 0);
    SendMsg(Cmd::CMD_ID_LEAVE_TABLE, msg, 0);
}

void GFW_Table::ReqReady() {
    auto msg = AtTable<tavelon::Req_ReadyGame>();
    SendMsg(Cmd::CMD_ID_READY, msg, 0);
}

void GFW_Table::ReqTrustee(bool isTrustee) {
    auto msg = AtTable<tavelon::Req_Trusteeship>();
    msg.set_sign(isTrustee ? 1 : 0);
    SendMsg(Cmd::CMD_ID_TRUSTEE, msg, 0);
}

void GFW_Table::ReqKickUser(int userID, int reason, int subReason) {
    auto msg = AtTable<tavelon::Req_KickUser>();
    msg.set_kickuserid(userID);
    msg.set_reason(reason);
    msg.set_subreason(subReason);
    SendMsg(Cmd::CMD_ID_KICKET_USER, msg, 0);
}

void GFW_Table::ReqStandup() {
    auto msg = AtTable<tavelon::Req_StandUp>();
    SendMsg(Cmd::CMD_ID_STAND_UP, msg, 0);
}

void GFW_Table::ReqSitdown(int seatId, bool autoReady) {
    auto msg = AtTable<tavelon::Req_SitDown>();
    msg.set_seatid(seatId);
    msg.set_autoready(autoReady ? 1 : 0);
    SendMsg(Cmd::CMD_ID_SITE_DOWN, msg, 0);
}

void GFW_Table::ReqDissolveTable(int sign) {
    auto msg = AtTable<tavelon::Req_Dissolve>();
    msg.set_sign(sign);
    SendMsg(Cmd::CMD_ID_DISSOLVE, msg, 0);
}

void GFW_Table::SendInteractiveExpr(int id, const std::vector<int>& pubToUserID, const std::vector<int>& priToUserID) {
    auto msg = AtTable<tavelon::Req_Pro_Gift>();
    msg.set_newcmd(1);
    msg.set_id(id);
    CopyIds(pubToUserID, msg.mutable_pubtouserid());
    CopyIds(priToUserID, msg.mutable_pritouserid());
    SendMsg(Cmd::CMD_ID_INTERACTIVE_EXPR, msg, 0);
}

void GFW_Table::SendChatMessage(const std::string& chatMsg, const std::vector<int>& pubToUserID,
                                const std::vector<int>& priToUserID, int type) {
    auto msg = AtTable<tavelon::Req_Pro_Chat>();
    msg.set_msg(chatMsg);
    CopyIds(pubToUserID, msg.mutable_pubtouserid());
    CopyIds(priToUserID, msg.mutable_pritouserid());
    msg.set_type(type);
    SendMsg(Cmd::CMD_ID_CHAT, msg, 0);
}

void GFW_Table::SendGameMessage(int cmdId, const NetWork::Bytes& bytes) {
    auto msg = AtTable<tavelon::Pro_GameMsg>();
    msg.set_gamecmdid(cmdId);
    // A protobuf bytes field is a std::string in C++; building it from the range keeps zero bytes
    // inside the payload. OnGameMessage does the reverse.
    msg.set_parambytes(std::string(bytes.begin(), bytes.end()));
    SendMsg(Cmd::CMD_ID_GAME_MESSAGE, msg, 0);
}

// The game and the players.

void GFW_Table::SetGame(IGame* game) {
    // Set before Resume, so messages delivered from then on find their game. OnBrokeBack then
    // announces the players of an enter answer that came before the game existed.
    _game = game;
    GameSDK::Net().Resume();
    OnBrokeBack();
}

// Announces the stored players once after an enter answer that already listed the own player.
// SetGame and OnGameMessage both call it, and whichever comes first clears the flag; clearing it
// before the announcement also keeps a nested call from repeating it.
void GFW_Table::OnBrokeBack() {
    if (!_isBrokeBack) return;
    _isBrokeBack = false;
    AnnouncePlayers();
}

bool GFW_Table::IsSelf(int userID) {
    return userID == GameSDK::GamePlat().UserID();
}

// Copies one player message into the struct the game sees, with one gift row for each list entry.
// The enter, add and update handlers all use it, so a new field needs adding only here.
PlayerInfo GFW_Table::CreatePlayerInfo(const tavelon::Ans_TablePlayerInfo& info) {
    PlayerInfo p;
    p.seatID = info.seatid();
    p.userID = info.userid();
    p.nickName = info.nickname();
    p.headUrl = info.headurl();
    p.isAdmin = info.isadmin();
    p.win = info.win();
    p.loss = info.loss();
    p.equal = info.equal();
    p.esc = info.esc();
    p.bean = info.bean();
    p.points = info.points();
    p.sex = info.sex();
    p.gameBoxID = info.gameboxid();
    p.vipLv = info.viplv();
    p.gradeLv = info.gradelv();
    p.matchPoints = info.matchpoints();
    p.matchRank = info.matchrank();
    p.matchWeekRank = info.matchweekrank();
    p.gameGd = info.gamegd();
    p.activeVaule = info.curacitveval();
    p.achieveid = info.achieveid();
    p.picUrl = info.picurl2();
    for (const auto& gift : info.mygiftlist())
        p.vGiftList.push_back({gift.id(), gift.sendnum(), gift.receivenum(), gift.remainnum()});
    return p;
}

// Removing one match is enough, because AddPlayer keeps each user id in the list once. An unknown
// id changes nothing.
void GFW_Table::DelPlayer(int userID) {
    auto& players = _tableInfo.players;
    const auto it =
        std::find_if(players.begin(), players.end(), [&](const PlayerInfo& p) { return p.userID == userID; });
    if (it != players.end()) players.erase(it);
}

// Replaces rather than duplicates, and keeps the own player first. With 3 as the own id, adding 5,
// 8 and 3 gives 3, 5, 8; adding 5 again gives 3, 8, 5. The argument must not refer into the list
// itself, since DelPlayer may erase that entry before it is inserted.
void GFW_Table::AddPlayer(const PlayerInfo& player) {
    DelPlayer(player.userID);
    if (IsSelf(player.userID)) {
        _tableInfo.players.insert(_tableInfo.players.begin(), player);
        _isSelfInTable = true;
    } else {
        _tableInfo.players.push_back(player);
    }
}

void GFW_Table::AnnouncePlayers() {
    // A copy: the game may change the table while it hears the players.
    const std::vector<PlayerInfo> players = _tableInfo.players;
    for (const PlayerInfo& player : players) AnnouncePlayer(player);
}

// _game is tested for each player, so a game that goes away during the walk in AnnouncePlayers is
// not called again.
void GFW_Table::AnnouncePlayer(const PlayerInfo& player) {
    if (_game) _game->OnPlayerEnter(true, player);
}

// Handlers.

void GFW_Table::OnEnterTable(const NetWork::Bytes& bytes) {
    const auto answer = Decode<tavelon::Ans_Pro_OnEnterTable>(bytes);
    // Drops all state of an earlier table before the new one is filled in. AddPlayer sets
    // _isSelfInTable again if the answer lists the own player.
    _isSelfInTable = false;
    _isBrokeBack = false;
    _tableInfo = TableInfo{};
    _tableInfo.roomID = answer.roomid();
    _tableInfo.tableID = answer.tableid();
    _tableInfo.gameID = answer.gameid();
    _tableInfo.senceID = answer.senceid();
    _tableInfo.tableName = answer.tablename();
    _tableInfo.tableType = answer.tabletype();
    for (const auto& info : answer.players()) {
        const PlayerInfo player = CreatePlayerInfo(info);
        AddPlayer(player);
        // The own player is already seated, so the list is owed to the game and OnBrokeBack
        // delivers it. If the own player is not listed, OnAddPlayer announces everyone once that
        // player is added.
        if (IsSelf(player.userID)) _isBrokeBack = true;
    }
    // The game that will play here has to hear every message from this one on.
    if (!_game) GameSDK::Net().Pause();
    Debuger::LogDebug("table -> enter table result");
    // Sent after the pause: a listener may create the game at once, and its SetGame resumes the
    // net. Pausing after that would leave the net stopped. Listeners get a copy of the table.
    DispatchEvent(EVENT_HANDLE::EVENT_ENTER_TABLE, TableInfo(_tableInfo));
}

void GFW_Table::OnAddPlayer(const NetWork::Bytes& bytes) {
    const auto answer = Decode<tavelon::Ans_Pro_AddTablePlayer>(bytes);
    const PlayerInfo player = CreatePlayerInfo(answer.player());
    AddPlayer(player);
    // The own arrival announces the whole table, the own player included; a later arrival is
    // announced alone. Others who come before the own player are only stored: with 3 as the own
    // id, 5 and 8 pass in silence, then 3 announces 3, 5 and 8.
    if (IsSelf(player.userID)) {
        AnnouncePlayers();
    } else if (_isSelfInTable) {
        AnnouncePlayer(player);
    }
}

void GFW_Table::OnUpdatePlayer(const NetWork::Bytes& bytes) {
    const auto answer = Decode<tavelon::Ans_Pro_TablePlayerInfoChange>(bytes);
    // The infos field is itself a serialized player message, so it takes a second decode.
    const std::string& infos = answer.infos();
    const auto info = Decode<tavelon::Ans_TablePlayerInfo>(NetWork::Bytes(infos.begin(), infos.end()));
    if (_game) _game->OnPlayerUpdate(CreatePlayerInfo(info));
}

void GFW_Table::OnGameStart(const NetWork::Bytes& /*bytes*/) {
    if (_game) _game->OnGameStart();
}

// Without a game this notice is dropped undecoded, as it changes no table state.
void GFW_Table::OnTrusteeship(const NetWork::Bytes& bytes) {
    if (!_game) return;
    const auto answer = Decode<tavelon::Ans_NotifyTrusteeship>(bytes);
    _game->OnTrustee(answer.userid(), answer.sign() == 1);
}

void GFW_Table::OnPlayerReady(const NetWork::Bytes& bytes) {
    if (!_game) return;
    _game->OnPlayerReady(Decode<tavelon::Ans_NotifyReady>(bytes).userid());
}

// Common path for answers to the player's own requests (ready, leave, kick, stand up, sit down).
// The return code is passed on unjudged, so the game hears failures as well as successes and tells
// them apart by code.
void GFW_Table::OnAction(PlayerActionIDEnum action, const NetWork::Bytes& bytes) {
    if (!_game) return;
    const auto answer = Decode<tavelon::Ans_NormalReturn>(bytes);
    _game->OnActionResult(static_cast<int>(action), answer.retcode(), answer.retmsg());
}

void GFW_Table::OnReadyAction(const NetWork::Bytes& bytes) {
    OnAction(PlayerActionIDEnum::enumPlayerActionReady, bytes);
}

void GFW_Table::OnChat(const NetWork::Bytes& bytes) {
    if (!_game) return;
    const auto answer = Decode<tavelon::Ans_Pro_Chat>(bytes);
    // Type 3 reaches the game only through OnChatMessage; other types are reported through both
    // calls.
    if (answer.type() != 3) _game->OnPlayerChat(answer.fromuserid(), answer.msg());
    // Tested again because the first call may have destroyed the game, whose destructor clears
    // _game.
    if (_game) _game->OnChatMessage(answer);
}

void GFW_Table::OnInteractiveExpr(const NetWork::Bytes& bytes) {
    if (!_game) return;
    _game->OnInteractiveExpr(Decode<tavelon::Ans_Pro_Gift>(bytes));
}

void GFW_Table::OnPlayerLeave(const NetWork::Bytes& bytes) {
    const int userID = Decode<tavelon::Ans_Pro_DelTablePlayer>(bytes).userid();
    // Done even without a game, so a game that registers later is not told of a player who has
    // left. The game is called after the removal and finds the list already updated.
    DelPlayer(userID);
    if (_game) _game->OnPlayerLeave(userID);
}

void GFW_Table::OnLeaveTableAction(const NetWork::Bytes& bytes) {
    OnAction(PlayerActionIDEnum::enumPlayerActionLeave, bytes);
}

void GFW_Table::OnGameEnd(const NetWork::Bytes& /*bytes*/) {
    if (_game) _game->OnGameEnd();
}

void GFW_Table::OnKicked(const NetWork::Bytes& bytes) {
    if (!_game) return;
    const auto answer = Decode<tavelon::Ans_NormalReturn>(bytes);
    _game->OnKicked(answer.retcode(), answer.retmsg());
}

void GFW_Table::OnGameMessage(const NetWork::Bytes& bytes) {
    const auto answer = Decode<tavelon::Pro_GameMsg>(bytes);
    // Runs before the payload is handed over, so the game knows the players by the time it reads
    // its first message. _game is tested after this call, since the announcement may end the game.
    OnBrokeBack();
    const std::string& param = answer.parambytes();
    if (_game) _game->OnGameMessage(answer.gamecmdid(), NetWork::Bytes(param.begin(), param.end()));
}

void GFW_Table::OnDissolveTable(const NetWork::Bytes& bytes) {
    if (!_game) return;
    const auto answer = Decode<tavelon::Ans_Dissolve>(bytes);
    _game->OnDissolveRet(answer.retcode(), answer.nextneedtime());
}

void GFW_Table::OnNotifyDissolve(const NetWork::Bytes& bytes) {
    if (!_game) return;
    const auto answer = Decode<tavelon::Ans_NotifyDissolve>(bytes);
    _game->OnNotifyDissolve(answer.result(), {answer.dissolvelist().begin(), answer.dissolvelist().end()});
}

void GFW_Table::OnKickedAction(const NetWork::Bytes& bytes) {
    OnAction(PlayerActionIDEnum::enumPlayerActionKickUser, bytes);
}

void GFW_Table::OnStandUpAction(const NetWork::Bytes& bytes) {
    OnAction(PlayerActionIDEnum::enumPlayerActionStandup, bytes);
}

void GFW_Table::OnSiteDownAction(const NetWork::Bytes& bytes) {
    OnAction(PlayerActionIDEnum::enumPlayerActionSitDown, bytes);
}

// The game base.

BaseGame::~BaseGame() {
    // Clears the pointer only if it still names this game, so destroying an old game does not cut
    // off a newer one that has registered since. Once registered, the game reads the module here,
    // so the module must still exist.
    if (_table && _table->_game == this) _table->_game = nullptr;
}

// SetGame may call OnPlayerEnter before this returns, so the game must be ready to hear players
// when it registers. Without a table module nothing is registered; with one, any earlier game is
// replaced.
void BaseGame::Register() {
    _table = GameSDK::ModuleMgr().Module<GFW_Table>();
    if (_table) _table->SetGame(this);
}

}  // namespace game
