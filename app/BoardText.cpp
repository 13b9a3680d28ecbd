/*
 * Draws a board as plain text by walking its cells row by row and choosing one character for each.
 * The legend spells out the same characters by hand, so a change to the mapping must be made in
 * both places.
 */
#include "app/BoardText.h"

#include "match/board/BoardItem.h"
#include "match/board/FieldBoard.h"
#include "match/board/Square.h"

namespace game {

namespace {

char ItemChar(int elemId) {
    // The six colours follow one another, so 1003 gives 'a' + 2, which is 'c'.
    if (elemId >= 1001 && elemId <= 1006) return static_cast<char>('a' + (elemId - 1001));
    switch (elemId) {
        case 1101:
            return '>';
        case 1102:
            return '-';
        case 1103:
            return '|';
        case 1104:
            return '+';
        case 1105:
            return '*';
        default:
            break;
    }
    if (elemId >= 1200 && elemId < 1300) return '$';
    return '?';
}

}  // namespace

std::string BoardText(const FieldBoard& field) {
    std::string text;
    for (int row = 0; row < field.maxRow; ++row) {
        for (int col = 0; col < field.maxCol; ++col) {
            // Cells are stored row after row: with 9 columns, column 2 of row 1 is index 11. An
            // index past the array is drawn as no cell.
            const auto index = static_cast<std::size_t>(col + row * field.maxCol);
            const Square* sq = index < field.squaresArray.size() ? field.squaresArray[index] : nullptr;
            char c = ' ';
            // The order decides what shows: an obstacle hides the piece in its cell unless the
            // piece lies on top.
            if (!sq || sq->isSqNone)
                c = ' ';
            else if (sq->GetTopObstacle() && !sq->IsItemTop())
                c = '#';
            else if (const BoardItem* item = sq->Item())
                c = ItemChar(item->elementIntId);
            else
                c = '.';
            text += c;
        }
        text += '\n';
    }
    return text;
}

const std::string& BoardLegend() {
    static const std::string legend =
        "legend: a-f colours 1001-1006, > fly bomb, - horizontal line, | vertical line, + range bomb, "
        "* rainbow, $ collectible, # obstacle, ? other piece, . empty cell, blank: no cell";
    return legend;
}

}  // namespace game
