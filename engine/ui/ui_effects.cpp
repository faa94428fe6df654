/*
 * Software recolouring and mask painting for UI images. Saturated() looks in cache_ for a copy
 * matching the source pointer and the quantised amount, and builds one pixel by pixel on a miss.
 * EndFrame() ages those copies and frees the ones left unused, so the pointer Saturated() hands
 * out belongs to the cache (or to the source) and must not be kept across frames. Saturate() and
 * PaintMask() share no state with the cache.
 */
#include "engine/ui/ui_effects.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kIdleFramesKept = 120;
constexpr float kSpotClearPart = 0.75f;  // of the radius

// Rec. 601 luma.
float Luma(float r, float g, float b) {
    return 0.299f * r + 0.587f * g + 0.114f * b;
}

}  // namespace

Color UiEffects::Saturate(Color c, float s) {
    const float l = Luma(c.r, c.g, c.b);
    auto mix = [&](float v) { return std::max(0.0f, l + (v - l) * s); };
    return {mix(c.r), mix(c.g), mix(c.b), c.a};
}

const Texture* UiEffects::Saturated(const std::shared_ptr<Texture>& source, float saturation) {
    if (!source) return nullptr;
    if (!std::isfinite(saturation)) saturation = 1;
    // Steps of 1/256 give an integer key that compares exactly: 0.5 becomes 128, while 1.001
    // rounds to 256 and returns the source itself.
    const int amount = static_cast<int>(std::lround(std::clamp(saturation, 0.0f, 16.0f) * 256));
    if (amount == 256) return source.get();
    for (Entry& e : cache_) {
        // A new texture may sit at a freed one's address, so the pointer match counts only while
        // the weak reference is alive.
        if (e.sourceRaw == source.get() && e.amount == amount && !e.source.expired()) {
            if (e.version != source->Version()) break;  // rebuilt below
            e.idleFrames = 0;
            return e.copy.get();
        }
    }
    // Removes an outdated version or an expired entry with this key, so each key has at most one
    // entry.
    std::erase_if(
        cache_, [&](const Entry& e) { return e.sourceRaw == source.get() && e.amount == amount; });
    auto copy = Texture::Create(source->Width(), source->Height());
    const auto& in = source->Pixels();
    auto& out = copy->MutablePixels();
    const float s = static_cast<float>(amount) / 256.0f;
    for (std::size_t i = 0; i + 3 < in.size(); i += 4) {
        const float r = in[i], g = in[i + 1], b = in[i + 2];
        const float l = Luma(r, g, b);
        auto mix = [&](float v) {
            // Moves the channel away from or towards the luma: v = 200, l = 100, s = 0.5 gives
            // 150. Clamping before the 0.5 is added keeps the cast within 255.
            return static_cast<std::uint8_t>(std::clamp(l + (v - l) * s, 0.0f, 255.0f) + 0.5f);
        };
        out[i] = mix(r);
        out[i + 1] = mix(g);
        out[i + 2] = mix(b);
        out[i + 3] = in[i + 3];
    }
    copy->MarkChanged();
    cache_.push_back({source, source.get(), source->Version(), amount, copy, 0});
    return cache_.back().copy.get();
}

void UiEffects::PaintMask(Texture& mask, Vector2 origin, Vector2 size,
                          const std::vector<Spot>& spots) {
    const int w = mask.Width(), h = mask.Height();
    auto& px = mask.MutablePixels();
    const float sx = size.x / static_cast<float>(std::max(1, w));
    const float sy = size.y / static_cast<float>(std::max(1, h));
    for (int y = 0; y < h; ++y) {
        // Rows from the top; target y grows upwards.
        const float py = origin.y + size.y - (static_cast<float>(y) + 0.5f) * sy;
        for (int x = 0; x < w; ++x) {
            const float pxx = origin.x + (static_cast<float>(x) + 0.5f) * sx;
            float a = 1;
            for (const Spot& s : spots) {
                // Written as a negation so that a NaN radius is skipped too; past here the divisor
                // below is positive.
                if (!(s.radius > 0)) continue;
                const float dx = pxx - s.center.x, dy = py - s.center.y;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float inner = s.radius * kSpotClearPart;
                // With radius 100 the ramp runs from 75 to 100: at distance 80, t is 0.2, which
                // the smoothing turns into 0.104.
                float t = std::clamp((d - inner) / (s.radius - inner), 0.0f, 1.0f);
                t = t * t * (3 - 2 * t);
                // Where spots overlap, the clearest one wins.
                a = std::min(a, t);
            }
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    }
    mask.MarkChanged();
}

void UiEffects::EndFrame() {
    for (Entry& e : cache_) ++e.idleFrames;
    // A copy used this frame goes from 0 to 1 here, so it is dropped by the 121st call after its
    // last use.
    std::erase_if(cache_, [](const Entry& e) {
        return e.source.expired() || e.idleFrames > kIdleFramesKept;
    });
}

}  // namespace engine
