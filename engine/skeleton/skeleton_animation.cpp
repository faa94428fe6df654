/*
 * Runs a skeleton for a scene object: it loads data, builds a skeleton and an animation state from
 * it, advances them, and walks the shown regions to produce triangles or a bounding box. Update is
 * the centre: it applies the animation, lets constraint hooks and override followers change bones,
 * then computes final world values for the followers that copy them. A counter of running updates
 * protects all this from callbacks: while it is above zero, new data is parked and removed list
 * entries are only emptied, and the outermost update completes both at its end.
 */
#include "engine/skeleton/skeleton_animation.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/bone_constraint.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/region_attachment.hpp"
#include "engine/skeleton/skeleton_module.hpp"

namespace engine {

ENGINE_REGISTER(SkeletonAnimation, "Engine.SkeletonAnimation", kComponentClassName);

void SkeletonAnimation::Reflect(ClassBuilder<SkeletonAnimation>& c) {
    c.Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset_, Private);
    c.Field("initialSkinName", &SkeletonAnimation::initialSkinName_, Private);
    c.Field("AnimationName", &SkeletonAnimation::initialAnimation_, Private);
    c.Field("loop", &SkeletonAnimation::loop_, Private);
    c.Field("timeScale", &SkeletonAnimation::timeScale_, Private);
    c.Field("clearStateOnDisable", &SkeletonAnimation::clearStateOnDisable_, Private);
}

// Defined here, where the follower and constraint types that the header only forward-declares are
// complete.
SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::Awake() {
    // Data that code supplied before wake-up takes precedence over the scene's path.
    if (!data_ && !skeletonDataAsset_.empty()) SetSkeletonDataAsset(skeletonDataAsset_);
}

void SkeletonAnimation::OnEnable() {
    SkeletonModule::Get().Register(this);
}

void SkeletonAnimation::OnDisable() {
    SkeletonModule::Get().Unregister(this);
    if (clearStateOnDisable_) ClearState();
}

bool SkeletonAnimation::SetSkeletonDataAsset(std::string_view path) {
    // `path` may view skeletonDataAsset_ itself (the scene's value at wake-up): copy it first.
    std::string asset(path);
    skeletonDataAsset_ = std::move(asset);
    auto data = SkeletonModule::Get().LoadData(skeletonDataAsset_);
    if (!data) {
        Log::Error("SkeletonAnimation on " + GetGameObject()->Name() + ": no skeleton from \"" +
                   skeletonDataAsset_ + "\"");
        // The data is untouched at this point, so a failed load keeps any skeleton already
        // present, although the stored path names the new asset.
        return false;
    }
    SetSkeletonData(std::move(data));
    return true;
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    if (updating_ > 0) {
        // Rebuilt once the running update has returned (its state is still in use).
        pendingData_ = std::move(data);
        return;
    }
    data_ = std::move(data);
    Initialize();
}

void SkeletonAnimation::Initialize() {
    skeleton_.reset();
    state_.reset();
    // Counted even when the data is null, so that holders of bone pointers notice that the old
    // skeleton is gone.
    ++generation_;
    if (!data_) return;
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    if (!initialSkinName_.empty()) skeleton_->SetSkin(initialSkinName_);
    if (!initialAnimation_.empty()) state_->SetAnimation(0, initialAnimation_, loop_);
    // A zero step applies the first animation's starting pose and computes world values, so the
    // new skeleton is posed before the next frame. The skin is set beforehand so that this first
    // pose already uses it.
    Update(0);
}

std::string SkeletonAnimation::AnimationName() const {
    TrackEntry* e = state_ ? state_->GetCurrent(0) : nullptr;
    return e != nullptr && !e->IsEmptyAnimation() ? e->AnimationName() : std::string();
}

void SkeletonAnimation::ClearState() {
    if (!state_) return;
    state_->ClearTracks();
    // This leaves the world values dirty; the next update or geometry request recomputes them.
    if (skeleton_) skeleton_->SetToSetupPose();
}

