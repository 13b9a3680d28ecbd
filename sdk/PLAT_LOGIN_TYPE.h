#pragma once

#include <string>
#include <utility>

namespace game {

/// One row of the platform's login-type table: how a login of that type is started.
class PLAT_LOGIN_TYPE {
public:
    PLAT_LOGIN_TYPE() = default;
    PLAT_LOGIN_TYPE(std::string type, std::string param, std::string methon)
        : _type(std::move(type)), _param(std::move(param)), _methon(std::move(methon)) {}

    /// The login type's name.
    const std::string& type() const { return _type; }
    /// The text of action 88 for this type.
    const std::string& param() const { return _param; }
    /// "login" (the native login) or "action88".
    const std::string& methon() const { return _methon; }

private:
    std::string _type;
    std::string _param;
    std::string _methon;
};

}  // namespace game
