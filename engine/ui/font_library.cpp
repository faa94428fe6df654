/*
 * Turns a text and its settings into a texture of white pixels whose alpha holds the letters.
 * Rasterize repairs the UTF-8, resolves the font name to a file, opens it at the wanted size,
 * wraps each paragraph and merges the rendered lines into one texture; when it gets no font it
 * draws outlined boxes. Impl caches resolved names, opened fonts and the messages already logged.
 * It starts SDL_ttf in its constructor and closes the fonts before shutting it down.
 */
#include "engine/ui/font_library.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace engine {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

// Byte offset after `count` code points of valid UTF-8.
std::size_t OffsetOfCodePoints(std::string_view s, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < s.size(); ++n) {
        // Steps over a lead byte, then its continuation bytes (10xxxxxx). In "aéb" a count of 2
        // gives 3, since é takes two bytes; a count past the end gives s.size().
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// Gives at least one piece, even for empty input, and "a\n" split at the line feed gives "a" and
// "". The views point into `s`, which has to outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace

struct FontLibrary::Impl {
    bool ttfReady = false;
    std::string defaultFile = kDefaultFontFile;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;  // null: could not be opened
    std::unordered_map<std::string, std::string> resolved;   // name → file
    std::unordered_set<std::string> reported;

    Impl() {
        ttfReady = TTF_Init() == 0;
        if (!ttfReady) Log::Error(std::string("Text rendering unavailable: ") + TTF_GetError());
    }
    ~Impl() {
        for (auto& [key, f] : fonts) {
            if (f != nullptr) TTF_CloseFont(f);
        }
        if (ttfReady) TTF_Quit();
    }

    // The key decides what counts as a repeat, not the line. Its prefixes ("path:", "missing:",
    // "open:") keep different failures of one name apart, and keys are never dropped.
    void ReportOnce(const std::string& key, const std::string& line) {
        if (reported.insert(key).second) Log::Error(line);
    }

    // Remembers the file for each name, including the default file for names refused or not found.
    // Such a name is looked up on disk again only after SetDefaultFontFile has cleared `resolved`.
    std::string Resolve(const std::string& name) {
        if (name.empty()) return defaultFile;
        if (auto it = resolved.find(name); it != resolved.end()) return it->second;
        std::string file;
        if (!IsSafeResourcePath(name)) {
            ReportOnce(
                "path:" + name,
                "Font \"" + name + "\" is not a path inside the assets; the default font is used");
        } else {
            const std::string withExt =
                std::filesystem::path(name).has_extension() ? name : name + ".ttf";
            std::vector<std::filesystem::path> candidates;
            // The assets come first, so a font there wins over a system font of the same name.
            // Without an engine or an assets directory only the system directory is searched.
            if (Engine* e = Engine::CurrentOrNull(); e != nullptr) {
                const std::string& assets = e->Resources().AssetsDirectory();
                if (!assets.empty())
                    candidates.push_back(std::filesystem::path(assets) / "fonts" / withExt);
            }
            candidates.push_back(std::filesystem::path(kSystemFontDirectory) / withExt);
            std::error_code ec;
            for (const auto& c : candidates) {
                if (std::filesystem::is_regular_file(c, ec)) {
                    file = c.string();
                    break;
                }
            }
            if (file.empty()) {
                ReportOnce("missing:" + name,
                           "Font not found: " + name + "; the default font is used");
            }
        }
        if (file.empty()) file = defaultFile;
        resolved[name] = file;
        return file;
    }

    // The returned font stays owned by `fonts` and is closed by the destructor, so callers must
    // not close it.
    TTF_Font* Open(const std::string& file, int size) {
        if (!ttfReady) return nullptr;
        auto key = std::make_pair(file, size);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(file.c_str(), size);
        if (f == nullptr) {
            ReportOnce("open:" + file, "Font could not be opened: " + file + ": " + TTF_GetError() +
                                           (file == defaultFile ? "; texts show as boxes"
                                                                : "; the default font is used"));
        }
        fonts[key] = f;
        if (f == nullptr && file != defaultFile) return Open(defaultFile, size);
        return f;
    }

    static int Width(TTF_Font* f, const std::string& s) {
        int w = 0, h = 0;
        // Empty text and a failed measurement both give 0, which Wrap takes as fitting, so an
        // error ends its cutting loop.
        if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    // Lines of one paragraph wrapped at `width` pixels.
    static void Wrap(TTF_Font* f, std::string_view paragraph, int width,
                     std::vector<std::string>& out) {
        if (width <= 0) {
            out.emplace_back(paragraph);
            return;
        }
        // Fills each line with as many words as fit. A run of spaces splits into empty words and
        // so survives inside a line; a break drops one space. An empty paragraph yields one empty
        // line. With room for five equal letters, "ab cdefghi" gives "ab", "cdefg" and "hi".
        std::string current;
        bool started = false;
        for (std::string_view word : Split(paragraph, ' ')) {
            std::string candidate = started ? current + " " + std::string(word) : std::string(word);
            if (!started || Width(f, candidate) <= width) {
                current = std::move(candidate);
                started = true;
            } else {
                out.push_back(std::move(current));
                current = std::string(word);
            }
            // A word wider than the line breaks between letters.
            while (Width(f, current) > width) {
                int extent = 0, count = 0;
                if (TTF_MeasureUTF8(f, current.c_str(), width, &extent, &count) != 0) break;
                // Cuts at least one letter even when none fits, so each pass shortens `current` or
                // leaves the loop. A single letter wider than the line stays whole.
                std::size_t cut = OffsetOfCodePoints(current, std::max(1, count));
                if (cut >= current.size()) break;
                out.push_back(current.substr(0, cut));
                current.erase(0, cut);
            }
        }
        out.push_back(std::move(current));
    }

    static std::shared_ptr<Texture> Boxes(const std::string& text, const TextSettings& s) {
        const int px = std::max(4, s.pixelSize);
        const int advance = std::max(3, px * 3 / 5), boxW = std::max(2, px / 2),
                  boxH = std::max(3, px * 7 / 10);
        const int lineSkip = std::max(1, static_cast<int>(std::lround(px * 1.2f * s.lineSpacing)));
        auto lines = Split(text, '\n');
        std::vector<int> counts;
        int widest = 1;
        for (auto line : lines) {
            int n = 0;
            // Counts code points, not bytes, so `text` must already be valid UTF-8; Rasterize
            // passes it through SanitizeUtf8 first.
            for (std::size_t i = 0; i < line.size(); i += OffsetOfCodePoints(line.substr(i), 1))
                ++n;
            counts.push_back(n);
            widest = std::max(widest, n * advance);
        }
        const int h = std::max(1, lineSkip * static_cast<int>(lines.size()));
        auto tex = Texture::Create(widest, h);
        const Color white = Color::White();
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const int lineW = counts[l] * advance;
            int x0 = s.alignment == 1   ? (widest - lineW) / 2
                     : s.alignment == 2 ? widest - lineW
                                        : 0;
            const int top = static_cast<int>(l) * lineSkip + (lineSkip - boxH) / 2;
            std::size_t i = 0;
            for (int n = 0; n < counts[l]; ++n) {
                const std::size_t len = OffsetOfCodePoints(lines[l].substr(i), 1);
                const bool blank = lines[l].substr(i, len) == " ";
                i += len;
                if (blank) continue;
                const int left = x0 + n * advance;
                for (int y = 0; y < boxH; ++y) {
                    for (int x = 0; x < boxW; ++x) {
                        if (x == 0 || y == 0 || x == boxW - 1 || y == boxH - 1)
                            tex->SetPixel(left + x, top + y, white);
                    }
                }
            }
        }
        tex->MarkChanged();
        return tex;
    }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is a complete type, because unique_ptr's deleter needs that.
FontLibrary::~FontLibrary() = default;

void FontLibrary::SetDefaultFontFile(std::string file) {
    impl_->defaultFile = std::move(file);
    // Names that fell back hold the old default file, so they must be resolved again. Opened fonts
    // stay valid, as they are keyed by file.
    impl_->resolved.clear();
}

const std::string& FontLibrary::DefaultFontFile() const {
    return impl_->defaultFile;
}

std::string FontLibrary::SanitizeUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = 0;
        // `min` is the smallest value that needs a sequence of this length. It rejects overlong
        // forms: C0 80 decodes to 0, below 0x80.
        std::uint32_t cp = 0, min = 0;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        }
        // Bytes that cannot start a sequence leave `len` at 0 and fail here. The length test keeps
        // the loop from reading past a text cut off mid-sequence.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // UTF-8 does not allow the UTF-16 surrogates 0xD800 to 0xDFFF, and Unicode ends at
        // 0x10FFFF.
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.append(s.substr(i, static_cast<std::size_t>(len)));
            i += static_cast<std::size_t>(len);
        } else {
            out.append(kReplacement);
            // Moves on by one byte only, so a valid character after a bad lead byte is not
            // swallowed. A text ending in E2 82 gives two replacements, one per byte.
            ++i;
        }
    }
    return out;
}

