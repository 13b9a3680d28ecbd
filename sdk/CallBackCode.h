#pragma once

namespace game {

/// The code of a login, account-switch or payment result.
enum class CallBackCode : int { BACK_FAILED = 0, BACK_SUCCESS = 1, BACK_CANCLE = 2 };

}  // namespace game
