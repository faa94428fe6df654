/*
 * Turns the registered renderers, cameras, lights and overlays into one frame of vertices, indices
 * and commands, and hands it to a window backend, an offscreen one or both. BuildRecords gathers
 * the active renderers with their cached world matrices and bounds; UpdateVisibility compares them
 * with the main camera and tells the scripts what changed. SubmitRecords then goes camera by
 * camera: cull, let the renderers fill the draw list, sort it, emit commands; overlays come last.
 * Records hold raw pointers into renderers, so they must be rebuilt once scripts have run. The
 * list, sort buffers and commands are shared by all passes, so a submitted frame must be executed
 * before the next submit.
 */
#include "engine/render/render_module.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/motion_blur.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/render/render_overlay.hpp"
#include "engine/render/renderer.hpp"

namespace engine {
namespace {

// A camera's view volume in its own space, worked out once per frame.
struct ViewVolume {
    bool orthographic = true;
    Vector2 half;     // orthographic half extents
    Vector2 tanHalf;  // perspective half extents at distance 1
    float nearZ = 0, farZ = 0;

    explicit ViewVolume(const Camera& cam)
        : orthographic(cam.Orthographic()),
          half(cam.HalfExtentsAt(0)),
          tanHalf(cam.HalfExtentsAt(1)),
          nearZ(cam.NearClipPlane()),
          farZ(cam.FarClipPlane()) {}

