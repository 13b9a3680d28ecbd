/*
 * Exercises the login, user and table modules from both ends of their connection. For socket tests
 * a peer accepts the client, reads the frames it sent and writes answers, while FrameUntil plays
 * the main thread: it runs queued calls, then drains received messages into the modules. Tests
 * about decoding skip the socket and hand bodies to the dispatcher through Deliver. Table answers
 * change the table's state and are passed on to a registered game. The network object is a
 * singleton that outlives a test, so the fixture resets it on both sides.
 */
#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "sdk/ConnServer.h"
#include "sdk/ErrorMsg.h"
#include "sdk/GFW_Login.h"
#include "sdk/GFW_Table.h"
#include "sdk/GFW_User.h"
#include "sdk/GameSDK.h"
#include "sdk/ModuleManager.h"
#include "sdk/MsgHead.h"
#include "sdk/NetWork.h"
#include "sdk/NormalMsg.h"
#include "sdk/ProtoHelper.h"
#include "sdk/SdkSettings.h"
#include "sdk/TCPClict.h"
#include "sdk/proto/common.pb.h"
#include "sdk/proto/table.pb.h"
#include "tests/sdk/SdkFixture.h"
#include "tests/sdk/SocketPeer.h"
#include "tests/support/HttpServer.h"

namespace game {
namespace {

using net::Bytes;
using net::ProtoHelper;
using SDK::Scripts::Utils::Common;
using SDK::Scripts::Utils::Debuger;
using SDK::Scripts::Utils::LogType;

// Has to equal the userId in the JSON of SetUp, which spells the number out again; the table
// module recognises the own player by it.
constexpr int kSelf = 12345;

template <class T>
Bytes Encode(const T& msg) {
    return ProtoHelper::Serialize(msg);
}

/// One frame the client sent: its header and body.
struct Sent {
    net::MsgHead head;
    Bytes body;
};

// The 16-byte header is read first because it alone tells the body's size. mLen counts the header
// too: a frame with mLen 20 has a body of 4 bytes. It must be at least 16, since the subtraction
// is unsigned and would wrap.
Sent ReadFrame(test::SocketPeer& peer) {
    Sent out;
    const Bytes head = peer.Read(16);
    out.head.decodeHead(head);
    out.body = peer.Read(static_cast<std::size_t>(out.head.mLen) - 16);
    return out;
}

/// The SDK's modules over the platform layer, with a login record for user
/// 12345 and the modules' traffic going through a game server of the test.
class GameServerTest : public test::SdkTest {
protected:
    NetWork& net = NetWork::GetInstance();
    test::SocketPeer peer;
    struct Finish {
        bool ret;
        int userId;
        bool isGameing;
    };
    // One entry for each time the login callback runs, so the size shows whether a login was
    // finished once, twice or not at all.
    std::vector<Finish> finishes;
    // Counts connection results of either outcome, as the handler ignores its flag. It is not
    // cleared between logins of one test.
    int connectResults = 0;
    const NetWork::ConnectEvent::Handler onConnect{[this](bool) { ++connectResults; }};

    void SetUp() override {
        SdkTest::SetUp();
        net.ResetForTests();
        Debuger::SetLogType(LogType::debug);
        BaseGamePlat& plat = GameSDK::GamePlat();
        // Numbers and texts are mixed on purpose: "time" and "carrier" come as text and leave as
        // numbers in the login request, where carrier "2" is checked as 2.
        plat.ParseLoginMsg(R"({"ret":1,"userId":12345,"time":"4294967301","nickName":"Ann",
            "iconUrl":"https://pics/a.png","key":"cert-1","isNewUser":true,"imei":"im-9",
            "platType":3,"carrier":"2","thirdIntExtra":9,"deviceToken":"dt"})");
        plat.SetGameId(7);
        plat.SetChannel("ch1");
        plat.SetGameVersion(15);
        plat.SetAppId("app-3");
        // Called for its effect alone: several tests deliver a frame before they ask for any
        // module.
        GameSDK::ModuleMgr();
        net.connectEvent.Add(onConnect);
    }
    void TearDown() override {
        // The handler holds a pointer to this fixture while the network object lives on, so it is
        // unhooked before the fixture goes away.
        net.connectEvent.Remove(onConnect);
        net.ResetForTests();
        SdkTest::TearDown();
    }
    GFW_Login& Login() { return *GameSDK::ModuleMgr().Module<GFW_Login>(); }
    GFW_Table& Table() { return *GameSDK::ModuleMgr().Module<GFW_Table>(); }
    GFW_User& User() { return *GameSDK::ModuleMgr().Module<GFW_User>(); }

