#pragma once

#include <memory>
#include <utility>

namespace game {

/// One host a scene single instance installs for a lower layer (`BoardHost`,
/// `PieceHost`: a class with static `Install` and `Current`). It is removed
/// when the owner goes, by `Remove` in its OnDestroy or at the latest by this
/// member's destructor (a world reset destroys without OnDestroy), and only
/// while it is still the current one. A copy of the owner installs nothing.
template <class Host>
class HostLink {
public:
    HostLink() = default;
    HostLink(const HostLink& /*other*/) {}
    HostLink& operator=(const HostLink& /*other*/) { return *this; }
    ~HostLink() { Remove(); }

    void Install(std::shared_ptr<Host> link) {
        Remove();
        link_ = std::move(link);
        Host::Install(link_);
    }
    void Remove() {
        if (link_ && &Host::Current() == link_.get()) Host::Install(nullptr);
        link_.reset();
    }

private:
    std::shared_ptr<Host> link_;
};

}  // namespace game