    // Is a box (in camera space) inside?
    bool Contains(const Bounds& cb) const {
        // Only a box flat in both x and y is dropped here; a line, with one extent above zero,
        // still counts.
        if (cb.extents.x <= 0 && cb.extents.y <= 0) return false;  // draws nothing
        const float zMax = cb.center.z + cb.extents.z, zMin = cb.center.z - cb.extents.z;
        if (zMax < nearZ || zMin > farZ) return false;
        // In perspective the view is widest at the box's far face, so that width is used for the
        // whole box. The test may keep a box that is just outside, but does not lose one that
        // reaches in: with tanHalf.x 0.5 and zMax 10 the limit is 5, and a box from x = 5 to 7 is
        // kept.
        const Vector2 h = orthographic ? half : tanHalf * zMax;
        return std::fabs(cb.center.x) - cb.extents.x <= h.x &&
               std::fabs(cb.center.y) - cb.extents.y <= h.y;
    }
};

// Farther first: a larger depth gives a smaller key.
std::uint32_t DepthKey(float depth) {
    std::uint32_t bits;
    std::memcpy(&bits, &depth, sizeof bits);
    // Positive floats already ascend as integers and only need to go above the negatives, so their
    // sign bit is set. Negatives ascend the wrong way, so all their bits are flipped. Depth 1
    // (0x3f800000) becomes 0xbf800000 and depth 2 (0x40000000) becomes 0xc0000000; the final
    // complement turns them into 0x407fffff and 0x3fffffff, farther first.
    bits = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;  // ascending order of floats
    return ~bits;
}

// Least significant byte first; each pass is stable, so equal keys keep their order. One read
// counts all the bytes; a byte that every key shares costs no pass.
template <class T, class KeyOf>
void RadixSort(std::vector<T>& items, std::vector<T>& scratch, int firstByte, KeyOf keyOf) {
    const std::size_t n = items.size();
    if (n < 2) return;
    scratch.resize(n);
    std::uint32_t count[8][256] = {};
    for (const T& t : items) {
        const std::uint64_t k = keyOf(t);
        // Moving items around doesn't change how often a byte value occurs, so these counts hold
        // for all the later passes.
        for (int b = firstByte; b < 8; ++b) ++count[b][(k >> (8 * b)) & 0xff];
    }
    const std::uint64_t first = keyOf(items[0]);
    T* from = items.data();
    T* to = scratch.data();
    for (int b = firstByte; b < 8; ++b) {
        std::uint32_t* c = count[b];
        // The count must be read before the loop below turns the counts into offsets.
        if (c[(first >> (8 * b)) & 0xff] == n) continue;
        // Counts become start positions: 3, 0, 2 turn into 0, 3, 3. Each item placed below then
        // moves its own position on by one.
        std::uint32_t at = 0;
        for (int v = 0; v < 256; ++v) {
            const std::uint32_t m = c[v];
            c[v] = at;
            at += m;
        }
        const int shift = 8 * b;
        for (std::size_t i = 0; i < n; ++i) {
            const T t = from[i];
            to[c[(keyOf(t) >> shift) & 0xff]++] = t;
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in the scratch storage, so the two vectors
    // trade buffers. Pointers into `items` taken before the sort may then point into scratch.
    if (from != items.data()) items.swap(scratch);
}

std::uint8_t Byte(float v) {
    // The comparison must be written this way round: with NaN it is false and gives 0. Rounding is
    // to the nearest step, so 0.5 becomes 128.
    v = v > 0 ? v : 0;  // NaN too
    v = v < 1 ? v : 1;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

// The drawing order: sorting layer (8 bits), order in layer (16), render queue (13, from 1000),
// then farther first (the top 27 bits of the depth's sortable form); ties keep the order of
// collection.
void RenderModule::SortItems() {
    const std::vector<DrawItem>& items = list_.items;
    const std::size_t n = items.size();
    order_.resize(n);
    keys_.resize(n);
    auto group = [](const DrawItem& it) {
        const auto layer = static_cast<std::uint64_t>(std::clamp(it.sortingLayer, 0, 255));
        // Values out of range are clamped to the end of their field, so they cannot spill into the
        // next one, but they then tie with that end value. Order -1 becomes 32767, queue 3000
        // becomes 2000. The three fields take 37 bits, so a group can't equal kFree.
        const auto order =
            static_cast<std::uint64_t>(std::clamp(it.sortingOrder + 32768, 0, 65535));
        const auto queue = static_cast<std::uint64_t>(std::clamp(it.queue - 1000, 0, 8191));
        return (layer << 29) | (order << 13) | queue;
    };
    // A frame has few groups (layer, order, queue): with their rank in 5 bits, a key is 32
    // bits, sorted in four passes with the item's index in the low half.
    constexpr std::size_t kMaxGroups = 32;
    groups_.clear();
    // Group → its index in groups_, through a small open-addressed table.
    constexpr std::uint64_t kFree = ~std::uint64_t{0};
    // Twice as many slots as groups: at least half stay free, so the probing below always ends.
    std::uint64_t slotGroup[2 * kMaxGroups];
    std::uint64_t slotIndex[2 * kMaxGroups];
    std::fill(std::begin(slotGroup), std::end(slotGroup), kFree);
    std::size_t i = 0;
    for (; i < n; ++i) {
        const DrawItem& it = items[i];
        const std::uint64_t g = group(it);
        // The top 6 bits of the product pick one of the 64 slots. This shift and the 59s below are
        // tied to kMaxGroups and must change with it.
        std::size_t h = static_cast<std::size_t>((g * 0x9e3779b97f4a7c15u) >> 58);
        while (slotGroup[h] != g && slotGroup[h] != kFree) h = (h + 1) % (2 * kMaxGroups);
        if (slotGroup[h] == kFree) {
            // A 33rd group does not fit into 5 bits. Leaving with i < n abandons the keys written
            // so far and takes the wide path below.
            if (groups_.size() == kMaxGroups) break;
            slotGroup[h] = g;
            slotIndex[h] = groups_.size() << 59;
            groups_.push_back(g);
        }
        // From the top: 5 bits of group index, 27 bits of depth, 32 bits of item index. The group
        // index is in order of discovery for now and is replaced by its rank once all groups are
        // known.
        keys_[i] = slotIndex[h] | std::uint64_t{DepthKey(it.depth) >> 5} << 32 | i;
    }
    if (i == n) {
        // Ranks in order of the groups.
        std::uint64_t sorted[kMaxGroups];
        // groups_ itself must stay in order of discovery, since the keys refer to it by index.
        // Groups found as 700, 200, 500 get the ranks 2, 0, 1.
        std::copy(groups_.begin(), groups_.end(), sorted);
        std::sort(sorted, sorted + groups_.size());
        std::uint64_t rankOf[kMaxGroups];
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            rankOf[g] = static_cast<std::uint64_t>(
                            std::lower_bound(sorted, sorted + groups_.size(), groups_[g]) - sorted)
                        << 59;
        }
        constexpr std::uint64_t kRest = (std::uint64_t{1} << 59) - 1;
        for (std::uint64_t& k : keys_) k = rankOf[k >> 59] | (k & kRest);
        // Starting at byte 4 leaves the item index out of the comparison. Keys were written in
        // collection order and the sort is stable, so ties still come out in that order.
        RadixSort(keys_, scratch_, 4, [](std::uint64_t k) { return k; });
        // The cast keeps the low 32 bits, which are the item index.
        for (std::size_t k = 0; k < n; ++k) order_[k] = static_cast<std::uint32_t>(keys_[k]);
        return;
    }
    // Many groups: the whole position in the key, the index beside it.
    wideKeys_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const DrawItem& it = items[k];
        // The 37 group bits and 27 depth bits fill the key exactly, so the index has to travel
        // beside it and up to eight passes are needed.
        wideKeys_[k] = {group(it) << 27 | DepthKey(it.depth) >> 5, static_cast<std::uint32_t>(k)};
    }
    RadixSort(wideKeys_, wideScratch_, 0, [](const SortKey& k) { return k.key; });
    for (std::size_t k = 0; k < n; ++k) order_[k] = wideKeys_[k].index;
}

RenderModule::RenderModule() = default;
RenderModule::~RenderModule() = default;

RenderModule& RenderModule::Get() {
    return Engine::Current().GetOrAddModule<RenderModule>();
}

// Returns null when there is no current engine, so it can be asked where Get, which goes through
// Engine::Current and adds a missing module, can't be used.
RenderModule* RenderModule::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e != nullptr ? e->GetModule<RenderModule>() : nullptr;
}

const std::shared_ptr<Texture>& RenderModule::ParticleTexture() {
    if (!particleTexture_) {
        constexpr int kSide = 32;
        particleTexture_ = Texture::Create(kSide, kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Opaque up to 0.6 of the radius, then a linear fade to nothing at the rim: at d =
                // 0.8 alpha is 0.5. The corners lie beyond d = 1 and are clamped to 0.
                float a = std::clamp((1.0f - d) / 0.4f, 0.0f, 1.0f);
                particleTexture_->SetPixel(x, y, Color(1, 1, 1, a));
            }
        }
        particleTexture_->SetName("particle");
    }
    return particleTexture_;
}

// The raw pointer is remembered, so materials_ has to keep that same material alive.
const Material* RenderModule::DefaultMaterial() {
    if (defaultMaterial_ == nullptr) defaultMaterial_ = materials_.Default().get();
    return defaultMaterial_;
}

// Takes ownership and destroys the previous backend. With null, Render skips the window and only
// draws offscreen, if that is on.
void RenderModule::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = std::move(backend);
}