std::shared_ptr<Texture> FontLibrary::Rasterize(std::string_view utf8,
                                                const TextSettings& settings) {
    if (utf8.empty()) return nullptr;
    std::string text = SanitizeUtf8(utf8);
    std::erase(text, '\r');
    const int size = std::clamp(settings.pixelSize, 1, 1000);
    TTF_Font* f = impl_->Open(impl_->Resolve(settings.font), size);
    if (f == nullptr) return Impl::Boxes(text, settings);

    std::vector<std::string> lines;
    for (std::string_view paragraph : Split(text, '\n'))
        Impl::Wrap(f, paragraph, settings.wrapWidth, lines);
    const float spacing = std::isfinite(settings.lineSpacing) ? settings.lineSpacing : 1.0f;
    const int lineSkip = static_cast<int>(std::lround(TTF_FontLineSkip(f) * spacing));
    const int fontHeight = TTF_FontHeight(f);
    std::vector<int> widths;
    int widest = 1;
    for (const auto& line : lines) {
        widths.push_back(Impl::Width(f, line));
        widest = std::max(widest, widths.back());
    }
    // The last line needs its full height: three lines at a skip of 20 and a height of 24 make 64.
    // Split and Wrap each give at least one entry, so size() - 1 cannot wrap round.
    const int height = std::max(1, lineSkip * static_cast<int>(lines.size() - 1) + fontHeight);
    auto tex = Texture::Create(widest, height);
    std::vector<std::uint8_t>& px = tex->MutablePixels();
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // An empty line renders nothing but keeps its place, as y0 comes from the line's index.
        if (lines[l].empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, lines[l].c_str(), white);
        if (rendered == nullptr) continue;
        // RGBA32 orders the bytes R, G, B, A on either endianness, so s[3] below is alpha. The
        // conversion makes a new surface, hence the separate frees.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (rgba == nullptr) continue;
        const int x0 = settings.alignment == 1   ? (widest - widths[l]) / 2
                       : settings.alignment == 2 ? widest - widths[l]
                                                 : 0;
        const int y0 = static_cast<int>(l) * lineSkip;
        SDL_LockSurface(rgba);
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y) {
            const int ty = y0 + y;
            if (ty < 0 || ty >= height) continue;
            for (int x = 0; x < rgba->w; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= widest) continue;
                // Source rows are `pitch` bytes apart, which can exceed w * 4 because of padding;
                // the texture's rows are packed.
                const std::uint8_t* s = src + y * rgba->pitch + x * 4;
                std::uint8_t* d = px.data() + (static_cast<std::size_t>(ty) * widest + tx) * 4;
                d[0] = d[1] = d[2] = 255;
                d[3] = std::max(d[3], s[3]);  // lines closer than their height overlap
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    tex->MarkChanged();
    return tex;
}

}  // namespace engine
