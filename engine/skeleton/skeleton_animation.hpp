#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "engine/skeleton/skeleton_geometry.hpp"

namespace engine {

class BoneFollower;
class BoneConstraint;

// The skeletal animation component: a skeleton made from data under assets/skeletons/ (field
// "skeletonDataAsset": "hero" reads skeletons/hero.json), its animation state, and the per-frame
// update. Scene class "Engine.SkeletonAnimation".
//
// Once per frame (and at once for Update(delta)): the state advances by delta x TimeScale()
// (game time; -1 plays backwards, 0 freezes) and is applied, firing its callbacks; then the bone
// constraints' update hooks run in registration order, override followers write their bones,
// world transforms and the skeleton's constraints are computed, and follow followers copy their
// bones.
class SkeletonAnimation final : public Component {
    ENGINE_CLASS(SkeletonAnimation)
  public:
    SkeletonAnimation();
    ~SkeletonAnimation() override;

    // Null until valid data is loaded.
    Skeleton* GetSkeleton() const { return skeleton_.get(); }
    AnimationState* State() const { return state_.get(); }
    bool IsValid() const { return skeleton_ != nullptr; }

    // Loads data by path (skeletons/<path>.json; in-memory resources first). False (logged) when
    // it cannot be read; the component then stays without skeleton.
    bool SetSkeletonDataAsset(std::string_view path);
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    const std::string& SkeletonDataAsset() const { return skeletonDataAsset_; }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }

    // The name of the animation on track 0, empty when the track is empty.
    std::string AnimationName() const;
    // Advances, applies and poses now, firing callbacks inside the call.
    void Update(float delta);
    // Clears every track (End callbacks) and returns to the setup pose.
    void ClearState();
    bool ClearStateOnDisable() const { return clearStateOnDisable_; }
    void SetClearStateOnDisable(bool clear) { clearStateOnDisable_ = clear; }

    // The visible attachments in world space, in draw order (for the renderer).
    const SkeletonGeometry& Geometry();
    // The world box around the vertices of Geometry() (empty at `fallback` when nothing is
    // shown), worked out without building the geometry: what visibility needs each frame.
    Bounds GeometryBounds(Vector3 fallback);

    // Incremented whenever the skeleton is rebuilt (followers re-resolve their bones).
    int Generation() const { return generation_; }

    // Followers and constraints register themselves.
    void AddFollower(BoneFollower* follower);
    void RemoveFollower(BoneFollower* follower);
    void AddConstraint(BoneConstraint* constraint);
    void RemoveConstraint(BoneConstraint* constraint);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Initialize();
    // Poses the world if needed and calls visit(slot, region, corners, z) for every region shown,
    // in draw order, with its corners in engine world space, and returns that z; the one walk
    // behind Geometry() and GeometryBounds(), so both see the same vertices.
    template <class Visit>
    float VisitShownRegions(Visit&& visit);

    std::string skeletonDataAsset_;
    std::string initialSkinName_;
    std::string initialAnimation_;
    bool loop_ = true;
    float timeScale_ = 1;
    bool clearStateOnDisable_ = false;

    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    int generation_ = 0;
    int updating_ = 0;
    std::shared_ptr<const SkeletonData> pendingData_;
    std::vector<Handle<BoneFollower>> followers_;
    std::vector<Handle<BoneConstraint>> constraints_;
    SkeletonGeometry geometry_;
};

}  // namespace engine