void RenderModule::SetOffscreen(bool on, int width, int height) {
    offscreenOn_ = on;
    offscreenWidth_ = width;
    offscreenHeight_ = height;
    // Switching off hides the last image from LastOffscreenFrame but keeps the backend, which
    // RenderToTexture shares. A width or height of 0 or less makes Render ask Camera::TargetSize
    // instead.
    if (!on) offscreenDrawn_ = false;
}

std::shared_ptr<Texture> RenderModule::LastOffscreenFrame() {
    // RenderToTexture draws into the same image, so the frame returned here may be one of its own.
    if (!offscreen_ || !offscreenDrawn_) return nullptr;
    return offscreen_->ReadPixels();
}

// Overlays are not owned: each must be removed before it is destroyed. Adding one twice has no
// effect.
void RenderModule::AddOverlay(RenderOverlay* overlay) {
    if (overlay != nullptr &&
        std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end()) {
        overlays_.push_back(overlay);
    }
}

void RenderModule::RemoveOverlay(RenderOverlay* overlay) {
    std::erase(overlays_, overlay);
}

bool RenderModule::DrawingTargetSize(int& width, int& height) const {
    // Answers only while SubmitRecords is running; otherwise width and height are left as they
    // were.
    if (!drawing_) return false;
    width = drawingWidth_;
    height = drawingHeight_;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Registration

void RenderModule::Register(Renderer* r) {
    // A registry index of 0 or more means already registered, which spares a search through the
    // list.
    if (r == nullptr || r->registryIndex_ >= 0) return;
    r->registryIndex_ = static_cast<int>(renderers_.size());
    renderers_.emplace_back(r);
}

void RenderModule::Unregister(Renderer* r) {
    if (r == nullptr || r->registryIndex_ < 0) return;
    auto i = static_cast<std::size_t>(r->registryIndex_);
    // The slot is emptied, not erased, so the other renderers' indices stay right and a loop over
    // the list is not disturbed. BuildRecords closes the gaps later.
    if (i < renderers_.size() && renderers_[i].Raw() == r) renderers_[i].Reset();
    r->registryIndex_ = -1;
    renderersDirty_ = true;
}

void RenderModule::Register(Camera* c) {
    for (auto& h : cameras_) {
        if (h.Raw() == c) return;
    }
    cameras_.emplace_back(c);
}

void RenderModule::Unregister(Camera* c) {
    // Handles whose camera is already gone are swept out along with it.
    std::erase_if(cameras_, [c](const Handle<Camera>& h) { return h.Raw() == c || !h; });
}

void RenderModule::Register(Light* l) {
    for (auto& h : lights_) {
        if (h.Raw() == l) return;
    }
    lights_.emplace_back(l);
}

void RenderModule::Unregister(Light* l) {
    std::erase_if(lights_, [l](const Handle<Light>& h) { return h.Raw() == l || !h; });
}

Camera* RenderModule::MainCamera() const {
    Camera* best = nullptr;
    for (auto& h : cameras_) {
        Camera* c = h.Get();
        if (c == nullptr || !c->IsActiveAndEnabled() || !c->CompareTag("MainCamera")) continue;
        // Of several active cameras with the tag, the one earliest in object order wins; with
        // equal order, the one registered first.
        if (best == nullptr || c->GetGameObject()->Order() < best->GetGameObject()->Order())
            best = c;
    }
    return best;
}

std::vector<Camera*> RenderModule::Cameras() const {
    std::vector<Camera*> out;
    for (auto& h : cameras_) {
        if (Camera* c = h.Get(); c != nullptr && c->IsActiveAndEnabled()) out.push_back(c);
    }
    // Ascending depth, so a camera of higher depth draws later and over the others.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        if (a->Depth() != b->Depth()) return a->Depth() < b->Depth();
        return a->GetGameObject()->Order() < b->GetGameObject()->Order();
    });
    return out;
}

