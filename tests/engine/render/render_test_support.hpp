/*
 * Helpers for tests that render to an image: a scratch directory that cleans up after itself, and
 * functions to pick, compare and print a pixel's colour.
 */
#pragma once

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/texture.hpp"

namespace engine::render_test {

// A fresh directory, removed at the end of the test.
class TempDirectory {
  public:
    TempDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "render-test-XXXXXX").string();
        // mkdtemp replaces the X's in place. On failure path_ stays empty, and the destructor then
        // removes nothing.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDirectory() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, as a destructor must not
        // throw.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The image's pixel under a world point, as the camera saw it.
inline Color PixelAt(const Texture& image, const Camera& cam, Vector3 world) {
    Vector3 s = cam.WorldToScreenPoint(world);
    int x = static_cast<int>(std::floor(s.x));
    // Screen y counts up from the bottom, image rows down from the top: at height 240, y 0 is row
    // 239.
    int y = image.Height() - 1 - static_cast<int>(std::floor(s.y));
    return image.GetPixel(x, y);
}

// Compares each channel, alpha included; 0.03 is about 7 steps of 255.
inline bool Near(Color a, Color b, float tolerance = 0.03f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

inline std::string Describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

}  // namespace engine::render_test
