/*
 * Groups compile-time integer ids by message area: each namespace holds its own struct named
 * MsgCmdID, so the enclosing namespace is what tells the areas apart. No id is shared between
 * areas, so a number alone identifies its command. Keep that true when adding one.
 */
#pragma once

// The command ids of the game server's message areas.

namespace game::FrameWork::Scripts::Module {

namespace Error {
struct MsgCmdID {
    static constexpr int CMD_ID_ERROR_MSG = 0;
};
}  // namespace Error

namespace Login {
struct MsgCmdID {
    static constexpr int CMD_ID_LOGIN = 100;
};
}  // namespace Login

namespace User {
struct MsgCmdID {
    static constexpr int CMD_ID_USER_INFO = 102;
};
}  // namespace User

namespace Table {
// The ids rise but leave gaps, for example 204 is followed by 207, so a value cannot be worked out
// from its place in the list or used as a dense array index.
struct MsgCmdID {
    static constexpr int CMD_ID_INTERACTIVE_EXPR = 162;
    static constexpr int CMD_ID_INTERACTIVE_EXPR_EXT = 163;
    static constexpr int CMD_ID_ENTER_TABLE = 200;
    static constexpr int CMD_ID_CHAT = 202;
    static constexpr int CMD_ID_SITE_DOWN = 203;
    static constexpr int CMD_ID_STAND_UP = 204;
    static constexpr int CMD_ID_LEAVE_TABLE = 207;
    static constexpr int CMD_ID_READY = 208;
    static constexpr int CMD_ID_ADD_PLAYER = 210;
    static constexpr int CMD_ID_UPDATE_PLAYER = 211;
    static constexpr int CMD_ID_PLAYER_LEAVE = 212;
    static constexpr int CMD_ID_TRUSTEE = 217;
    static constexpr int CMD_ID_ON_TRUSTEE = 218;
    static constexpr int CMD_ID_CHANGE_TABLE = 221;
    static constexpr int CMD_ID_KICKET_USER = 222;
    static constexpr int CMD_ID_DISSOLVE = 223;
    static constexpr int CMD_ID_ON_DISSOLVE = 224;
    static constexpr int CMD_ID_START_GAME = 300;
    static constexpr int CMD_ID_GAME_MESSAGE = 302;
    static constexpr int CMD_ID_KICKED = 303;
    static constexpr int CMD_ID_GAME_END = 305;
    static constexpr int CMD_ID_PLAT_READY = 319;
};
}  // namespace Table

}  // namespace game::FrameWork::Scripts::Module