Color RenderModule::SceneLight() const {
    Color sum(0, 0, 0, 1);
    bool any = false;
    for (auto& h : lights_) {
        Light* l = h.Get();
        if (l == nullptr || !l->IsActiveAndEnabled()) continue;
        any = true;
        Color c = l->GetColor();
        // A negative or non-finite intensity counts as 0, so one bad light can't darken or poison
        // the sum.
        float i = std::isfinite(l->Intensity()) ? std::max(0.0f, l->Intensity()) : 0.0f;
        sum = {sum.r + c.r * i, sum.g + c.g * i, sum.b + c.b * i, 1};
    }
    // Without an active light the scene is drawn at full colour; one active light of intensity 0
    // makes the result black instead. The sum is not limited to 1.
    return any ? sum : Color::White();
}

// ---------------------------------------------------------------------------------------------
// The frame

void RenderModule::Animate(float dt, float /*unscaledDt*/) {
    // Written so that NaN is rejected as well as zero and negative steps.
    if (!(dt > 0)) return;
    // Goes by index because Advance might register a renderer, and growth of the vector would
    // invalidate iterators.
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i].Get();
        if (r == nullptr || !r->IsActiveAndEnabled()) continue;
        r->Advance(dt);
    }
}

void RenderModule::BuildRecords() {
    if (renderersDirty_) {
        // Indices must be given out again right after the gaps close, or Unregister would look in
        // the wrong slot.
        std::erase_if(renderers_,
                      [](const Handle<Renderer>& h) { return h.Raw() == nullptr || !h; });
        for (std::size_t i = 0; i < renderers_.size(); ++i) {
            const_cast<Renderer*>(renderers_[i].Raw())->registryIndex_ = static_cast<int>(i);
        }
        renderersDirty_ = false;
    }
    // Written in place: a record built on the stack and copied in stalls on the copy.
    records_.resize(renderers_.size());
    Record* out = records_.data();
    std::size_t n = 0;
    for (auto& h : renderers_) {
        Renderer* r = h.Get();
        if (r == nullptr || !r->IsActiveAndEnabled() || r->drawnByOverlay_) continue;
        const GameObject* go = r->GetGameObject();
        const Transform* t = go->GetTransform();
        // The world matrix is kept in the renderer and worked out again only when its hierarchy
        // has a change newer than the stored counter value, so still objects cost one comparison.
        if (!r->worldValid_ || t->HierarchyChangeStamp() > r->worldStamp_) {
            r->worldStamp_ = Transform::ChangeCounter();
            r->world_ = Matrix3x4::LocalToWorld(t);
            r->worldValid_ = true;
        }
        Record& rec = out[n++];
        rec.renderer = r;
        // Points into the renderer, so the record is good only while that renderer lives.
        rec.world = &r->world_;
        rec.layer = go->Layer();
        rec.bounds = r->WorldBounds(r->world_);
    }
    // The vector was sized for every registered renderer; this cuts it to the records really
    // written.
    records_.resize(n);
}

