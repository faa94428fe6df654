#include "engine/render/render_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/log.hpp"

namespace engine {

static_assert(sizeof(ScreenVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(ScreenVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(ScreenVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(ScreenVertex, u) == offsetof(SDL_Vertex, tex_coord));

std::unique_ptr<RenderBackend> RenderBackend::CreateOffscreen(int width, int height) {
    std::unique_ptr<RenderBackend> b(new RenderBackend());
    if (!b->Resize(width, height)) return nullptr;
    return b;
}

std::unique_ptr<RenderBackend> RenderBackend::ForWindow(SDL_Window* window,
                                                        SDL_Renderer* renderer) {
    if (renderer == nullptr) return nullptr;
    std::unique_ptr<RenderBackend> b(new RenderBackend());
    b->window_ = window;
    b->renderer_ = renderer;
    SDL_RendererInfo info;
    b->softwareWindow_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return b;
}

RenderBackend::~RenderBackend() {
    DropBlurTargets();
    for (auto& [id, t] : textures_) {
        if (t.normal != nullptr) SDL_DestroyTexture(t.normal);
        if (t.inverted != nullptr) SDL_DestroyTexture(t.inverted);
    }
    textures_.clear();
    if (surface_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
}

int RenderBackend::Width() const {
    if (surface_ != nullptr) return surface_->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderBackend::Height() const {
    if (surface_ != nullptr) return surface_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

bool RenderBackend::Resize(int width, int height) {
    if (renderer_ != nullptr && surface_ == nullptr) return false;  // a window sizes itself
    width = std::max(1, width);
    height = std::max(1, height);
    if (surface_ != nullptr && surface_->w == width && surface_->h == height) return true;
    // Textures belong to a renderer: a new image means a new renderer.
    DropBlurTargets();
    for (auto& [id, t] : textures_) {
        if (t.normal != nullptr) SDL_DestroyTexture(t.normal);
        if (t.inverted != nullptr) SDL_DestroyTexture(t.inverted);
    }
    textures_.clear();
    if (surface_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        renderer_ = nullptr;
        surface_ = nullptr;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_ == nullptr) {
        Log::Error(std::string("Cannot create an offscreen image: ") + SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) {
        Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    return true;
}

SDL_Texture* RenderBackend::Upload(const Texture* texture, TextureVariant variant) {
    if (texture == nullptr || texture->Width() <= 0 || texture->Height() <= 0) return nullptr;
    CachedTexture& c = textures_[texture->InstanceId()];
    if (c.source.expired()) c.source = texture->weak_from_this();
    const bool inverted = variant == TextureVariant::Inverted;
    SDL_Texture*& slot = inverted ? c.inverted : c.normal;
    std::uint64_t& version = inverted ? c.invertedVersion : c.version;
    if (slot != nullptr && version == texture->Version()) return slot;
    if (slot != nullptr && (c.width != texture->Width() || c.height != texture->Height())) {
        SDL_DestroyTexture(slot);
        slot = nullptr;
    }
    const int pad = IsSoftware() ? 1 : 0;
    if (slot == nullptr) {
        slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                 texture->Width() + 2 * pad, texture->Height() + 2 * pad);
        if (slot == nullptr) {
            Log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(slot, IsOffscreen() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    c.width = texture->Width();
    c.height = texture->Height();
    std::vector<std::uint8_t> invertedPixels;
    const std::uint8_t* px = texture->Pixels().data();
    if (inverted) {
        invertedPixels = texture->Pixels();
        for (std::size_t i = 0; i < invertedPixels.size(); i += 4) {
            invertedPixels[i] = static_cast<std::uint8_t>(255 - invertedPixels[i]);
            invertedPixels[i + 1] = static_cast<std::uint8_t>(255 - invertedPixels[i + 1]);
            invertedPixels[i + 2] = static_cast<std::uint8_t>(255 - invertedPixels[i + 2]);
        }
        px = invertedPixels.data();
    }
    const int w = texture->Width(), h = texture->Height(), pitch = w * 4;
    if (pad == 0) {
        SDL_UpdateTexture(slot, nullptr, px, pitch);
    } else {
        // The image inside a one-texel frame that repeats its edges (see SoftwareVertices).
        auto put = [&](int x, int y, int rw, int rh, const std::uint8_t* from) {
            SDL_Rect r{x, y, rw, rh};
            SDL_UpdateTexture(slot, &r, from, pitch);
        };
        const std::uint8_t* last = px + static_cast<std::size_t>(h - 1) * pitch;
        put(1, 1, w, h, px);
        put(1, 0, w, 1, px);
        put(1, h + 1, w, 1, last);
        put(0, 1, 1, h, px);
        put(w + 1, 1, 1, h, px + (w - 1) * 4);
        put(0, 0, 1, 1, px);
        put(w + 1, 0, 1, 1, px + (w - 1) * 4);
        put(0, h + 1, 1, 1, last);
        put(w + 1, h + 1, 1, 1, last + (w - 1) * 4);
    }
    version = texture->Version();
    return slot;
}

void RenderBackend::Purge() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.normal != nullptr) SDL_DestroyTexture(it->second.normal);
            if (it->second.inverted != nullptr) SDL_DestroyTexture(it->second.inverted);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderBackend::DropBlurTargets() {
    for (auto& [k, b] : blur_) {
        if (b.frame != nullptr) SDL_DestroyTexture(b.frame);
        if (b.history != nullptr) SDL_DestroyTexture(b.history);
    }
    blur_.clear();
}

void RenderBackend::Execute(const FrameCommands& f) {
    if (renderer_ == nullptr) return;
    if ((++frames_ & 31) == 0) Purge();
    const int W = Width(), H = Height();
    if (W != blurWidth_ || H != blurHeight_) {
        DropBlurTargets();
        blurWidth_ = W;
        blurHeight_ = H;
    }
    for (auto& [k, b] : blur_) b.used = false;

    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    const auto* verts =
        reinterpret_cast<const SDL_Vertex*>(IsSoftware() ? SoftwareVertices(f) : f.vertices.data());
    const int vertexCount = static_cast<int>(f.vertices.size());
    BlurTargets* blur = nullptr;
    for (const RenderCommand& c : f.commands) {
        SDL_Rect clip{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
        switch (c.type) {
            case RenderCommand::Type::Clear: {
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                auto byte = [](float v) {
                    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
                };
                SDL_SetRenderDrawColor(renderer_, byte(c.color.r), byte(c.color.g), byte(c.color.b),
                                       byte(c.color.a));
                SDL_RenderFillRect(renderer_, &clip);
                break;
            }
            case RenderCommand::Type::Draw: {
                SDL_Texture* t = Upload(c.texture, c.variant);
                if (t == nullptr || c.indexCount == 0) break;
                SDL_SetTextureBlendMode(
                    t, c.blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                SDL_RenderSetClipRect(renderer_, &clip);
                SDL_RenderGeometry(renderer_, t, verts, vertexCount,
                                   f.indices.data() + c.firstIndex, static_cast<int>(c.indexCount));
                break;
            }
            case RenderCommand::Type::BeginBlur: {
                BlurTargets& b = blur_[c.key];
                b.used = true;
                if (b.frame == nullptr) {
                    b.frame = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                                SDL_TEXTUREACCESS_TARGET, W, H);
                    b.history = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                                  SDL_TEXTUREACCESS_TARGET, W, H);
                    b.hasHistory = false;
                }
                if (b.frame == nullptr || b.history == nullptr)
                    break;  // no render targets: drawn unblurred
                blur = &b;
                SDL_SetRenderTarget(renderer_, b.frame);
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
                SDL_RenderClear(renderer_);
                break;
            }
            case RenderCommand::Type::EndBlur: {
                if (blur == nullptr) break;
                SDL_SetRenderTarget(renderer_, blur->history);
                SDL_RenderSetClipRect(renderer_, nullptr);
                if (!blur->hasHistory) {
                    SDL_SetTextureBlendMode(blur->frame, SDL_BLENDMODE_NONE);
                    SDL_RenderCopy(renderer_, blur->frame, nullptr, nullptr);
                    blur->hasHistory = true;
                } else {
                    // history = frame × (1 − amount) + history × amount
                    SDL_SetTextureBlendMode(blur->frame, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureAlphaMod(
                        blur->frame, static_cast<Uint8>(
                                         std::clamp(1.0f - c.amount, 0.0f, 1.0f) * 255.0f + 0.5f));
                    SDL_RenderCopy(renderer_, blur->frame, nullptr, nullptr);
                    SDL_SetTextureAlphaMod(blur->frame, 255);
                }
                SDL_SetRenderTarget(renderer_, nullptr);
                SDL_RenderSetClipRect(renderer_, &clip);
                SDL_SetTextureBlendMode(blur->history, SDL_BLENDMODE_BLEND);
                SDL_RenderCopy(renderer_, blur->history, &clip, &clip);
                blur = nullptr;
                break;
            }
        }
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A camera that stopped blurring starts afresh next time.
    for (auto it = blur_.begin(); it != blur_.end();) {
        if (!it->second.used) {
            if (it->second.frame != nullptr) SDL_DestroyTexture(it->second.frame);
            if (it->second.history != nullptr) SDL_DestroyTexture(it->second.history);
            it = blur_.erase(it);
        } else {
            ++it;
        }
    }
}

bool RenderBackend::IsSoftware() const {
    return surface_ != nullptr || softwareWindow_;
}

// SDL's software triangle filler can step up to a texel past the coordinates it is given, which
// at the image's edges reads outside its pixels. On that path every texture carries a one-texel
// frame repeating its edges (see Upload), and the coordinates move into the framed image.
const ScreenVertex* RenderBackend::SoftwareVertices(const FrameCommands& f) {
    clamped_.assign(f.vertices.begin(), f.vertices.end());
    moved_.assign(clamped_.size(), 0);
    for (const RenderCommand& c : f.commands) {
        if (c.type != RenderCommand::Type::Draw || c.texture == nullptr) continue;
        const float w = static_cast<float>(c.texture->Width());
        const float h = static_cast<float>(c.texture->Height());
        if (w <= 0 || h <= 0) continue;
        for (std::uint32_t i = 0; i < c.indexCount; ++i) {
            const auto k = static_cast<std::size_t>(f.indices[c.firstIndex + i]);
            if (k >= clamped_.size() || moved_[k] != 0) continue;
            moved_[k] = 1;
            ScreenVertex& t = clamped_[k];
            t.u = (std::clamp(t.u, 0.0f, 1.0f) * w + 1.0f) / (w + 2.0f);
            t.v = (std::clamp(t.v, 0.0f, 1.0f) * h + 1.0f) / (h + 2.0f);
        }
    }
    return clamped_.data();
}

void RenderBackend::Present() {
    if (surface_ == nullptr && renderer_ != nullptr) SDL_RenderPresent(renderer_);
}

std::shared_ptr<Texture> RenderBackend::ReadPixels() {
    const int w = Width(), h = Height();
    auto out = Texture::Create(w, h);
    if (renderer_ == nullptr || w <= 0 || h <= 0) return out;
    SDL_SetRenderTarget(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                             out->MutablePixels().data(), w * 4) != 0) {
        Log::Error(std::string("Cannot read the frame: ") + SDL_GetError());
    }
    out->MarkChanged();
    return out;
}

}  // namespace engine
