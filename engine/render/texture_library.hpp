#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// Images by asset path ("Hero/Head" or "Hero/Head.png" is <assets>/sprites/Hero/Head.png), read
// once and shared while anything uses them. A file that is missing or cannot be decoded is
// logged once per run and answers null; its header size is remembered when it can be read,
// so that its placeholder keeps the image's size.
class TextureLibrary {
  public:
    struct Result {
        std::shared_ptr<Texture> texture;  // null when the image is unusable
        int headerWidth = 0;               // pixel size from a damaged file's header, else 0
        int headerHeight = 0;
    };

    Result Load(std::string_view assetPath);
    // The file a sprite path names, or "" when the path leaves the assets (logged by Load).
    std::string FileFor(std::string_view assetPath) const;

    // A small image of one colour: what a missing sprite shows, stretched to the sprite's size.
    std::shared_ptr<Texture> Placeholder(Color color);
    // Plain white, for untextured shapes.
    std::shared_ptr<Texture> White();

    // The placeholder colour for a path: a stable hue, so neighbours are told apart.
    static Color PlaceholderColorFor(std::string_view assetPath);

  private:
    std::unordered_map<std::string, std::weak_ptr<Texture>> loaded_;
    std::unordered_map<std::string, Result> failed_;
    std::unordered_map<std::uint32_t, std::shared_ptr<Texture>> placeholders_;
    std::shared_ptr<Texture> white_;
};

}  // namespace engine