// Visibility is judged by the main camera alone; without one, every renderer becomes invisible.
// Other cameras don't count, even if they draw the object.
void RenderModule::UpdateVisibility() {
    BuildRecords();
    Camera* main = MainCamera();
    // Changes are collected first and reported after the loops, since a callback may add or remove
    // renderers. Handles are kept because it may also destroy one that is still waiting here.
    std::vector<std::pair<Handle<Renderer>, bool>> changes;
    Matrix3x4 w2c;
    std::optional<ViewVolume> view;
    if (main != nullptr) {
        w2c = main->WorldToCamera();
        view.emplace(*main);
    }
    for (const Record& rec : records_) {
        bool vis = main != nullptr && main->CullingMask().Contains(rec.layer) &&
                   view->Contains(w2c.TransformBounds(rec.bounds));
        if (vis != rec.renderer->visible_) {
            rec.renderer->visible_ = vis;
            changes.emplace_back(rec.renderer, vis);
        }
        // Marks the renderers that have a record; the next loop uses the mark to find the rest and
        // clears it for the next frame.
        rec.renderer->visibleMark_ = true;
    }
    // Everything not in the records (switched off, disabled, drawn by an overlay) is invisible.
    for (auto& h : renderers_) {
        Renderer* r = h.Get();
        if (r == nullptr) continue;
        if (!r->visibleMark_ && r->visible_) {
            r->visible_ = false;
            changes.emplace_back(r, false);
        }
        r->visibleMark_ = false;
    }
    // No script has run on this path, so the records are still good for drawing.
    if (changes.empty()) return;
    Engine& e = Engine::Current();
    for (auto& [h, vis] : changes) {
        Renderer* r = h.Get();
        // An earlier callback may have destroyed this renderer.
        if (r == nullptr || r->GetGameObject() == nullptr) continue;
        for (Component* c : r->GetGameObject()->Components()) {
            auto* s = dynamic_cast<ScriptComponent*>(c);
            if (s == nullptr || !s->IsActiveAndEnabled()) continue;
            if (vis) {
                e.Call(s, "OnBecameVisible", [s] { s->OnBecameVisible(); });
            } else {
                e.Call(s, "OnBecameInvisible", [s] { s->OnBecameInvisible(); });
            }
        }
    }
    BuildRecords();  // the callbacks may have changed the scene
}

// Builds the frame without drawing it. The reference is to the shared commands, which the next
// submit overwrites.
const FrameCommands& RenderModule::Submit(int width, int height) {
    BuildRecords();
    SubmitRecords(width, height);
    return commands_;
}

