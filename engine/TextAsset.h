#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

/// A text or binary file loaded as an asset.
class TextAsset : public Object {
public:
    TextAsset(std::string assetName, std::vector<std::uint8_t> data)
        : name(std::move(assetName)), bytes_(std::move(data)) {}

    std::string name;
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
