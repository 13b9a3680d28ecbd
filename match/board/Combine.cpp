/*
 * Collects the pieces of a judged match by walking the links a search left on the cells, and
 * carries the result onward as a group or as a hint. The constructor follows straight runs from
 * the centre, appends the centre's piece last, then locks the pieces if asked. When a piece along
 * the way is not match-ready the whole group is dropped, and shape None with an empty list marks
 * the failure.
 */
#include "match/board/Combine.h"

#include <algorithm>
#include <map>

#include "match/board/BoardItem.h"
#include "match/board/LinkList.h"
#include "match/board/Square.h"

namespace game {

const char* ShapeTypeName(ShapeType type) {
    switch (type) {
        case ShapeType::None:
            return "None";
        case ShapeType::NormalThree:
            return "NormalThree";
        case ShapeType::FieldGlyph:
            return "FieldGlyph";
        case ShapeType::Line4Horizontal:
            return "Line4Horizontal";
        case ShapeType::Line4Vertical:
            return "Line4Vertical";
        case ShapeType::ShapeT:
            return "ShapeT";
        case ShapeType::LineFive:
            return "LineFive";
    }
    return "None";
}

Combine::Combine(Square* centerSquare, ShapeType type, bool lockItems) : shapeType(type) {
    // No list for a group without pieces: most searches find nothing.
    if (type == ShapeType::None || !centerSquare || !centerSquare->linkList) return;
    items = std::make_shared<ItemList>();
    center = centerSquare;
    const LinkList& link = *centerSquare->linkList;
    bool ok = true;
    if (type == ShapeType::FieldGlyph) {
        ok = AddHorizontal() && AddVertical();
        if (ok) {
            Square* fourth = nullptr;
            Square* top = link.Grid(Direction::Top);
            Square* bottom = link.Grid(Direction::Bottom);
            auto links = [](Square* s, Direction d) { return s && s->linkList && s->linkList->Links(d); };
            // The runs hold the row and column through the centre but not the block's diagonal
            // cell. It is reached by way of the top or bottom neighbour, on a side where both that
            // neighbour and the centre have a link; the first corner that closes is taken.
            if (top && link.Links(Direction::Left) && links(top, Direction::Left)) {
                fourth = top->linkList->Grid(Direction::Left);
            } else if (top && link.Links(Direction::Right) && links(top, Direction::Right)) {
                fourth = top->linkList->Grid(Direction::Right);
            } else if (bottom && link.Links(Direction::Left) && links(bottom, Direction::Left)) {
                fourth = bottom->linkList->Grid(Direction::Left);
            } else if (bottom && link.Links(Direction::Right) && links(bottom, Direction::Right)) {
                fourth = bottom->linkList->Grid(Direction::Right);
            }
            if (fourth) {
                BoardItem* piece = fourth->Item();
                if (!piece || !piece->CanElemJoinMatch()) {
                    ok = false;
                } else {
                    items->push_back(piece);
                }
            }
        }
    } else {
        // Only runs of three or more join: a row of five crossing a column of two adds just the
        // four row neighbours, while one crossing a column of three adds 4 + 2, seven pieces with
        // the centre.
        if (link.GetHCount() + 1 >= 3) ok = AddHorizontal();
        if (ok && link.GetVCount() + 1 >= 3) ok = AddVertical();
    }
    if (!ok) {
        Clear();
        return;
    }
    items->push_back(centerSquare->Item());
    for (BoardItem* piece : *items) {
        // Run pieces were checked when added, so only the centre's entry can be null, as when a
        // move into an empty cell is tried; being last, it can end the loop.
        if (!piece) break;
        // A locked piece fails CanJoinMatch, which keeps later searches from building a group on
        // it again.
        if (lockItems) piece->locked = true;
        if (piece->square && piece->square->rug) spreadable = true;
    }
}

void Combine::Clear() {
    shapeType = ShapeType::None;
    items->clear();
}

bool Combine::AddRun(Direction first, Direction second) {
    if (!center || !center->linkList) return false;
    for (Direction dir : {first, second}) {
        // Each cell's own link leads one step further, so the run ends at the first cell without a
        // neighbour linked in that direction.
        for (Square* s = center->linkList->Grid(dir); s; s = s->linkList ? s->linkList->Grid(dir) : nullptr) {
            BoardItem* piece = s->Item();
            if (!piece || !piece->CanElemJoinMatch()) return false;
            items->push_back(piece);
        }
    }
    return true;
}

bool Combine::AddHorizontal() {
    return AddRun(Direction::Left, Direction::Right);
}

bool Combine::AddVertical() {
    return AddRun(Direction::Top, Direction::Bottom);
}

int Combine::GetHorizontalCombinedCount() const {
    if (!items) return 0;
    std::map<int, int> perRow;
    int best = 0;
    for (const BoardItem* piece : *items)
        if (piece && piece->square) best = std::max(best, ++perRow[piece->square->row]);
    return best;
}

bool operator>(const Combine& a, const Combine& b) {
    // The enumerator's value decides first and the piece count only between equal shapes, so
    // reordering ShapeType changes which group ranks higher.
    if (a.shapeType != b.shapeType) return static_cast<int>(a.shapeType) > static_cast<int>(b.shapeType);
    return a.Count() > b.Count();
}

bool operator<(const Combine& a, const Combine& b) {
    return b > a;
}

std::string Combine::ToString() const {
    if (shapeType == ShapeType::None) return "shapeType:None";
    return std::string("shapeType:") + ShapeTypeName(shapeType) + ",center:[" +
           std::to_string(center ? center->row : 0) + "," + std::to_string(center ? center->col : 0) +
           "],count=" + std::to_string(Count());
}

CombineTip::CombineTip(std::shared_ptr<ItemList> matchItems, Square* switchSq, Square* targetSq)
    : switchSquare(switchSq) {
    items = std::move(matchItems);
    center = targetSq;
    shapeType = ShapeType::NormalThree;
    TakeElemId();
}

CombineTip::CombineTip(const Combine& combine, Square* switchSq) : switchSquare(switchSq) {
    items = combine.items;
    shapeType = combine.shapeType;
    center = combine.center;
    TakeElemId();
}

void CombineTip::TakeElemId() {
    // In a list built by Combine from runs, the front is a run piece, while the centre's entry at
    // the end may be a piece the hinted move would displace.
    elemId = (items && !items->empty() && items->front()) ? items->front()->elementIntId : -1;
}

void CombineTip::Reset() {
    shapeType = ShapeType::None;
    // Emptied in place: a Combine sharing this list loses its pieces too.
    if (items) items->clear();
}

std::string CombineTip::ToString() const {
    if (shapeType == ShapeType::None) return "[none]";
    std::string cells;
    if (items) {
        for (const BoardItem* piece : *items) {
            if (!cells.empty()) cells += ",";
            cells += std::to_string(piece && piece->square ? piece->square->index : 0);
        }
    }
    return std::string("[type:") + ShapeTypeName(shapeType) +
           ",switch:" + std::to_string(switchSquare ? switchSquare->index : 0) +
           ",center:" + std::to_string(center ? center->index : 0) + ",[" + cells + "]]";
}

}  // namespace game
