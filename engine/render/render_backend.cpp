/*
 * Draws a frame's list of commands through an SDL renderer, either into a window whose renderer
 * the caller supplies or into an offscreen surface that the backend creates itself. Execute walks
 * the commands in order: it uploads textures on demand into a cache keyed by instance id, and
 * sends blurred passes through render targets that are kept from frame to frame. On SDL's software
 * renderer the geometry is first rewritten into rectangle copies and smaller triangles, which
 * needs cached textures with a one-texel frame, so Upload and PrepareSoftwareGeometry must agree.
 * Whether surface_ is set tells the two kinds of backend apart and decides who frees the renderer.
 */
#include "engine/render/render_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/log.hpp"

namespace engine {

// Execute and DrawSoftwarePieces hand ScreenVertex arrays to SDL through a reinterpret_cast, so
// the layouts must match byte for byte. The offsets are checked only where each group starts;
// within a group the members must keep SDL's order.
static_assert(sizeof(ScreenVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(ScreenVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(ScreenVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(ScreenVertex, u) == offsetof(SDL_Vertex, tex_coord));

// Resize does the building: with no renderer yet it creates both the surface and its software
// renderer. Sizes below 1 are raised to 1, so null comes back only when SDL cannot create one of
// the two.
std::unique_ptr<RenderBackend> RenderBackend::CreateOffscreen(int width, int height) {
    std::unique_ptr<RenderBackend> b(new RenderBackend());
    if (!b->Resize(width, height)) return nullptr;
    return b;
}

// The renderer stays the caller's: surface_ is left unset, and the destructor frees a renderer
// only together with a surface. The backend still owns textures made with that renderer, so it has
// to be destroyed first.
std::unique_ptr<RenderBackend> RenderBackend::ForWindow(SDL_Window* window,
                                                        SDL_Renderer* renderer) {
    if (renderer == nullptr) return nullptr;
    std::unique_ptr<RenderBackend> b(new RenderBackend());
    b->window_ = window;
    b->renderer_ = renderer;
    SDL_RendererInfo info;
    // Remembered because a window can also end up on SDL's software renderer, and then needs the
    // same framed textures and rewritten geometry as an offscreen image. A failed query counts as
    // not software.
    b->softwareWindow_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return b;
}

RenderBackend::~RenderBackend() {
    // Textures go before the renderer that made them, and the renderer before the surface it draws
    // into.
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

// An offscreen image knows its own size; a window is asked on each call, so a resized window is
// noticed at the next Execute. The result is 0 when SDL cannot tell.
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

// Makes the offscreen image the given size, at least 1 x 1. The same size again returns early and
// keeps the picture and the cached textures; another size discards both. After a failure renderer
// and surface are both null, so Execute does nothing and a later Resize can try again.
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

// Returns the renderer's copy of a texture, creating or refreshing it only when needed, or null
// for a missing or empty texture or when SDL fails; Execute then skips the draw. The normal and
// inverted variants share one cache entry, but each has its own SDL texture and version, so a
// variant costs nothing until it is drawn.
SDL_Texture* RenderBackend::Upload(const Texture* texture, TextureVariant variant) {
    if (texture == nullptr || texture->Width() <= 0 || texture->Height() <= 0) return nullptr;
    CachedTexture& c = textures_[texture->InstanceId()];
    // The weak pointer lets Purge see when the texture is gone without keeping it alive. It is
    // empty for a texture that no shared_ptr owns, so such an entry is dropped and uploaded again
    // every frame.
    if (c.source.expired()) c.source = texture->weak_from_this();
    const bool inverted = variant == TextureVariant::Inverted;
    // References into the cache entry: assigning slot or version below updates the cache itself.
    SDL_Texture*& slot = inverted ? c.inverted : c.normal;
    std::uint64_t& version = inverted ? c.invertedVersion : c.version;
    if (slot != nullptr && version == texture->Version()) return slot;
    // An SDL texture cannot change its size, so a resized image needs a new one. With the size
    // unchanged, the pixels are replaced in place.
    if (slot != nullptr && (c.width != texture->Width() || c.height != texture->Height())) {
        SDL_DestroyTexture(slot);
        slot = nullptr;
    }
    // Room for the frame on each side: a 64 x 32 image gets a 66 x 34 texture on the software path
    // and stays 64 x 32 otherwise.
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
    // Inverts a copy, so the texture's own pixels stay as they are. Only red, green and blue
    // change (200 becomes 55); every fourth byte, alpha, is kept.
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
        // The image inside a one-texel frame that repeats its edges (see PrepareSoftwareGeometry).
        auto put = [&](int x, int y, int rw, int rh, const std::uint8_t* from) {
            // The pitch is the source image's row length even for a strip one texel wide, so a
            // column is read by stepping down whole rows.
            SDL_Rect r{x, y, rw, rh};
            SDL_UpdateTexture(slot, &r, from, pitch);
        };
        const std::uint8_t* last = px + static_cast<std::size_t>(h - 1) * pitch;
        // The image goes in at (1, 1), then the top and bottom rows, the left and right columns
        // and the four corners are repeated around it. `(w - 1) * 4` is the byte offset of the
        // last texel in a row, 252 for a width of 64.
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
    // Recorded only after the upload, so that a creation that failed above is tried again at the
    // next draw.
    version = texture->Version();
    return slot;
}

// Frees the copies whose source texture no longer exists. erase returns the next entry, hence no
// increment in that branch.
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

// Renders one frame and leaves the output as the current target; showing it is left to Present.
// The commands hold plain texture pointers, so the textures must outlive this call.
void RenderBackend::Execute(const FrameCommands& f) {
    if (renderer_ == nullptr) return;
    // Copies of textures that are gone are dropped at once: a video's frames are megabytes.
    Purge();
    const int W = Width(), H = Height();
    // Blur targets are as large as the output, so a change of size makes them useless, together
    // with the history they hold.
    if (W != blurWidth_ || H != blurHeight_) {
        DropBlurTargets();
        blurWidth_ = W;
        blurHeight_ = H;
    }
    // BeginBlur sets the mark again; targets still unmarked at the end of the frame are freed.
    for (auto& [k, b] : blur_) b.used = false;

    // The previous user of the renderer may have left a target, clip or blend mode behind, so each
    // is set before the output is cleared to opaque black.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    const bool software = IsSoftware();
    // Has to run before the first draw: it fills softwareRanges_, which is indexed by the
    // command's position in the list.
    if (software) PrepareSoftwareGeometry(f);
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(f.vertices.data());
    const int vertexCount = static_cast<int>(f.vertices.size());
    BlurTargets* blur = nullptr;
    for (std::size_t ci = 0; ci < f.commands.size(); ++ci) {
        const RenderCommand& c = f.commands[ci];
        SDL_Rect clip{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
        switch (c.type) {
            // Fills just the command's clip rectangle, with blending off so that the colour
            // replaces what is there, alpha included. Between BeginBlur and EndBlur it lands in
            // the blur frame, since that is the current target.
            case RenderCommand::Type::Clear: {
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                auto byte = [](float v) {
                    // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Values outside 0 to
                    // 1 are clamped, as the cast could not hold them.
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
                // Set for every draw, because the cached texture is shared by all commands that
                // use it and keeps the last mode it was given.
                SDL_SetTextureBlendMode(
                    t, c.blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                SDL_RenderSetClipRect(renderer_, &clip);
                if (software) {
                    DrawSoftwarePieces(t, softwareRanges_[ci]);
                } else {
                    SDL_RenderGeometry(renderer_, t, verts, vertexCount,
                                       f.indices.data() + c.firstIndex,
                                       static_cast<int>(c.indexCount));
                }
                break;
            }
            // Redirects the draws that follow into an offscreen frame until EndBlur. Each key has
            // its own pair of targets: `frame` holds this frame's picture and `history` the
            // accumulated one, which has to survive between calls of Execute.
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
                // With `blur` left null the draws go straight to the output, and EndBlur has
                // nothing to blend.
                if (b.frame == nullptr || b.history == nullptr)
                    break;  // no render targets: drawn unblurred
                blur = &b;
                SDL_SetRenderTarget(renderer_, b.frame);
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                // Transparent rather than black, so that places nothing draws to let the output
                // show through when the result is blended over it.
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
                SDL_RenderClear(renderer_);
                break;
            }
            case RenderCommand::Type::EndBlur: {
                if (blur == nullptr) break;
                SDL_SetRenderTarget(renderer_, blur->history);
                SDL_RenderSetClipRect(renderer_, nullptr);
                // The first frame is copied as it is, because a new target has no defined contents
                // to blend with.
                if (!blur->hasHistory) {
                    SDL_SetTextureBlendMode(blur->frame, SDL_BLENDMODE_NONE);
                    SDL_RenderCopy(renderer_, blur->frame, nullptr, nullptr);
                    blur->hasHistory = true;
                } else {
                    // history = frame × (1 − amount) + history × amount
                    SDL_SetTextureBlendMode(blur->frame, SDL_BLENDMODE_BLEND);
                    // For an amount of 0.75 the alpha is 0.25 × 255 + 0.5, cut to 64: an opaque
                    // pixel of the new frame counts for about a quarter and the history for the
                    // rest.
                    SDL_SetTextureAlphaMod(
                        blur->frame, static_cast<Uint8>(
                                         std::clamp(1.0f - c.amount, 0.0f, 1.0f) * 255.0f + 0.5f));
                    SDL_RenderCopy(renderer_, blur->frame, nullptr, nullptr);
                    // Back to full, since the modulation stays on the texture and would affect
                    // later copies.
                    SDL_SetTextureAlphaMod(blur->frame, 255);
                }
                SDL_SetRenderTarget(renderer_, nullptr);
                // Both targets cover the whole output, so the same rectangle serves as source and
                // destination and the picture lands where it was drawn, limited to this command's
                // clip.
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

// True for an offscreen image, which Resize gives a software renderer, and for a window found to
// use one. Upload's frame and Execute's choice of geometry both depend on it, so the answer must
// not change while textures are cached.
bool RenderBackend::IsSoftware() const {
    return surface_ != nullptr || softwareWindow_;
}

namespace {

// SDL's software triangle filler takes positions and texture coordinates as whole numbers and
// steps through the texture in two-pixel units, so a picture drawn 1:1 as two triangles comes
// out with its edges a pixel off in a pattern; and it multiplies a triangle's area by texel
// coordinates in 32-bit integers, which past about 2^29 wraps: a full-screen 1920 x 1080 quad
// showed its two halves sheared against each other and could read outside the texture. So on
// that path axis-aligned textured rectangles are copied (exact at 1:1, scaled otherwise), and
// other large triangles are cut into four by their edge midpoints until the product is safe.
constexpr double kMaxAreaTimesTexel = 268435456.0;  // 2^28: half the limit
constexpr float kSameCoordinate = 1e-3f;            // pixels (positions) or texels (uv)

bool Same(float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance;
}

ScreenVertex Midpoint(const ScreenVertex& p, const ScreenVertex& q) {
    // Symmetric in p and q, so that two triangles sharing an edge cut it at the same point.
    auto byte = [](std::uint8_t a, std::uint8_t b) {
        // The sum is computed as int, so 255 + 255 + 1 does not overflow; halves round up, so 10
        // and 13 give 12.
        return static_cast<std::uint8_t>((a + b + 1) / 2);
    };
    return {(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, byte(p.r, q.r),     byte(p.g, q.g),
            byte(p.b, q.b),     byte(p.a, q.a),     (p.u + q.u) * 0.5f, (p.v + q.v) * 0.5f};
}

// Cuts a triangle into four by its edge midpoints, `depth` times over, and appends the 4^depth
// results with three new vertices each: depth 2 gives 16 triangles and 48 vertices. The corners
// must not be references into `vertices`, because push_back may move its storage.
void Subdivide(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, int depth,
               std::vector<ScreenVertex>& vertices, IndexBuffer& indices) {
    if (depth == 0) {
        for (const ScreenVertex* v : {&a, &b, &c}) {
            indices.push_back(static_cast<int>(vertices.size()));
            vertices.push_back(*v);
        }
        return;
    }
    const ScreenVertex ab = Midpoint(a, b), bc = Midpoint(b, c), ca = Midpoint(c, a);
    Subdivide(a, ab, ca, depth - 1, vertices, indices);
    Subdivide(ab, b, bc, depth - 1, vertices, indices);
    Subdivide(ca, bc, c, depth - 1, vertices, indices);
    Subdivide(ab, bc, ca, depth - 1, vertices, indices);
}

// Whether the two triangles `k` (six vertex indices) are one axis-aligned rectangle with one
// colour whose texture coordinates follow its axes; if so, fills `copy` (texels of a texture of
// w x h with the one-texel frame, target pixels by pixel centres as the triangles would cover).
bool AsRectangleCopy(const VertexBuffer& vertices, const int* k, int w, int h,
                     RenderBackend::SoftwarePiece& copy) {
    const ScreenVertex& first = vertices[k[0]];
    // The bounding box of all six vertices becomes the candidate rectangle. One differing colour
    // ends the test, since a copy can be tinted with a single colour only.
    float x0 = first.x, x1 = first.x, y0 = first.y, y1 = first.y;
    for (int i = 1; i < 6; ++i) {
        const ScreenVertex& v = vertices[k[i]];
        if (v.r != first.r || v.g != first.g || v.b != first.b || v.a != first.a) return false;
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    if (x1 - x0 <= kSameCoordinate || y1 - y0 <= kSameCoordinate) return false;
    // Every vertex on a corner; u set by the column, v by the row.
    float u[2] = {0, 0}, v[2] = {0, 0};
    bool uSet[2] = {false, false}, vSet[2] = {false, false};
    int missing[2] = {0, 0};  // per triangle: the corner (bit per corner) it leaves out
    // Texture coordinates run from 0 to 1, so the tolerance in texels is divided by the longer
    // side of the texture.
    const float uvTolerance = kSameCoordinate / static_cast<float>(std::max(w, h));
    for (int t = 0; t < 2; ++t) {
        int corners = 0;
        for (int i = 0; i < 3; ++i) {
            const ScreenVertex& p = vertices[k[3 * t + i]];
            const bool right = Same(p.x, x1, kSameCoordinate);
            const bool bottom = Same(p.y, y1, kSameCoordinate);
            if (!right && !Same(p.x, x0, kSameCoordinate)) return false;
            if (!bottom && !Same(p.y, y0, kSameCoordinate)) return false;
            // Each column must have one u and each row one v. A rotated or sheared picture breaks
            // this and stays with the triangles.
            if (uSet[right] && !Same(u[right], p.u, uvTolerance)) return false;
            if (vSet[bottom] && !Same(v[bottom], p.v, uvTolerance)) return false;
            u[right] = p.u, uSet[right] = true;
            v[bottom] = p.v, vSet[bottom] = true;
            // Bit 0 is top left, 1 top right, 2 bottom left and 3 bottom right. Top left, top
            // right, bottom right gives 1 + 2 + 8 = 11, which leaves out 4.
            corners |= 1 << (int(right) + 2 * int(bottom));
        }
        // Fewer than three different corners means a triangle without area.
        if (std::popcount(static_cast<unsigned>(corners)) != 3) return false;
        missing[t] = 15 & ~corners;
    }
    // The triangles leave out opposite corners: they meet on a diagonal and cover it once.
    if ((missing[0] | missing[1]) != 9 && (missing[0] | missing[1]) != 6) return false;
    // Texels, rounded to whole ones as the texture's own pixels lie.
    auto texel = [](float c, int size) {
        return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * static_cast<float>(size)));
    };
    // These are texels of the unframed image. A mirrored picture has its coordinates reversed: u
    // from 1 to 0 on a 64-texel width gives 64 and 0, which becomes source x 1, width 64 and
    // flipX. The 1 added below steps over the frame.
    const int su0 = texel(u[0], w), su1 = texel(u[1], w), sv0 = texel(v[0], h),
              sv1 = texel(v[1], h);
    if (su0 == su1 || sv0 == sv1) return false;  // a line of texels: the triangles do it
    // `copy` is written only once every test has passed, so a false result leaves it untouched.
    copy.copy = true;
    copy.flipX = su1 < su0;
    copy.flipY = sv1 < sv0;
    copy.srcX = 1 + std::min(su0, su1);
    copy.srcY = 1 + std::min(sv0, sv1);
    copy.srcW = std::abs(su1 - su0);
    copy.srcH = std::abs(sv1 - sv0);
    // The pixels whose centres the rectangle holds.
    const float px0 = std::ceil(x0 - 0.5f), px1 = std::ceil(x1 - 0.5f);
    const float py0 = std::ceil(y0 - 0.5f), py1 = std::ceil(y1 - 0.5f);
    copy.dstX = px0, copy.dstY = py0, copy.dstW = px1 - px0, copy.dstH = py1 - py0;
    copy.r = first.r, copy.g = first.g, copy.b = first.b, copy.a = first.a;
    return true;
}

}  // namespace

// SDL's software triangle filler can also step up to a texel past the coordinates it is given,
// which at the image's edges reads outside its pixels. On that path every texture carries a
// one-texel frame repeating its edges (see Upload), and the coordinates move into the framed
// image. How often a large triangle is cut depends only on its area and its texture, so the
// two halves of a quad are cut alike and leave no seam.
void RenderBackend::PrepareSoftwareGeometry(const FrameCommands& f) {
    // The frame's own vertices are const and still needed with their original coordinates by
    // AsRectangleCopy, so the changes go into a copy.
    clamped_.assign(f.vertices.begin(), f.vertices.end());
    moved_.assign(clamped_.size(), 0);
    for (const RenderCommand& c : f.commands) {
        if (c.type != RenderCommand::Type::Draw || c.texture == nullptr) continue;
        const float w = static_cast<float>(c.texture->Width());
        const float h = static_cast<float>(c.texture->Height());
        if (w <= 0 || h <= 0) continue;
        for (std::uint32_t i = 0; i < c.indexCount; ++i) {
            const auto k = static_cast<std::size_t>(f.indices[c.firstIndex + i]);
            // Indices share vertices, and moving one twice would shift it twice, so moved_ lets
            // each through once. A negative index turns into a huge unsigned value and is skipped
            // along with those past the end.
            if (k >= clamped_.size() || moved_[k] != 0) continue;
            moved_[k] = 1;
            ScreenVertex& t = clamped_[k];
            // On a 64-texel width, 0 becomes 1/66 and 1 becomes 65/66, the edges of the image
            // inside its frame. Coordinates outside 0 to 1 stick to the edge.
            t.u = (std::clamp(t.u, 0.0f, 1.0f) * w + 1.0f) / (w + 2.0f);
            t.v = (std::clamp(t.v, 0.0f, 1.0f) * h + 1.0f) / (h + 2.0f);
        }
    }
    softwareIndices_.clear();
    softwarePieces_.clear();
    // One range of pieces per command; those skipped below keep an empty one and draw nothing.
    softwareRanges_.assign(f.commands.size(), {0, 0});
    const auto n = static_cast<int>(f.vertices.size());
    for (std::size_t ci = 0; ci < f.commands.size(); ++ci) {
        const RenderCommand& c = f.commands[ci];
        if (c.type != RenderCommand::Type::Draw || c.texture == nullptr) continue;
        const int w = c.texture->Width(), h = c.texture->Height();
        const auto firstPiece = static_cast<std::uint32_t>(softwarePieces_.size());
        // Returns the run of triangles being filled, starting a new one at the beginning of a
        // command or after a copy. Copies and triangles thus stay in the order they were given,
        // which matters for blending.
        auto triangles = [&]() -> SoftwarePiece& {
            if (softwarePieces_.size() == firstPiece || softwarePieces_.back().copy) {
                SoftwarePiece p;
                p.first = static_cast<std::uint32_t>(softwareIndices_.size());
                softwarePieces_.push_back(p);
            }
            return softwarePieces_.back();
        };
        const double texel = std::max(w, h) + 2.0;
        // One or two indices left over at the end do not form a triangle and are ignored.
        const std::uint32_t count = c.indexCount - c.indexCount % 3;
        for (std::uint32_t i = 0; i < count; i += 3) {
            const int* k = f.indices.data() + c.firstIndex + i;
            // `n` counts the frame's own vertices, so the ones Subdivide appends to clamped_ are
            // not valid targets for a command's indices.
            auto valid = [n](const int* from, const int* to) {
                return std::all_of(from, to, [n](int v) { return v >= 0 && v < n; });
            };
            if (!valid(k, k + 3)) continue;
            SoftwarePiece copy;
            if (i + 6 <= count && valid(k + 3, k + 6) &&
                AsRectangleCopy(f.vertices, k, w, h, copy)) {
                // A rectangle that holds no pixel centre is dropped here, yet still counts as
                // handled. The extra step skips its second triangle.
                if (copy.dstW > 0 && copy.dstH > 0) softwarePieces_.push_back(copy);
                i += 3;
                continue;
            }
            SoftwarePiece& run = triangles();
            // Copies, not references: Subdivide appends to clamped_, which may move its storage.
            const ScreenVertex a = clamped_[k[0]], b = clamped_[k[1]], d = clamped_[k[2]];
            double area = std::fabs(double(b.x - a.x) * double(d.y - a.y) -
                                    double(b.y - a.y) * double(d.x - a.x));
            int depth = 0;
            // `area` is the cross product, twice the triangle's area, and each cut quarters it.
            // Half of a 1920 x 1080 quad with a 1920-texel texture gives 2073600 × 1922, about
            // 3.99e9; two cuts bring it to about 2.49e8, below the limit, so depth is 2. The cap
            // of 8 bounds the output at 65536 triangles.
            while (area * texel > kMaxAreaTimesTexel && depth < 8) {
                area /= 4;
                ++depth;
            }
            if (depth == 0) {
                softwareIndices_.insert(softwareIndices_.end(), k, k + 3);
            } else {
                Subdivide(a, b, d, depth, clamped_, softwareIndices_);
            }
            run.count = static_cast<std::uint32_t>(softwareIndices_.size()) - run.first;
        }
        softwareRanges_[ci] = {firstPiece,
                               static_cast<std::uint32_t>(softwarePieces_.size()) - firstPiece};
    }
}

// Draws one command's pieces in order. Its range comes from PrepareSoftwareGeometry for the same
// frame, and the texture must be the framed copy from Upload, since source rectangles and
// coordinates count the frame.
void RenderBackend::DrawSoftwarePieces(SDL_Texture* texture,
                                       std::pair<std::uint32_t, std::uint32_t> range) {
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(clamped_.data());
    const int vertexCount = static_cast<int>(clamped_.size());
    for (std::uint32_t i = range.first; i < range.first + range.second; ++i) {
        const SoftwarePiece& p = softwarePieces_[i];
        if (!p.copy) {
            SDL_RenderGeometry(renderer_, texture, verts, vertexCount,
                               softwareIndices_.data() + p.first, static_cast<int>(p.count));
            continue;
        }
        const SDL_Rect src{p.srcX, p.srcY, p.srcW, p.srcH};
        const SDL_FRect dst{p.dstX, p.dstY, p.dstW, p.dstH};
        // A copy has no vertex colours, so the rectangle's colour and alpha are applied through
        // the texture's modulation. They are set back to white and opaque afterwards, because the
        // cached texture is shared with other draws.
        SDL_SetTextureColorMod(texture, p.r, p.g, p.b);
        SDL_SetTextureAlphaMod(texture, p.a);
        if (p.flipX || p.flipY) {
            const int flip =
                (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        } else {
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
        }
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
}

// Only a window has something to show; an offscreen picture stays in its surface for ReadPixels.
void RenderBackend::Present() {
    if (surface_ == nullptr && renderer_ != nullptr) SDL_RenderPresent(renderer_);
}

// Copies the current output into a new texture. For a window, call it after Execute and before
// Present, as SDL does not keep the back buffer's contents once it is shown. A failed read is
// logged and the texture is returned all the same.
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