void RenderModule::SubmitRecords(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Set before the cameras are asked for their rectangles, so that DrawingTargetSize gives the
    // size of this target during the whole pass.
    drawing_ = true;
    drawingWidth_ = width;
    drawingHeight_ = height;
    commands_.Clear();
    commands_.width = width;
    commands_.height = height;
    stats_ = {};
    stats_.renderers = static_cast<int>(records_.size());
    const Color light = SceneLight();
    // One flag per record for all cameras together: a renderer counts as culled once, and only if
    // no camera drew it.
    drawn_.assign(records_.size(), 0);
    std::vector<char>& drawn = drawn_;

    for (Camera* cam : Cameras()) {
        const Rect pr = cam->PixelRect();
        // The camera's rectangle is measured from the bottom, the target from the top. In a target
        // 600 high, a rectangle at y = 0 with height 150 starts at row 450.
        const float top = static_cast<float>(height) - (pr.y + pr.height);
        PixelRect clip{static_cast<int>(std::lround(pr.x)), static_cast<int>(std::lround(top)),
                       static_cast<int>(std::lround(pr.width)),
                       static_cast<int>(std::lround(pr.height))};
        // Skipping must come before BeginBlur is pushed, so that each one gets its EndBlur.
        if (clip.w <= 0 || clip.h <= 0) continue;
        auto* blur = cam->GetComponent<MotionBlur>();
        const bool blurOn =
            blur != nullptr && blur->IsActiveAndEnabled() && blur->EffectiveAmount() > 0;
        // Comes before the clear, so the clear goes to the blur target as well. The camera's id is
        // the key, which gives each camera its own history.
        if (blurOn) {
            RenderCommand b;
            b.type = RenderCommand::Type::BeginBlur;
            b.clip = clip;
            b.key = cam->InstanceId();
            commands_.commands.push_back(b);
        }
        if (cam->ClearFlags() == CameraClearFlags::SolidColor) {
            RenderCommand c;
            c.type = RenderCommand::Type::Clear;
            c.clip = clip;
            c.color = cam->BackgroundColor();
            commands_.commands.push_back(c);
        }

        const Matrix3x4 w2c = cam->WorldToCamera();
        DrawProjection projection;
        // An orthographic view fits in one matrix from world to pixels. With width 800 and half.x
        // 4, a unit is 100 pixels, so camera x = 0 lands 400 pixels into the viewport. The y scale
        // is negative because rows count downwards.
        if (cam->Orthographic()) {
            Vector2 half = cam->HalfExtentsAt(0);
            Matrix3x4 P;
            P.m[0][0] = pr.width / (2 * half.x);
            P.m[0][3] = pr.x + pr.width * 0.5f;
            P.m[1][1] = -pr.height / (2 * half.y);
            P.m[1][3] = top + pr.height * 0.5f;
            projection.toPixels = P * w2c;
        } else {
            // Division by depth can't be put into a 3×4 matrix, so the parts are handed over
            // separately.
            projection.perspective = true;
            projection.worldToCamera = w2c;
            projection.tanHalf = cam->HalfExtentsAt(1);
            projection.viewX = pr.x;
            projection.viewY = top;
            projection.viewWidth = pr.width;
            projection.viewHeight = pr.height;
            projection.nearZ = cam->NearClipPlane();
        }
        // The list shares the frame's vertex buffer, so an item's firstVertex is already a
        // position in the final buffer.
        list_.Begin(&commands_.vertices, projection);
        DrawContext ctx;
        ctx.list = &list_;
        ctx.worldPass = true;
        ctx.light = light;
        ctx.defaultMaterial = DefaultMaterial();
        const LayerMask mask = cam->CullingMask();
        const ViewVolume view(*cam);
        {
            // The view volume's box in camera space, then in the world.
            const float zNear = cam->NearClipPlane(), zFar = cam->FarClipPlane();
            // In perspective the far plane is the widest, so this box encloses the whole view
            // volume and is larger than it. With near 1 and far 9 its centre is at z = 5 and its z
            // extent is 4.
            const Vector2 h = cam->Orthographic() ? view.half : view.tanHalf * zFar;
            Bounds cb;
            cb.center = {0, 0, (zNear + zFar) * 0.5f};
            cb.extents = {h.x, h.y, std::fabs(zFar - zNear) * 0.5f};
            ctx.view = cam->CameraToWorld().TransformBounds(cb);
            ctx.hasView = true;
        }
        const bool unrotated = w2c.LinearIsIdentity();  // the usual 2D camera: a shift only
        const Vector3 shift(w2c.m[0][3], w2c.m[1][3], w2c.m[2][3]);
        for (std::size_t i = 0; i < records_.size(); ++i) {
            const Record& rec = records_[i];
            if (!mask.Contains(rec.layer)) continue;
            Bounds cb = rec.bounds;
            // Without rotation or scale, adding the shift gives the same box as the full transform
            // at much less cost per record.
            if (unrotated)
                cb.center += shift;
            else
                cb = w2c.TransformBounds(rec.bounds);
            if (!view.Contains(cb)) continue;
            drawn[i] = 1;
            ctx.sortingLayer = rec.renderer->SortingLayerOrder();
            ctx.sortingOrder = rec.renderer->SortingOrder();
            const Matrix3x4& world = *rec.world;
            // Sorting depth is that of the object's origin, not of the middle of its bounds.
            ctx.depth = unrotated
                            ? world.m[2][3] + shift.z
                            : w2c.MultiplyPoint({world.m[0][3], world.m[1][3], world.m[2][3]}).z;
            ctx.sequence = static_cast<std::uint32_t>(i);
            rec.renderer->Collect(ctx, world);
        }
        stats_.items += static_cast<int>(list_.items.size());

        SortItems();
        EmitItems(list_, order_, clip);

        if (blurOn) {
            RenderCommand b;
            b.type = RenderCommand::Type::EndBlur;
            b.clip = clip;
            b.key = cam->InstanceId();
            b.amount = blur->EffectiveAmount();
            commands_.commands.push_back(b);
        }
    }
    // With no camera to draw them, all records count as culled.
    for (char d : drawn) stats_.culled += d == 0 ? 1 : 0;

    if (!overlays_.empty()) {
        // A copy is sorted, so overlays_ keeps the order of adding, which decides between equal
        // orders, and an overlay may add or remove one while it draws.
        std::vector<RenderOverlay*> ordered(overlays_);
        std::stable_sort(ordered.begin(), ordered.end(), [](RenderOverlay* a, RenderOverlay* b) {
            return a->OverlayOrder() < b->OverlayOrder();
        });
        DrawProjection flip;
        // Overlays draw with y up from the bottom edge: in a target 600 high, y = 0 becomes row
        // 600 and y = 600 becomes row 0.
        flip.toPixels.m[1][1] = -1;
        flip.toPixels.m[1][3] = static_cast<float>(height);
        list_.Begin(&commands_.vertices, flip);
        DrawContext ctx;
        ctx.list = &list_;
        ctx.worldPass = false;
        ctx.defaultMaterial = DefaultMaterial();
        for (RenderOverlay* o : ordered) o->DrawOverlay(ctx, width, height);
        order_.resize(list_.items.size());
        // Overlay items are not sorted: they are painted in the order they were added, later ones
        // on top.
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
        EmitItems(list_, order_, PixelRect{0, 0, width, height});
    }
    drawing_ = false;
}