void SkeletonAnimation::Update(float delta) {
    if (!state_ || !skeleton_) return;
    // Callbacks and hooks below may call Update again or replace the data, so this is a depth
    // count rather than a flag.
    ++updating_;
    state_->Update(delta * timeScale_);
    state_->Apply(*skeleton_);

    // The extra world pass is paid for only if a live constraint or an override follower exists;
    // otherwise the single pass further down is enough.
    bool hooks = false;
    for (auto& c : constraints_) hooks = hooks || c.Get() != nullptr;
    for (auto& f : followers_) hooks = hooks || (f && f->Mode() == BoneFollowerMode::Override);
    if (hooks) {
        skeleton_->UpdateWorldTransform();  // hooks see this update's animated world values
        // Indexing and rereading the size matter here: a hook may register another constraint, and
        // growing the vector would invalidate iterators. One added this way still runs in this
        // pass, and emptied entries are skipped.
        for (std::size_t i = 0; i < constraints_.size(); ++i) {
            BoneConstraint* c = constraints_[i].Get();
            if (c == nullptr || !c->IsActiveAndEnabled()) continue;
            Engine::Current().Call(c, "DoUpdate", [c] { c->DoUpdate(); });
        }
        for (std::size_t i = 0; i < followers_.size(); ++i) {
            BoneFollower* f = followers_[i].Get();
            if (f != nullptr && f->Mode() == BoneFollowerMode::Override) f->ApplyOverride();
        }
    }
    // Runs in any case, so that changes made by hooks and overrides reach the child bones and
    // constraints before followers copy anything.
    skeleton_->UpdateWorldTransform();
    for (std::size_t i = 0; i < followers_.size(); ++i) {
        BoneFollower* f = followers_[i].Get();
        if (f != nullptr && f->Mode() == BoneFollowerMode::Follow) f->ApplyFollow();
    }
    --updating_;
    // A nested update gets down to 1 here, not 0, and leaves the lists alone because an outer loop
    // is still indexing them.
    if (updating_ == 0) {
        std::erase_if(followers_, [](const Handle<BoneFollower>& h) { return !h; });
        std::erase_if(constraints_, [](const Handle<BoneConstraint>& h) { return !h; });
        // The by-value parameter takes over the pointer and leaves pendingData_ empty, so the
        // Update(0) inside the rebuild does not start another one.
        if (pendingData_) SetSkeletonData(std::move(pendingData_));
    }
}

void SkeletonAnimation::AddFollower(BoneFollower* follower) {
    for (auto& f : followers_) {
        if (f.Get() == follower) return;
    }
    followers_.push_back(Handle<BoneFollower>(follower));
}

// Erasing during an update would shift the entries under the running loop. With A, B, C and B
// running at index 1, erasing A would move C to index 1 and the loop would go on at 2, missing C.
// The entry is therefore emptied, and Update erases it later.
void SkeletonAnimation::RemoveFollower(BoneFollower* follower) {
    for (auto& f : followers_) {
        if (f.Raw() == follower) f.Reset();
    }
    if (updating_ == 0) std::erase_if(followers_, [](const Handle<BoneFollower>& h) { return !h; });
}

void SkeletonAnimation::AddConstraint(BoneConstraint* constraint) {
    for (auto& c : constraints_) {
        if (c.Get() == constraint) return;
    }
    constraints_.push_back(Handle<BoneConstraint>(constraint));
}

void SkeletonAnimation::RemoveConstraint(BoneConstraint* constraint) {
    for (auto& c : constraints_) {
        if (c.Raw() == constraint) c.Reset();
    }
    if (updating_ == 0)
        std::erase_if(constraints_, [](const Handle<BoneConstraint>& h) { return !h; });
}

