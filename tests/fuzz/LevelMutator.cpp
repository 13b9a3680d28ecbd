// Mutates a level file for the whole-player fuzz run (scripts/fuzz-player):
// level_mutator SEED FILE prints FILE changed by a few mutations drawn from
// SEED. Most mutations keep the text JSON (values swapped for edge values,
// entries dropped, copied or moved between members, containers nested), so
// that the player gets past the parse; a few cut or flip bytes.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Every value of the document, parents before children.
void Collect(Json& j, std::vector<Json*>& out) {
    out.push_back(&j);
    if (j.is_array() || j.is_object())
        for (Json& child : j) Collect(child, out);
}

// Edge integers: board sides, cell indexes, element ids, the ends of int.
const std::vector<std::int64_t> kEdgeIntegers{
    0,          -1,          1,    2,    3,    7,    13,   14,   100,  1000,
    1001,       1006,        1007, 1100, 1105, 1200, 2001, 2081, 9999, -2147483647 - 1,
    2147483647, 4294967296LL};

Json EdgeValue(std::mt19937& rng) {
    static const std::vector<Json> others{1e300,
                                          -0.5,
                                          0.5,
                                          "",
                                          "x",
                                          "1001",
                                          true,
                                          false,
                                          nullptr,
                                          Json::array(),
                                          Json::object(),
                                          Json::array({1, 2}),
                                          Json::array({0, 0, 0})};
    if (rng() % 3 != 0) return kEdgeIntegers[rng() % kEdgeIntegers.size()];
    return others[rng() % others.size()];
}

// An integer stays an integer most of the time, so that the strict reader
// takes the file and the board gets to play it.
Json EdgeValueFor(const Json& at, std::mt19937& rng) {
    if (at.is_number_integer() && rng() % 4 != 0) return kEdgeIntegers[rng() % kEdgeIntegers.size()];
    return EdgeValue(rng);
}

void Mutate(Json& doc, std::mt19937& rng) {
    std::vector<Json*> all;
    Collect(doc, all);
    Json& at = *all[rng() % all.size()];
    switch (rng() % 7) {
        case 0:
        case 1:
            at = EdgeValueFor(at, rng);
            break;
        case 2:  // drop an entry
            if ((at.is_array() || at.is_object()) && !at.empty()) {
                auto entry = at.begin();
                std::advance(entry, static_cast<long>(rng() % at.size()));  // object iterators take no offsets
                at.erase(entry);
            }
            break;
        case 3:  // copy an entry
            if (at.is_array() && !at.empty())
                at.push_back(at[rng() % at.size()]);
            else if (at.is_object())
                at[std::to_string(rng() % 200)] = EdgeValue(rng);
            break;
        case 4:
            at = *all[rng() % all.size()];
            break;  // another value of the document, copied here
        case 5:
            at = Json::array({at});
            break;
        default:
            if (at.is_number_integer()) at = at.get<std::int64_t>() + static_cast<int>(rng() % 5) - 2;
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: level_mutator SEED FILE\n";
        return 2;
    }
    std::mt19937 rng(static_cast<std::uint32_t>(std::stoul(argv[1])));
    std::ifstream in(argv[2], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        std::cerr << argv[2] << " is not JSON\n";
        return 2;
    }
    const int count = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < count; ++i) Mutate(doc, rng);
    std::string out = doc.dump();
    // One run in ten breaks the text itself.
    if (rng() % 10 == 0 && !out.empty()) {
        const std::size_t cut = rng() % out.size();
        if (rng() % 2)
            out.resize(cut);
        else
            out[cut] = static_cast<char>(rng() % 256);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
