#pragma once

#include <cmath>
#include <memory>

#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/skeleton/skeleton_animation.hpp"

namespace game {

// A delay from scene data that a timed sequence can wait for: finite and not negative.
inline bool IsWaitable(float seconds) {
    return std::isfinite(seconds) && seconds >= 0;
}

// Sets the alpha of the "_Color" of the skeleton's renderer's own material; nothing without one.
inline void SetSkeletonAlpha(engine::SkeletonAnimation* skeleton, float alpha) {
    if (skeleton == nullptr) return;
    if (auto* renderer = skeleton->GetComponent<engine::Renderer>()) {
        if (std::shared_ptr<engine::Material> material = renderer->GetMaterial())
            material->SetColor("_Color", engine::Color(1, 1, 1, alpha));
    }
}

}  // namespace game