// Needs a skeleton; both callers check for one first.
template <class Visit>
float SkeletonAnimation::VisitShownRegions(Visit&& visit) {
    if (skeleton_->WorldDirty()) skeleton_->UpdateWorldTransform();
    Transform* t = GetTransform();
    // The object's transform is reduced to an origin and two axes, so each corner costs a few
    // multiplications. With the object at (10, 0) and scale 2, the axes are (2, 0) and (0, 2), and
    // corner (3, 1) lands at (16, 2).
    Vector3 o = t->TransformPoint(Vector3::Zero());
    Vector3 ex = t->TransformPoint(Vector3::Right()) - o;
    Vector3 ey = t->TransformPoint(Vector3::Up()) - o;
    std::size_t vertices = 0;
    for (Slot* slot : skeleton_->DrawOrder()) {
        const Attachment* att = slot->GetAttachment();
        if (att == nullptr || att->Type() != AttachmentType::Region) continue;
        // At most 16383 regions (65532 vertices) pass. The walk goes back to front, so the ones
        // beyond that are the frontmost, and they are missing from the bounds as well.
        if (vertices + 4 > 65535) break;  // 16-bit indices
        vertices += 4;
        const auto& region = static_cast<const RegionAttachment&>(*att);
        Vector2 corners[4];
        region.ComputeWorldVertices(slot->GetBone(), corners);
        for (Vector2& c : corners) {
            Vector3 w = o + ex * c.x + ey * c.y;
            c = {w.x, w.y};
        }
        visit(*slot, region, corners, o.z);
    }
    return o.z;
}

// The result is a member that the next call clears, and its parts point to images and slot names
// instead of copying them, so it must not be kept across another call or a skeleton rebuild.
const SkeletonGeometry& SkeletonAnimation::Geometry() {
    geometry_.Clear();
    if (!skeleton_) return geometry_;
    const Color tint = skeleton_->GetColor();
    geometry_.z = VisitShownRegions(
        [&](const Slot& slot, const RegionAttachment& region, const Vector2(&corners)[4], float) {
            SkeletonDrawPart part;
            part.image = &region.image;
            part.slotName = &slot.Name();
            part.blend = slot.Data().blend;
            part.color = tint * slot.GetColor() * region.color;
            part.dark = slot.GetDarkColor();
            part.firstVertex = static_cast<int>(geometry_.vertices.size());
            part.vertexCount = 4;
            part.firstIndex = static_cast<int>(geometry_.indices.size());
            part.indexCount = 6;
            // Paired by index with the corners from ComputeWorldVertices, so both orders have to
            // change together.
            const Vector2 uvs[4] = {{region.u0, region.v1},
                                    {region.u1, region.v1},
                                    {region.u1, region.v0},
                                    {region.u0, region.v0}};
            for (int i = 0; i < 4; ++i) geometry_.vertices.push_back({corners[i], uvs[i]});
            auto v = static_cast<std::uint16_t>(part.firstVertex);
            // Two triangles share the diagonal from corner 0 to corner 2. The second region starts
            // at vertex 4 and gets 4, 5, 6, 6, 7, 4; the vertex limit in the walk keeps these sums
            // within 16 bits.
            for (std::uint16_t k : {0, 1, 2, 2, 3, 0})
                geometry_.indices.push_back(static_cast<std::uint16_t>(v + k));
            geometry_.parts.push_back(part);
        });
    return geometry_;
}

Bounds SkeletonAnimation::GeometryBounds(Vector3 fallback) {
    if (!skeleton_) return Bounds(fallback, Vector3::Zero());
    // The corners' least and greatest values, turned into a centre and extents once.
    bool any = false;
    Vector2 lo, hi;
    const float z = VisitShownRegions(
        [&](const Slot&, const RegionAttachment&, const Vector2(&corners)[4], float) {
            // Seeding from the first corner keeps the default vector values from stretching the
            // box.
            if (!any) lo = hi = corners[0];
            any = true;
            for (const Vector2& c : corners) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
            }
        });
    if (!any) return Bounds(fallback, Vector3::Zero());
    Bounds b;
    // Extents are half sizes: corners from (2, 0) to (6, 4) give centre (4, 2) and extents (2, 2).
    // The box is flat in z.
    b.center = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, z};
    b.extents = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0};
    return b;
}

}  // namespace engine
