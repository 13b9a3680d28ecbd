#pragma once

namespace game {

/// Test driver: an operation that does nothing.
class TestEnum {
public:
    template <class E>
    void Test(E /*e*/) {}
};

}  // namespace game
