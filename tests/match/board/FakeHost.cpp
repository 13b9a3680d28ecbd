/*
 * Turns a cell into its number, 0 for none.
 */
#include "tests/match/board/FakeHost.h"

#include "match/board/Square.h"

namespace test {

int FakeHost::Index(game::Square* sq) { return sq ? sq->index : 0; }

}  // namespace test
