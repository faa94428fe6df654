#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/texture.hpp"

namespace engine {

// How a text is set.
struct TextSettings {
    // An asset path under fonts/ ("Titles" or "Titles.ttf"), or a font of the system's DejaVu
    // family ("DejaVuSans-Bold"); empty: the default font.
    std::string font;
    int pixelSize = 14;
    int wrapWidth = 0;  // pixels; 0: lines break only at line feeds
    int alignment = 0;  // of the lines to each other: 0 left, 1 centre, 2 right
    float lineSpacing = 1;
};

// TrueType fonts through SDL_ttf, opened once per file and size, and texts set with them.
//
// A font that is missing (or a name that leaves the assets) logs once and the default font
// stands in; when no font can be opened at all, texts draw as boxes, one per letter, so that
// they stay visible.
class FontLibrary {
  public:
    // fonts-dejavu-core.
    static constexpr const char* kDefaultFontFile =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kSystemFontDirectory = "/usr/share/fonts/truetype/dejavu";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    void SetDefaultFontFile(std::string file);
    const std::string& DefaultFontFile() const;

    // The text in white on transparent (the vertex colour tints it), a line per line feed and
    // per wrap (at spaces; a word wider than the wrap breaks between letters), the lines aligned
    // to each other within the widest. Null for an empty text. Bytes that are not UTF-8 show as
    // U+FFFD.
    std::shared_ptr<Texture> Rasterize(std::string_view utf8, const TextSettings& settings);

    // `text` with every malformed UTF-8 sequence replaced by U+FFFD.
    static std::string SanitizeUtf8(std::string_view text);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