void RenderModule::EmitItems(const DrawList& list, const std::vector<std::uint32_t>& order,
                             PixelRect clip) {
    auto& out = commands_;
    // The stores grow once, to what the passes below write (`order` holds every item once: the
    // sums are read in the items' own order, which is cheaper).
    std::size_t indexCount = 0, extraVertices = 0;
    for (const DrawItem& it : list.items) {
        if (it.texture == nullptr || it.indexCount == 0) continue;
        // Each extra pass repeats the indices and needs its own vertices. A quad with both passes
        // takes 6 × 3 = 18 indices and 4 × 2 = 8 extra vertices.
        const std::size_t extra = (it.overbright ? 1u : 0u) + (it.hasDark ? 1u : 0u);
        indexCount += it.indexCount * (1 + extra);
        extraVertices += it.vertexCount * extra;
    }
    std::uint32_t nextIndex = static_cast<std::uint32_t>(out.indices.size());
    // All growth happens before the raw pointers below are taken, since it may move the storage.
    // New elements are uninitialised, so the loops below must skip and repeat items exactly as the
    // sums above did.
    out.indices.resize(nextIndex + indexCount);
    std::uint32_t nextVertex = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.resize(nextVertex + extraVertices);
    int* const indices = out.indices.data();
    ScreenVertex* const vertices = out.vertices.data();

    auto push = [&](const DrawItem& it, TextureVariant variant, BlendMode blend,
                    std::uint32_t firstIndex, std::uint32_t count) {
        if (!out.commands.empty()) {
            RenderCommand& last = out.commands.back();
            // Only the last command is considered, so merging never changes the drawing order. Two
            // items with the same texture, blend, variant and clip, at indices 0–5 and 6–11,
            // become one command of 12.
            if (last.type == RenderCommand::Type::Draw && last.texture == it.texture &&
                last.variant == variant && last.blend == blend &&
                last.firstIndex + last.indexCount == firstIndex && last.clip.x == clip.x &&
                last.clip.y == clip.y && last.clip.w == clip.w && last.clip.h == clip.h) {
                last.indexCount += count;
                return;
            }
        }
        RenderCommand& c = out.commands.emplace_back();
        c.type = RenderCommand::Type::Draw;
        c.clip = clip;
        c.texture = it.texture;
        c.variant = variant;
        c.blend = blend;
        c.firstIndex = firstIndex;
        c.indexCount = count;
        ++stats_.drawCommands;
    };
    for (std::uint32_t idx : order) {
        const DrawItem& it = list.items[idx];
        if (it.texture == nullptr || it.indexCount == 0) continue;
        auto pushIndices = [&](std::uint32_t vertexBase) {
            const std::uint32_t first = nextIndex;
            int* __restrict dst = indices + first;
            // The indices of quads follow from the vertex count and are not read from the list.
            // Five quads give two pairs (24 indices) and a single one (6), so indexCount must be
            // 30, because nextIndex moves on by that.
            if (it.quads) {
                // Two quads at a time: twelve indices from one base.
                static constexpr int kPair[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
                const std::uint32_t quads = it.vertexCount / 4;
                int b = static_cast<int>(vertexBase);
                for (std::uint32_t q = 0; q + 1 < quads; q += 2, b += 8, dst += 12) {
                    for (int k = 0; k < 12; ++k) dst[k] = b + kPair[k];
                }
                if (quads % 2 != 0) {
                    for (int k = 0; k < 6; ++k) dst[k] = b + kPair[k];
                }
            } else {
                // The list's indices count from the item's own first vertex, which lets the extra
                // passes reuse them with the base of their copies.
                const std::uint32_t* __restrict src = &list.indices[it.firstIndex];
                for (std::uint32_t i = 0; i < it.indexCount; ++i)
                    dst[i] = static_cast<int>(vertexBase + src[i]);
            }
            nextIndex += it.indexCount;
            return first;
        };
        push(it, TextureVariant::Normal, it.additive ? BlendMode::Add : BlendMode::Blend,
             pushIndices(it.firstVertex), it.indexCount);
        if (it.overbright) [[unlikely]] {
            // The part of the colour above 1, added on top: brightening past the texture.
            const std::uint32_t extraBase = nextVertex;
            for (std::uint32_t v = 0; v < it.vertexCount; ++v) {
                // Position, texture coordinates and alpha are kept; only the colour is replaced.
                ScreenVertex sv = vertices[it.firstVertex + v];
                list.ExtraColor(it.firstVertex + v, sv.r, sv.g, sv.b);
                vertices[nextVertex++] = sv;
            }
            push(it, TextureVariant::Normal, BlendMode::Add, pushIndices(extraBase), it.indexCount);
        }
        if (it.hasDark) [[unlikely]] {
            // Two-colour tint: dark × (1 − texture) added, so white dark paints the shape white.
            const std::uint32_t darkBase = nextVertex;
            // The dark colour is the same for the whole item, while alpha still comes from each
            // vertex, so fading the item fades this pass too.
            const std::uint8_t r = Byte(it.dark.r), g = Byte(it.dark.g), b = Byte(it.dark.b);
            for (std::uint32_t v = 0; v < it.vertexCount; ++v) {
                ScreenVertex sv = vertices[it.firstVertex + v];
                sv.r = r, sv.g = g, sv.b = b;
                vertices[nextVertex++] = sv;
            }
            push(it, TextureVariant::Inverted, BlendMode::Add, pushIndices(darkBase),
                 it.indexCount);
        }
    }
}

void RenderModule::Render() {
    // Runs first because it also builds the records that both targets below draw from.
    UpdateVisibility();
    if (backend_) {
        // The two targets may differ in size, so each gets its own submit, executed before the
        // shared commands are overwritten.
        SubmitRecords(backend_->Width(), backend_->Height());
        backend_->Execute(commands_);
        backend_->Present();
    }
    if (offscreenOn_) {
        int w = offscreenWidth_, h = offscreenHeight_;
        // The size is asked for on each frame, so the offscreen image follows the target when no
        // size was set.
        if (w <= 0 || h <= 0) Camera::TargetSize(w, h);
        if (!offscreen_)
            offscreen_ = RenderBackend::CreateOffscreen(w, h);
        else
            offscreen_->Resize(w, h);
        // Creation may have failed; then nothing is drawn and it is tried again on the next frame.
        if (offscreen_) {
            SubmitRecords(w, h);
            offscreen_->Execute(commands_);
            offscreenDrawn_ = true;
        }
    }
}

std::shared_ptr<Texture> RenderModule::RenderToTexture(int width, int height) {
    if (width <= 0 || height <= 0) Camera::TargetSize(width, height);
    if (!offscreen_)
        offscreen_ = RenderBackend::CreateOffscreen(width, height);
    else
        offscreen_->Resize(width, height);
    if (!offscreen_) return nullptr;
    // This can be called at any moment between frames, so the records are built afresh. Visibility
    // is left alone and no script is told of changes.
    BuildRecords();
    SubmitRecords(width, height);
    offscreen_->Execute(commands_);
    offscreenDrawn_ = true;
    return offscreen_->ReadPixels();
}

bool RenderModule::RenderToPng(const std::string& file, int width, int height) {
    auto t = RenderToTexture(width, height);
    // False when there is no offscreen image as well as when saving fails.
    return t != nullptr && t->SavePng(file);
}

}  // namespace engine
