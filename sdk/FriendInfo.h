/*
 * Pairs a friend's name with an id, both moved in at construction and read back through const
 * references.
 */
#pragma once

#include <string>
#include <utility>

namespace game {

/// One social friend.
class FriendInfo {
public:
    FriendInfo(std::string name, std::string id) : name_(std::move(name)), id_(std::move(id)) {}
    const std::string& Name() const { return name_; }
    const std::string& ID() const { return id_; }

private:
    std::string name_;
    std::string id_;
};

}  // namespace game
