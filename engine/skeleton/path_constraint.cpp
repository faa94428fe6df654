/*
 * Lays bones along a Bezier path by arc length. Apply turns the path into a list of points with
 * their running lengths, then walks the bones, asking Sample for the place at each distance and
 * blending the bone's world position and axes towards it. Position, spacing and mixes live in the
 * skeleton's pose, so timelines and code write the same values. Sample relies on the lists Apply
 * has just filled and on the target slot still holding a path.
 */
#include "engine/skeleton/path_constraint.hpp"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/path_attachment.hpp"
#include "engine/skeleton/skeleton.hpp"

namespace engine {

namespace {
// Each curve is treated as this many straight pieces; more would follow the curve more closely at
// a higher cost per update.
constexpr int kSamplesPerCurve = 16;
float Wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}
Vector2 BezierPoint(Vector2 p0, Vector2 c1, Vector2 c2, Vector2 p1, float t) {
    float u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t);
}
}  // namespace

PathConstraint::PathConstraint(Skeleton& skeleton, const PathConstraintData& data, int index)
    : skeleton_(&skeleton),
      data_(&data),
      index_(index),
      target_(&skeleton.Slots()[static_cast<std::size_t>(data.target)]) {
    for (int b : data.bones) bones_.push_back(&skeleton.Bones()[static_cast<std::size_t>(b)]);
}

float PathConstraint::Get(int channel) const {
    return skeleton_->Pose()[skeleton_->Data().PathChannelIndex(index_, channel)];
}
void PathConstraint::Set(int channel, float v) {
    skeleton_->Pose()[skeleton_->Data().PathChannelIndex(index_, channel)] = v;
    skeleton_->MarkDirty();
}

void PathConstraint::Sample(float s, Vector2& point, float& angle) const {
    std::size_t n = samples_.size();
    float total = lengths_.back();
    if (data_ != nullptr && total > 0) {
        const auto* path = static_cast<const PathAttachment*>(target_->GetAttachment());
        if (path->closed) {
            // A closed path has no ends, so the distance wraps: with a length of 10, 12 becomes 2
            // and -1 becomes 9.
            s = std::fmod(s, total);
            if (s < 0) s += total;
        }
    }
    std::size_t j;
    if (s <= 0) {
        j = 0;
    } else if (s >= total) {
        j = n - 2;
    } else {
        // Finds the first length greater than s; the piece that holds s starts one entry earlier.
        // With lengths 0, 1, 3 and s = 1.5 that is entry 2, so j = 1 and f = 0.25. The limit n - 2
        // keeps j + 1 inside the list.
        j = static_cast<std::size_t>(std::upper_bound(lengths_.begin(), lengths_.end(), s) -
                                     lengths_.begin());
        j = std::min(j == 0 ? 0 : j - 1, n - 2);
    }
    Vector2 a = samples_[j], b = samples_[j + 1];
    float seg = lengths_[j + 1] - lengths_[j];
    float f = seg > 1e-6f ? (s - lengths_[j]) / seg : 0.0f;  // beyond the ends: straight on
    point = a + (b - a) * f;
    angle = std::atan2(b.y - a.y, b.x - a.x) * kRad2Deg;
}

void PathConstraint::Apply() {
    float rotateMix = RotateMix(), translateMix = TranslateMix();
    if ((rotateMix == 0 && translateMix == 0) || bones_.empty()) return;
    // The attachment is looked up at every update because a slot can change it; without a path in
    // the slot the bones keep their pose.
    const Attachment* att = target_->GetAttachment();
    if (att == nullptr || att->Type() != AttachmentType::Path) return;
    const auto& path = static_cast<const PathAttachment&>(*att);
    int curves = path.CurveCount();
    if (curves == 0) return;
    path.ComputeWorldVertices(target_->GetBone(), world_);
    samples_.clear();
    lengths_.clear();
    samples_.push_back(world_[0]);
    lengths_.push_back(0);
    for (int c = 0; c < curves; ++c) {
        std::size_t k = static_cast<std::size_t>(c * 3);
        for (int i = 1; i <= kSamplesPerCurve; ++i) {
            Vector2 p = BezierPoint(world_[k], world_[k + 1], world_[k + 2], world_[k + 3],
                                    static_cast<float>(i) / kSamplesPerCurve);
            // The distance is measured from the last stored point, so the length must be added
            // before the new point is.
            lengths_.push_back(lengths_.back() + Vector2::Distance(samples_.back(), p));
            samples_.push_back(p);
        }
    }
    float total = lengths_.back();
    float s = Position();
    if (data_->positionMode == PathPositionMode::Percent) s *= total;
    float spacing = Spacing();
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = *bones_[i];
        // The distance to the next bone: the plain spacing, the bone's scaled length plus spacing,
        // or a share of the path, where 0.25 of a length of 8 gives 2.
        float step = spacing;
        if (data_->spacingMode == PathSpacingMode::Length)
            step = b.Data().length * b.WorldScaleX() + spacing;
        if (data_->spacingMode == PathSpacingMode::Percent) step = spacing * total;
        Vector2 p;
        float angle;
        Sample(s, p, angle);
        // In chain mode the bone points at the place where the next one starts, not along the
        // tangent, so the bones join up on a bend. A step near zero gives no direction, and the
        // tangent stays.
        if (data_->rotateMode == PathRotateMode::Chain && step > 1e-6f) {
            Vector2 next;
            float unused;
            Sample(s + step, next, unused);
            angle = std::atan2(next.y - p.y, next.x - p.x) * kRad2Deg;
        }
        if (translateMix != 0) {
            b.worldX_ += (p.x - b.worldX_) * translateMix;
            b.worldY_ += (p.y - b.worldY_) * translateMix;
        }
        if (rotateMix != 0) {
            float r =
                Wrap180(angle + data_->offsetRotation - b.WorldRotationX()) * rotateMix * kDeg2Rad;
            float cs = std::cos(r), sn = std::sin(r);
            // The old values are copied first, as each new one needs two of them. Turning both
            // axes by the same angle keeps the bone's scale and shear.
            float a = b.a_, c = b.c_, bb = b.b_, d = b.d_;
            b.a_ = cs * a - sn * c;
            b.c_ = sn * a + cs * c;
            b.b_ = cs * bb - sn * d;
            b.d_ = sn * bb + cs * d;
        }
        // The world values were written directly, so the bone's applied values have to be brought
        // in line with them.
        b.UpdateAppliedTransform();
        s += step;
    }
}

}  // namespace engine