    // Main-thread work of a frame: the handed-over calls and the drain.
    bool FrameUntil(const std::function<bool()>& done) {
        // Connection results arrive as queued calls, so those run before the received messages are
        // drained, and `done` is looked at after both. The result is false if the condition never
        // came true, which is why callers assert on it.
        return test::WaitUntil([&] {
            Common::SendMessageByMainThread();
            net.RecvMessage();
            return done();
        });
    }
    // The two lists run in parallel, one port for each address; a single entry in both leaves the
    // given port as the one gateway to try.
    void UseGateway(int port) {
        auto* gateways = GameSDK::ModuleMgr().Module<ConnServer>();
        const std::vector<std::string> ips{"127.0.0.1"};
        const std::vector<int> ports{port};
        gateways->SetDefaultIPList(&ips, &ports);
        gateways->OnConnList({});  // the gateway service failed: the fallback list holds
    }
    /// Starts the socket login against the peer; the peer has accepted.
    void StartServerLogin(test::SocketPeer& to) {
        // Comes before the connection is started, so that an early failure already finds a
        // callback, and entries of a previous login are cleared.
        KeepCallback();
        UseGateway(to.Port());
        // The counter may already be above zero when a test logs in repeatedly, so the wait is for
        // one more result than before.
        const int before = connectResults;
        Login().ConnServer();
        to.Accept();
        // A failed ASSERT leaves this helper but not the calling test, which then goes on and
        // fails at its own next wait.
        ASSERT_TRUE(FrameUntil([&] { return connectResults > before; }));
    }
    void KeepCallback() {
        // Used here to hand over the callback; the socket login started later reports through it.
        Login().Login(
            false,
            [this](bool ret, const UserInfo& user, bool gaming) {
                finishes.push_back({ret, user.userId, gaming});
            },
            "");
        finishes.clear();  // the platform login of this layer answers nothing
    }
    /// Frames with web requests carried until `done` holds (at most 400).
    static void WebFramesUntil(const std::function<bool()>& done) {
        // The limit is a number of rounds, and nothing is returned when it is reached: the
        // caller's own check of its result decides. A condition that already holds costs no round.
        for (int i = 0; i < 400 && !done(); ++i) {
            test::TickUntilWebIdle(1);
            Common::SendMessageByMainThread();
        }
    }
    // Goes straight to the dispatcher, past the socket and the receive queue, so the modules have
    // handled the body when this returns.
    void Deliver(int cmd, const Bytes& body) { net.DispatchNetMessage(cmd, body, 0); }
};

TEST_F(GameServerTest, LoginUserInfoErrorAndTableEnterThroughTheServer) {
    engine::LogCapture log;
    StartServerLogin(peer);
    const Sent login = ReadFrame(peer);  // sent once the connection result reached the module
    EXPECT_EQ(login.head.mCmd, 100);
    const auto req = ProtoHelper::Deserialize<tavelon::Req_Login>(login.body);
    EXPECT_EQ(req.userid(), kSelf);
    EXPECT_EQ(req.expiretime(), 5);  // low 32 bits of 0x1'0000'0005
    EXPECT_EQ(req.certstr(), "cert-1");
    EXPECT_TRUE(req.isnewuser());
    EXPECT_EQ(req.nickname(), "Ann");
    // The icon address travels in picurl2, and picurl stays empty.
    EXPECT_EQ(req.picurl(), "");
    EXPECT_EQ(req.picurl2(), "https://pics/a.png");
    EXPECT_EQ(req.procver(), 102010);
    EXPECT_EQ(req.pf(), "1");
    EXPECT_EQ(req.imei(), "im-9");
    EXPECT_EQ(req.gameid(), 7);
    EXPECT_EQ(req.channel(), "ch1");
    EXPECT_EQ(req.ver(), "15");
    EXPECT_EQ(req.lang(), "");
    EXPECT_EQ(req.plattype(), 3);
    EXPECT_EQ(req.network(), "0");
    EXPECT_EQ(req.carrier(), 2);
    EXPECT_EQ(req.devicetoken(), "dt");
    EXPECT_EQ(req.thirdintextra(), 9);
    EXPECT_EQ(req.appid(), "app-3");
    EXPECT_TRUE(log.Contains("login -> login server ,userId = 12345"));
    // Sending the request finishes nothing; the callback waits for the server's answer.
    EXPECT_TRUE(finishes.empty());

    tavelon::Ans_Login answer;
    // In the server's answer 0 means success, unlike the platform's login reply in SetUp, where
    // ret is 1.
    answer.set_ret(0);
    answer.set_isgameing(1);
    peer.Write(test::ServerFrame(100, Encode(answer)));
    ASSERT_TRUE(FrameUntil([&] { return !finishes.empty(); }));
    EXPECT_TRUE(finishes[0].ret);
    EXPECT_EQ(finishes[0].userId, kSelf);
    EXPECT_TRUE(finishes[0].isGameing);
    EXPECT_TRUE(Login().IsLogin());

    tavelon::Ans_Pro_GetUserInfo info;
    info.mutable_baseinfo()->set_nikename("Ann");
    // Larger than 32 bits can hold, so the later check of Bean() shows that the amount keeps its
    // full width on the way.
    info.mutable_gameinfo()->set_coin(9000000000);
    info.set_userid(kSelf);
    tavelon::ErrorMes error;
    error.set_errorcode(5);
    error.set_errormsg("bad");
    tavelon::Ans_Pro_OnEnterTable enter;
    enter.set_roomid(3);
    enter.set_tableid(4);
    enter.set_tablename("t");
    enter.add_players()->set_userid(kSelf);
    int entered = 0;
    // The listener writes to a local variable, so its handle is kept and removed as soon as the
    // event has been seen. The payload has to be read as exactly TableInfo, because any_cast
    // throws for another type.
    const int handle =
        Table().AddListenerEvent<GFW_Table>(GFW_Table::EVENT_HANDLE::EVENT_ENTER_TABLE, [&](const std::any& p) {
            const auto& t = std::any_cast<const TableInfo&>(p);
            // Packs two checks into one number: table 4 with one player gives 4 * 100 + 1 = 401.
            // Being non-zero, it also serves as the signal that the event came.
            entered = t.tableID * 100 + static_cast<int>(t.players.size());
        });
    // All four frames go out in one write, so the client has to split them by their lengths. The
    // enter frame is last: once it is seen, the error frame and the unknown command 999 before it
    // are known not to have stopped the stream.
    Bytes frames = test::ServerFrame(102, Encode(info));
    // The error frame carries command 77 and is told apart by its message type, not by its
    // command. Its text is logged at the plain Log level.
    for (const Bytes& more : {test::ServerFrame(77, Encode(error), net::MsgType::MSG_TYPE_ERROR),
                              test::ServerFrame(999, {1, 2, 3}), test::ServerFrame(200, Encode(enter))})
        frames.insert(frames.end(), more.begin(), more.end());
    peer.Write(frames);
    ASSERT_TRUE(FrameUntil([&] { return entered != 0; }));
    Table().RemoveEvent(handle);
    EXPECT_EQ(User().UserBaseInfo().nikename(), "Ann");
    EXPECT_EQ(User().Bean(), 9000000000);
    EXPECT_EQ(User().UserInfo().userid(), kSelf);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "errormsg -> error code : 5,errormsg : bad"));
    EXPECT_EQ(entered, 401);
    EXPECT_FALSE(net.IsRun());  // no game yet: delivery waits for one

    // A later drop reports nothing to the finished login.
    peer.CloseClient();
    // Both conditions are needed: the connection must be seen as closed, and whatever the closing
    // queued must have run. One more round follows for a call queued in between.
    ASSERT_TRUE(FrameUntil([&] { return Common::PendingCount() == 0 && !net.TCP()->IsConnected(); }));
    Common::SendMessageByMainThread();
    EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(GameServerTest, AFailedSocketLoginReportsFailureOnce) {
    struct Case {
        const char* name;
        std::function<void(test::SocketPeer&)> fail;
    };
    const Case cases[] = {
        {"drop mid-login",
         [](test::SocketPeer& to) {
             // Reading the request first makes sure that the login is under way when the
             // connection drops.
             ReadFrame(to);
             to.CloseClient();
         }},
        {"answer refused",
         [](test::SocketPeer& to) {
             ReadFrame(to);
             tavelon::Ans_Login answer;
             // A non-zero ret is a refusal, although the connection itself stays up.
             answer.set_ret(2);
             to.Write(test::ServerFrame(100, Encode(answer)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the connection of the previous case, so that each case logs in over a new one.
        net.ResetForTests();
        test::SocketPeer& server = peer;  // the gateway list keeps its first port: one server accepts each case
        StartServerLogin(server);
        c.fail(server);
        ASSERT_TRUE(FrameUntil([&] { return !finishes.empty(); }));
        // Whatever arrives later (a drop, a connection failure) leaves the login finished.
        Login().ConnServerBack(false);
        server.CloseClient();
        // There is nothing to wait for, since no further report may come; twenty rounds give a
        // late one the chance to show up.
        for (int i = 0; i < 20; ++i) {
            Common::SendMessageByMainThread();
            net.RecvMessage();
        }
        ASSERT_EQ(finishes.size(), 1u);
        EXPECT_FALSE(finishes[0].ret);
        // A failure still names the user, taken from the login record, as the server sent no id.
        EXPECT_EQ(finishes[0].userId, kSelf);
        EXPECT_FALSE(finishes[0].isGameing);
        EXPECT_FALSE(Login().IsLogin());
        finishes.clear();
    }
}

TEST_F(GameServerTest, NoGatewayOrAClosedPortFinishesWithFailure) {
    KeepCallback();
    Login().ConnServer();  // the gateway service is unreachable and there is no fallback
    // The gateway list is requested over the web, so these rounds carry web requests; the login
    // fails once that request has failed.
    WebFramesUntil([&] { return !finishes.empty(); });
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_FALSE(finishes[0].ret);

    int closedPort = 0;
    {
        // The peer lives just long enough to be given a port. After this block nothing listens
        // there, so the connection is refused.
        test::SocketPeer gone;
        closedPort = gone.Port();
    }
    finishes.clear();
    UseGateway(closedPort);
    // The callback is not handed over again: the one kept at the top of the test also receives
    // this second failure.
    Login().ConnServer();
    ASSERT_TRUE(FrameUntil([&] { return !finishes.empty(); }));
    // Further rounds would bring out a second report of the same failed connection.
    for (int i = 0; i < 20; ++i) Common::SendMessageByMainThread();
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_FALSE(finishes[0].ret);
}

/// A game that writes down what it hears.
class RecordingGame : public BaseGame {
public:
    // One line for each callback in the order of the calls, so comparing the whole list checks
    // arguments, order and the absence of extra calls together.
    std::vector<std::string> heard;
    void OnPlayerEnter(bool isPlayer, const PlayerInfo& p) override {
        heard.push_back("enter " + std::to_string(p.userID) + (isPlayer ? "" : " looker"));
    }
    void OnPlayerUpdate(const PlayerInfo& p) override {
        heard.push_back("update " + std::to_string(p.userID) + " " + p.picUrl + " " + std::to_string(p.win));
    }
    void OnGameStart() override { heard.push_back("start"); }
    void OnTrustee(int userId, bool isSign) override {
        heard.push_back("trustee " + std::to_string(userId) + " " + (isSign ? "on" : "off"));
    }
    void OnPlayerReady(int userId) override { heard.push_back("ready " + std::to_string(userId)); }
    void OnPlayerChat(int from, const std::string& msg) override {
        heard.push_back("chat " + std::to_string(from) + " " + msg);
    }
    void OnChatMessage(const tavelon::Ans_Pro_Chat& msg) override { heard.push_back("chatmsg " + msg.msg()); }
    void OnInteractiveExpr(const tavelon::Ans_Pro_Gift& msg) override {
        heard.push_back("gift " + std::to_string(msg.id()));
    }
    void OnPlayerLeave(int userId) override { heard.push_back("leave " + std::to_string(userId)); }
    void OnActionResult(int actionId, int retCode, const std::string& retMsg) override {
        heard.push_back("action " + std::to_string(actionId) + " " + std::to_string(retCode) + " " + retMsg);
    }
    void OnGameEnd() override { heard.push_back("end"); }
    void OnKicked(int ret, const std::string& msg) override {
        heard.push_back("kicked " + std::to_string(ret) + " " + msg);
    }
    void OnGameMessage(int cmdId, const Bytes& bytes) override {
        // The body is written as text, so an empty one leaves a trailing space, as in "game 4 ".
        heard.push_back("game " + std::to_string(cmdId) + " " + std::string(bytes.begin(), bytes.end()));
    }
    void OnDissolveRet(int retCode, int nextTime) override {
        heard.push_back("dissolve " + std::to_string(retCode) + " " + std::to_string(nextTime));
    }
    void OnNotifyDissolve(int result, const std::vector<tavelon::Pro_DissolveInfo>& list) override {
        std::string text = "vote " + std::to_string(result);
        // Votes are appended as user:status pairs: result 2 with user 21 at status 1 reads "vote 2
        // 21:1".
        for (const auto& d : list) text += " " + std::to_string(d.userid()) + ":" + std::to_string(d.status());
        heard.push_back(text);
    }
};

// Players keep the order given, which lets a test place the own player anywhere. The seat is the
// last digit of the user id: 21 sits at 1, 33 at 3 and 12345 at 5.
tavelon::Ans_Pro_OnEnterTable EnterAnswer(const std::vector<int>& users) {
    tavelon::Ans_Pro_OnEnterTable enter;
    enter.set_gameid(7);
    enter.set_senceid(1);
    enter.set_roomid(3);
    enter.set_tableid(4);
    enter.set_tablename("t4");
    enter.set_tabletype(2);
    for (int user : users) {
        auto* p = enter.add_players();
        p->set_userid(user);
        p->set_seatid(user % 10);
    }
    return enter;
}

// Keeps the order of the table's list, because the tests check positions as well as membership.
std::vector<int> Users(const TableInfo& table) {
    std::vector<int> out;
    for (const PlayerInfo& p : table.players) out.push_back(p.userID);
    return out;
}

TEST_F(GameServerTest, EnteringATableWaitsForAGameThenAnnouncesThePlayersOwnFirst) {
    // The own player is second in the answer and has to come out first, while the others keep
    // their order.
    Deliver(200, Encode(EnterAnswer({21, kSelf, 33})));
    const TableInfo& table = Table().CurTableInfo();
    EXPECT_EQ(Users(table), (std::vector<int>{kSelf, 21, 33}));
    // One comparison for four single-digit fields: room 3, table 4, game 7 and scene 1 give 3000 +
    // 400 + 70 + 1 = 3471.
    EXPECT_EQ(table.roomID * 1000 + table.tableID * 100 + table.gameID * 10 + table.senceID, 3471);
    EXPECT_EQ(table.tableName, "t4");
    EXPECT_TRUE(Table().IsSelfInTable());
    EXPECT_FALSE(net.IsRun());

    RecordingGame game;
    // Registering does three things at once: it ties the game to the table module, lets message
    // delivery run again, and announces the players who were waiting.
    game.Register();
    EXPECT_EQ(game.Table(), &Table());
    EXPECT_TRUE(net.IsRun());
    EXPECT_EQ(game.heard, (std::vector<std::string>{"enter 12345", "enter 21", "enter 33"}));
    game.heard.clear();

    // Announced once: the first game message finds nothing left to announce.
    tavelon::Pro_GameMsg msg;
    msg.set_gamecmdid(9);
    msg.set_parambytes("xy");
    Deliver(302, Encode(msg));
    EXPECT_EQ(game.heard, (std::vector<std::string>{"game 9 xy"}));
}

TEST_F(GameServerTest, AGameMessageAnnouncesAnEnteredTableFirst) {
    RecordingGame game;
    game.Register();
    Deliver(200, Encode(EnterAnswer({kSelf, 21})));
    EXPECT_TRUE(net.IsRun());
    // With a game already present, entering pauses nothing and announces nothing yet; the first
    // game message brings the announcement, and the game hears the players before the message
    // itself.
    EXPECT_TRUE(game.heard.empty());
    tavelon::Pro_GameMsg msg;
    msg.set_gamecmdid(4);
    Deliver(302, Encode(msg));
    EXPECT_EQ(game.heard, (std::vector<std::string>{"enter 12345", "enter 21", "game 4 "}));
}

TEST_F(GameServerTest, JoinAndLeaveNoticesKeepThePlayerList) {
    RecordingGame game;
    game.Register();
    Deliver(200, Encode(EnterAnswer({21, 33})));  // without the own player
    EXPECT_FALSE(Table().IsSelfInTable());
    const auto join = [&](int user, int seat) {
        tavelon::Ans_Pro_AddTablePlayer add;
        add.mutable_player()->set_userid(user);
        add.mutable_player()->set_seatid(seat);
        Deliver(210, Encode(add));
    };
    join(44, 1);  // the own player is not in: no announcement
    EXPECT_EQ(Users(Table().CurTableInfo()), (std::vector<int>{21, 33, 44}));
    EXPECT_TRUE(game.heard.empty());
    join(kSelf, 2);  // moves to the front and announces everyone
    EXPECT_EQ(Users(Table().CurTableInfo()), (std::vector<int>{kSelf, 21, 33, 44}));
    EXPECT_EQ(game.heard, (std::vector<std::string>{"enter 12345", "enter 21", "enter 33", "enter 44"}));
    game.heard.clear();
    join(21, 5);  // a player already there is replaced at the end, and announced alone
    EXPECT_EQ(Users(Table().CurTableInfo()), (std::vector<int>{kSelf, 33, 44, 21}));
    EXPECT_EQ(Table().CurTableInfo().players.back().seatID, 5);
    EXPECT_EQ(game.heard, (std::vector<std::string>{"enter 21"}));
    game.heard.clear();

    tavelon::Ans_Pro_DelTablePlayer leave;
    // User 999 is not at the table. The list is left as it is, but the game is still told of the
    // leave.
    for (int user : {33, 999}) {
        leave.set_userid(user);
        Deliver(212, Encode(leave));
    }
    EXPECT_EQ(Users(Table().CurTableInfo()), (std::vector<int>{kSelf, 44, 21}));
    EXPECT_EQ(game.heard, (std::vector<std::string>{"leave 33", "leave 999"}));
}

TEST_F(GameServerTest, EveryAnswerReachesTheGameWithItsDecodedValues) {
    RecordingGame game;
    game.Register();
    tavelon::Ans_NormalReturn normal;
    normal.set_retcode(6);
    normal.set_retmsg("m");
    tavelon::Ans_TablePlayerInfo changed;
    changed.set_userid(21);
    changed.set_picurl2("p2");  // win stays at its default
    tavelon::Ans_Pro_TablePlayerInfoChange change;
    change.set_userid(21);
    // The player's data is a message inside a message: it is encoded first and then stored as
    // bytes in the infos field, so the module has to decode twice.
    const Bytes changedBytes = Encode(changed);
    change.set_infos(std::string(changedBytes.begin(), changedBytes.end()));
    tavelon::Ans_NotifyTrusteeship trustee;
    trustee.set_userid(21);
    trustee.set_sign(1);
    tavelon::Ans_NotifyReady ready;
    ready.set_userid(33);
    tavelon::Ans_Pro_Chat chat;
    chat.set_fromuserid(21);
    chat.set_msg("hi");
    // The copy keeps the sender, user 21, and changes the type and the text. Type 3 reaches the
    // game as "chatmsg" alone, while an ordinary chat is heard twice, as "chat" and as "chatmsg".
    tavelon::Ans_Pro_Chat system = chat;
    system.set_type(3);
    system.set_msg("sys");
    tavelon::Ans_Pro_Gift gift;
    gift.set_id(8);
    tavelon::Ans_Dissolve dissolve;
    dissolve.set_retcode(1);
    dissolve.set_nextneedtime(30);
    tavelon::Ans_NotifyDissolve vote;
    vote.set_result(2);
    auto* v = vote.add_dissolvelist();
    v->set_userid(21);
    v->set_status(1);

    // The same plain return body is sent under six commands, and the command decides what the game
    // hears: 203, 204, 207, 208 and 222 become actions 1, 2, 3, 4 and 5, while 303 becomes a kick.
    const std::vector<std::pair<int, Bytes>> answers = {
        {211, Encode(change)},
        {300, {}},
        {218, Encode(trustee)},
        {319, Encode(ready)},
        {208, Encode(normal)},
        {202, Encode(chat)},
        {202, Encode(system)},
        {162, Encode(gift)},
        {163, Encode(gift)},
        {207, Encode(normal)},
        {305, {}},
        {303, Encode(normal)},
        {223, Encode(dissolve)},
        {222, Encode(normal)},
        {204, Encode(normal)},
        {203, Encode(normal)},
        {224, Encode(vote)},
    };
    for (const auto& [cmd, body] : answers) Deliver(cmd, body);
    EXPECT_EQ(game.heard, (std::vector<std::string>{"update 21 p2 -999999999", "start", "trustee 21 on", "ready 33",
                                                    "action 4 6 m", "chat 21 hi", "chatmsg hi", "chatmsg sys", "gift 8",
                                                    "gift 8", "action 3 6 m", "end", "kicked 6 m", "dissolve 1 30",
                                                    "action 5 6 m", "action 2 6 m", "action 1 6 m", "vote 2 21:1"}));

    // A broken body is dropped by the module and the stream goes on.
    game.heard.clear();
    // Both bytes have the continuation bit set, so the first field tag never ends and the body
    // cannot be parsed.
    Deliver(319, {0xFF, 0xFF});
    Deliver(300, {});
    EXPECT_EQ(game.heard, (std::vector<std::string>{"start"}));
}

TEST_F(GameServerTest, WithoutAGameOnlyTheTableChanges) {
    Deliver(200, Encode(EnterAnswer({21})));
    tavelon::Ans_Pro_AddTablePlayer add;
    add.mutable_player()->set_userid(44);
    Deliver(210, Encode(add));
    tavelon::Ans_Pro_DelTablePlayer leave;
    leave.set_userid(21);
    Deliver(212, Encode(leave));
    // Start and game messages have nobody to go to here; they are sent to show that the module
    // copes without a game and leaves the table alone.
    Deliver(300, {});
    Deliver(302, Encode(tavelon::Pro_GameMsg()));
    EXPECT_EQ(Users(Table().CurTableInfo()), (std::vector<int>{44}));

    // A game that goes away leaves the module without one.
    {
        // Leaving the block destroys the game, which has to clear the module's pointer to it; the
        // start message afterwards would otherwise reach a dead object.
        RecordingGame game;
        game.Register();
    }
    EXPECT_EQ(Table().Game(), nullptr);
    Deliver(300, {});
}

TEST_F(GameServerTest, TableRequestsGoOutWithTheCurrentTable) {
    GFW_Table& table = Table();
    // Makes room 3, table 4 the current table, which the requests below fall back on when they are
    // given no table of their own.
    Deliver(200, Encode(EnterAnswer({kSelf})));
    net.ConnectServer("127.0.0.1", peer.Port());
    peer.Accept();
    // The connection has to be reported before anything is sent; there is no login in this test,
    // so the first frame the peer reads is the first table request.
    ASSERT_TRUE(FrameUntil([&] { return connectResults == 1; }));

    table.ReqEnterTable(-1, true, 1, 2, 3, "x", "secret");  // sends nothing
    table.ReqEnterTable(0, true, 5, 6, 2, "x", "secret");
    table.ReqChangeTable(1, 5, 6, "x");
    table.ReqLeaveTable(false);
    table.ReqReady();
    table.ReqTrustee(true);
    table.ReqKickUser(21, 4, 5);
    table.ReqStandup();
    table.ReqSitdown(2, true);
    table.ReqDissolveTable(1);
    table.SendInteractiveExpr(8, {21, 22}, {33});
    table.SendChatMessage("hi", {21}, {}, 3);
    table.SendGameMessage(9, {'a', 'b'});

    // Frames are read in the order in which they were sent, so the checks below have to follow the
    // order of the calls above. A request that was sent or skipped by mistake shows as a wrong
    // command.
    const auto next = [&](int cmd) {
        const Sent sent = ReadFrame(peer);
        EXPECT_EQ(sent.head.mCmd, cmd);
        return sent.body;
    };
    // The first frame holds room 5 and table 6, which shows that the call with -1 left nothing on
    // the wire.
    const auto enter = ProtoHelper::Deserialize<tavelon::Req_EnterTable>(next(200));
    EXPECT_EQ(std::vector<int>({enter.roomid(), enter.tableid(), enter.seatid(), enter.secenid(), enter.autoready()}),
              std::vector<int>({5, 6, 2, 0, 1}));
    EXPECT_EQ(enter.secretkeys_size(), 0);
    const auto change = ProtoHelper::Deserialize<tavelon::Req_ChangeTable>(next(221));
    // Room and table are the 5 and 6 that were passed in, not the current 3 and 4.
    EXPECT_EQ(std::vector<int>({change.gameid(), change.secenid(), change.roomid(), change.tableid()}),
              std::vector<int>({0, 1, 5, 6}));
    const auto leave = ProtoHelper::Deserialize<tavelon::Req_LeaveTable>(next(207));
    EXPECT_EQ(std::vector<int>({leave.roomid(), leave.tableid(), leave.isforce()}), std::vector<int>({3, 4, 0}));
    const auto ready = ProtoHelper::Deserialize<tavelon::Req_ReadyGame>(next(208));
    EXPECT_EQ(ready.tableid(), 4);
    EXPECT_EQ(ProtoHelper::Deserialize<tavelon::Req_Trusteeship>(next(217)).sign(), 1);
    const auto kick = ProtoHelper::Deserialize<tavelon::Req_KickUser>(next(222));
    EXPECT_EQ(std::vector<int>({kick.roomid(), kick.kickuserid(), kick.reason(), kick.subreason()}),
              std::vector<int>({3, 21, 4, 5}));
    EXPECT_EQ(ProtoHelper::Deserialize<tavelon::Req_StandUp>(next(204)).roomid(), 3);
    const auto sit = ProtoHelper::Deserialize<tavelon::Req_SitDown>(next(203));
    EXPECT_EQ(std::vector<int>({sit.seatid(), sit.autoready()}), std::vector<int>({2, 1}));
    EXPECT_EQ(ProtoHelper::Deserialize<tavelon::Req_Dissolve>(next(223)).sign(), 1);
    const auto gift = ProtoHelper::Deserialize<tavelon::Req_Pro_Gift>(next(162));
    // Public and private receivers stay in separate lists: 22 is the second of two public ones,
    // and 33 is the private one.
    EXPECT_EQ(
        std::vector<int>({gift.newcmd(), gift.id(), gift.pubtouserid_size(), gift.pubtouserid(1), gift.pritouserid(0)}),
        std::vector<int>({1, 8, 2, 22, 33}));
    const auto chat = ProtoHelper::Deserialize<tavelon::Req_Pro_Chat>(next(202));
    EXPECT_EQ(chat.msg(), "hi");
    EXPECT_EQ(chat.type(), 3);
    const auto game = ProtoHelper::Deserialize<tavelon::Pro_GameMsg>(next(302));
    EXPECT_EQ(game.gamecmdid(), 9);
    EXPECT_EQ(game.parambytes(), "ab");
    // The caller gave just a command and its bytes; the module added the id of the current table.
    EXPECT_EQ(game.tableid(), 4);
}

TEST_F(GameServerTest, TheSmsCodeRequestEscapesItsFormAndReadsTheReply) {
    test::HttpServer server;
    SdkSettings settings;
    settings.smsCodeHost = "127.0.0.1:" + std::to_string(server.Port());
    // The settings are shared by the whole process, so the test puts default ones back at its end,
    // when its server is about to go away.
    SdkSettings::SetCurrent(settings);
    std::string reply;
    // The handler refers to `reply`, so each case changes what the server answers without
    // registering again.
    server.Handle("/v3/wap/user/getCode", [&](const test::HttpServer::Request&) {
        return test::HttpServer::Response{200, reply, "application/json"};
    });
    GameSDK::GamePlat().SetChannel("a&b");
    struct Case {
        std::string reply;
        bool ret;
        // Empty when the reply held no message, which keeps a missing text apart from an empty
        // one.
        std::optional<std::string> msg;
    };
    // The value 1 counts as success both as a number and as text. A reply without ret is a failure
    // but still passes its message on, and text that is not JSON gives a failure without one.
    const Case cases[] = {
        {R"({"ret":1,"msg":"sent"})", true, "sent"},
        {R"({"ret":"1"})", true, std::nullopt},
        {R"({"ret":0,"msg":"busy"})", false, "busy"},
        {R"({"msg":"x"})", false, "x"},
        {"not json", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        reply = c.reply;
        std::vector<std::pair<bool, std::optional<std::string>>> got;
        // Unescaped, this number would add an action field of its own to the form. Escaped, it
        // arrives as 138%26action%3DX and the one real action stays LOGIN.
        Login().getLoginCode("138&action=X",
                             [&](bool ret, const std::optional<std::string>& msg) { got.emplace_back(ret, msg); });
        WebFramesUntil([&] { return !got.empty(); });
        // The answers are collected in a list rather than a single variable, so a callback that
        // ran twice would be noticed.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].first, c.ret);
        EXPECT_EQ(got[0].second, c.msg);
    }
    const test::HttpServer::Request last = server.Requests().back();
    EXPECT_EQ(last.method, "POST");
    EXPECT_EQ(last.query.at("encType"), "0");
    EXPECT_EQ(last.body, "mobile=138%26action%3DX&gameId=7&channel=a%26b&action=LOGIN");
    EXPECT_EQ(last.headers.at("Content-Type"), "text/plain");

    engine::LogCapture log;
    // Makes the next request fail at HTTP level. The callback still has to run, with false and no
    // message, or the caller would wait for ever.
    server.FailNext("/v3/wap/user/getCode", 500);
    bool called = false;
    Login().getLoginCode("1", [&](bool ret, const std::optional<std::string>& msg) {
        called = true;
        EXPECT_FALSE(ret);
        EXPECT_FALSE(msg.has_value());
    });
    WebFramesUntil([&] { return called; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(log.Contains("获取验证码失败"));
    SdkSettings::SetCurrent({});
}

}  // namespace
}  // namespace game
