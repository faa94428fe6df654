// Full-screen pictures through the software renderer: a rectangle comes out texel for texel
// (flipped when its texture coordinates run backwards), a large triangle without shearing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/render_backend.hpp"
#include "engine/render/render_commands.hpp"
#include "engine/render/texture.hpp"

namespace engine {
namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

struct Corner {
    float x, y, u, v;
};

// One draw of `texture` over the given triangles (three corners each), in white.
FrameCommands Frame(const Texture& texture, const std::vector<Corner>& corners) {
    FrameCommands f;
    f.width = kW;
    f.height = kH;
    for (const Corner& c : corners) {
        f.indices.push_back(static_cast<int>(f.vertices.size()));
        f.vertices.push_back({c.x, c.y, 255, 255, 255, 255, c.u, c.v});
    }
    RenderCommand draw;
    draw.clip = {0, 0, kW, kH};
    draw.texture = &texture;
    draw.indexCount = static_cast<std::uint32_t>(f.indices.size());
    f.commands.push_back(draw);
    return f;
}

// Pixels of `a` and `b` further apart than `tolerance` on some channel, among those `inside`.
template <typename Inside, typename Source>
long Mismatches(const Texture& drawn, const Texture& texture, Inside inside, Source source,
                int tolerance) {
    long bad = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (!inside(x, y)) continue;
            auto [sx, sy] = source(x, y);
            const std::uint8_t* d = &drawn.Pixels()[(static_cast<std::size_t>(y) * kW + x) * 4];
            const std::uint8_t* t = &texture.Pixels()[(static_cast<std::size_t>(sy) * kW + sx) * 4];
            for (int c = 0; c < 3; ++c) {
                if (std::abs(d[c] - t[c]) > tolerance) {
                    ++bad;
                    break;
                }
            }
        }
    }
    return bad;
}

class SoftwareDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend = RenderBackend::CreateOffscreen(kW, kH);
        ASSERT_NE(backend, nullptr);
    }
    std::shared_ptr<Texture> Draw(const Texture& texture, const std::vector<Corner>& corners) {
        backend->Execute(Frame(texture, corners));
        return backend->ReadPixels();
    }
    std::unique_ptr<RenderBackend> backend;
};

TEST_F(SoftwareDrawingTest, AFullScreenRectangleComesOutTexelForTexel) {
    // Noise: any pixel taken from a neighbour shows.
    auto noise = Texture::Create(kW, kH);
    std::mt19937 rng(5);
    for (std::size_t i = 0; i < noise->MutablePixels().size(); ++i)
        noise->MutablePixels()[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(rng());
    noise->MarkChanged();
    auto all = [](int, int) { return true; };
    const float w = kW, h = kH;
    // Corners a hair off whole pixels, as layout arithmetic leaves them.
    const std::vector<Corner> quad = {{0, 0, 0, 0}, {w - 1e-4f, 0, 1, 0}, {w - 1e-4f, h, 1, 1},
                                      {0, 0, 0, 0}, {w - 1e-4f, h, 1, 1}, {0, h + 1e-4f, 0, 1}};
    auto drawn = Draw(*noise, quad);
    EXPECT_EQ(Mismatches(
                  *drawn, *noise, all,
                  [](int x, int y) {
                      return std::pair{x, y};
                  },
                  0),
              0);

    // The same with u running from right to left: mirrored.
    std::vector<Corner> mirrored = quad;
    for (Corner& c : mirrored) c.u = 1 - c.u;
    drawn = Draw(*noise, mirrored);
    EXPECT_EQ(Mismatches(
                  *drawn, *noise, all,
                  [](int x, int y) {
                      return std::pair{kW - 1 - x, y};
                  },
                  0),
              0);
}

TEST_F(SoftwareDrawingTest, ALargeTriangleIsNotSheared) {
    // A smooth picture, so that the filler's own rounding (a pixel or two) stays small; a
    // sheared or wrapped mapping is hundreds of pixels off.
    auto ramp = Texture::Create(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &ramp->MutablePixels()[(static_cast<std::size_t>(y) * kW + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / (kW - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (kH - 1));
            p[2] = 128;
            p[3] = 255;
        }
    }
    ramp->MarkChanged();
    const float w = kW, h = kH;
    // The lower-left half of the screen, mapped one to one.
    auto drawn = Draw(*ramp, {{0, 0, 0, 0}, {w, h, 1, 1}, {0, h, 0, 1}});
    // Away from the diagonal edge, where coverage is the filler's business.
    auto inside = [](int x, int y) { return y * kW > x * kH + 4 * kW; };
    EXPECT_EQ(Mismatches(
                  *drawn, *ramp, inside,
                  [](int x, int y) {
                      return std::pair{x, y};
                  },
                  2),
              0);
}

}  // namespace
}  // namespace engine
