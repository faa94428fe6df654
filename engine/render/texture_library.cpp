/*
 * Resolves asset paths to shared textures and makes the plain-coloured ones drawn in their place.
 * Load looks among live textures, then among remembered failures, and only then reads the file;
 * both maps use the normalised path as key. Loaded images are held weakly and die with their last
 * user, while placeholders and the white texture stay as long as the library.
 */
#include "engine/render/texture_library.hpp"

#include <cmath>
#include <filesystem>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace engine {
namespace {
// Both spellings of a path must give one key: "Hero/Head" becomes "Hero/Head.png". A dot in the
// last name counts as an extension, so "Hero/v1.2" stays as it is.
std::string Normalize(std::string_view path) {
    std::string p(path);
    std::filesystem::path fp(p);
    if (!fp.has_extension()) p += ".png";
    return p;
}

std::string AssetsDir() {
    Engine* e = Engine::CurrentOrNull();
    return e != nullptr ? e->Resources().AssetsDirectory() : std::string();
}
}  // namespace

std::string TextureLibrary::FileFor(std::string_view assetPath) const {
    // Checked before joining, since an absolute right-hand path would replace the folder.
    if (!IsSafeResourcePath(assetPath)) return {};
    std::filesystem::path dir = AssetsDir();
    return (dir / "sprites" / Normalize(assetPath)).string();
}

TextureLibrary::Result TextureLibrary::Load(std::string_view assetPath) {
    std::string key = Normalize(assetPath);
    if (auto it = loaded_.find(key); it != loaded_.end()) {
        // An expired entry falls through, and the reload below overwrites it.
        if (auto t = it->second.lock()) return {t, 0, 0};
    }
    if (auto it = failed_.find(key); it != failed_.end()) return it->second;

    Result r;
    std::string file = FileFor(assetPath);
    if (file.empty()) {
        Log::Error("Sprite \"" + std::string(assetPath) +
                   "\" leaves the assets folder; drawing a placeholder");
        failed_[key] = r;
        return r;
    }
    std::string error;
    r.texture = Texture::Load(file, &error);
    if (r.texture == nullptr) {
        // The result can be ignored: the sizes stay 0 on failure. This has to run before the
        // result is stored in failed_.
        Texture::ReadPngSize(file, r.headerWidth, r.headerHeight);
        Log::Error("Sprite \"" + std::string(assetPath) + "\": cannot read " + file + " (" + error +
                   "); drawing a placeholder");
        failed_[key] = r;
        return r;
    }
    r.texture->SetName(key);
    loaded_[key] = r.texture;
    return r;
}

std::shared_ptr<Texture> TextureLibrary::Placeholder(Color color) {
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255));
    };
    // Opaque red packs to 0xFF0000FF; colours that round to the same bytes share one texture.
    std::uint32_t key =
        (byte(color.r) << 24) | (byte(color.g) << 16) | (byte(color.b) << 8) | byte(color.a);
    auto& slot = placeholders_[key];
    if (!slot) {
        slot = Texture::Create(4, 4);
        slot->Fill(color);
        slot->SetName("placeholder");
    }
    return slot;
}

std::shared_ptr<Texture> TextureLibrary::White() {
    if (!white_) {
        white_ = Texture::Create(4, 4);
        white_->Fill(Color::White());
        white_->SetName("white");
    }
    return white_;
}

Color TextureLibrary::PlaceholderColorFor(std::string_view assetPath) {
    std::uint32_t h = 2166136261u;
    for (char c : assetPath) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    float hue = static_cast<float>(h % 360u);
    // HSV with s = 0.65, v = 0.9.
    float c = 0.9f * 0.65f;
    // Hue 90 is sector 1: c = 0.585, x = 0.2925, m = 0.315, giving (0.6075, 0.9, 0.315).
    float x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1));
    float m = 0.9f - c;
    float r = 0, g = 0, b = 0;
    int sector = static_cast<int>(hue / 60.0f);
    switch (sector) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, 1};
}

}  // namespace engine
