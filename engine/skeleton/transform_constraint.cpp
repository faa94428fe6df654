/*
 * Pulls bones towards a target bone by editing their world matrices in place. The four mixes live
 * in the skeleton's pose, where Get and Set find them by channel index. Apply reads them once,
 * then blends rotation, translation, scale and shear in that order for each bone, so a later step
 * works on the result of the earlier ones.
 */
#include "engine/skeleton/transform_constraint.hpp"

#include <cmath>

#include "engine/skeleton/skeleton.hpp"

namespace engine {

namespace {
// Brings an angle into the range -180..180, so that a blend takes the short way round: 350 gives
// 530 mod 360 = 170, less 180 = -10.
float Wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}
}  // namespace

TransformConstraint::TransformConstraint(Skeleton& skeleton, const TransformConstraintData& data,
                                         int index)
    : skeleton_(&skeleton),
      data_(&data),
      index_(index),
      target_(&skeleton.Bones()[static_cast<std::size_t>(data.target)]) {
    for (int b : data.bones) bones_.push_back(&skeleton.Bones()[static_cast<std::size_t>(b)]);
}

float TransformConstraint::Get(int channel) const {
    return skeleton_->Pose()[skeleton_->Data().TransformChannelIndex(index_, channel)];
}
void TransformConstraint::Set(int channel, float v) {
    skeleton_->Pose()[skeleton_->Data().TransformChannelIndex(index_, channel)] = v;
    skeleton_->MarkDirty();
}

void TransformConstraint::Apply() {
    float rotateMix = RotateMix(), translateMix = TranslateMix(), scaleMix = ScaleMix(),
          shearMix = ShearMix();
    if (rotateMix == 0 && translateMix == 0 && scaleMix == 0 && shearMix == 0) return;
    const Bone& t = *target_;
    for (Bone* bp : bones_) {
        Bone& b = *bp;
        if (rotateMix != 0) {
            // Both axis columns turn by the same angle, which keeps scale and shear. A difference
            // of 90 degrees at mix 0.5 turns them by 45.
            float r = Wrap180(t.WorldRotationX() + data_->offsetRotation - b.WorldRotationX()) *
                      rotateMix * kDeg2Rad;
            float cs = std::cos(r), sn = std::sin(r);
            float a = b.a_, c = b.c_;
            b.a_ = cs * a - sn * c;
            b.c_ = sn * a + cs * c;
            float bb = b.b_, d = b.d_;
            b.b_ = cs * bb - sn * d;
            b.d_ = sn * bb + cs * d;
        }
        if (translateMix != 0) {
            Vector2 tp = t.LocalToWorld({data_->offsetX, data_->offsetY});
            b.worldX_ += (tp.x - b.worldX_) * translateMix;
            b.worldY_ += (tp.y - b.worldY_) * translateMix;
        }
        if (scaleMix != 0) {
            float sx = b.WorldScaleX();
            // An axis of almost no length would make the division blow up, so it is left alone.
            // From scale 2 towards 4 at mix 0.5, f is 3 / 2 = 1.5.
            if (sx > 1e-5f) {
                float f = (sx + (t.WorldScaleX() + data_->offsetScaleX - sx) * scaleMix) / sx;
                b.a_ *= f;
                b.c_ *= f;
            }
            float sy = b.WorldScaleY();
            if (sy > 1e-5f) {
                float f = (sy + (t.WorldScaleY() + data_->offsetScaleY - sy) * scaleMix) / sy;
                b.b_ *= f;
                b.d_ *= f;
            }
        }
        if (shearMix != 0) {
            float bx = std::atan2(b.c_, b.a_), by = std::atan2(b.d_, b.b_);
            float tx = std::atan2(t.c_, t.a_), ty = std::atan2(t.d_, t.b_);
            float diff =
                Wrap180((ty - tx) * kRad2Deg + data_->offsetShearY - (by - bx) * kRad2Deg) *
                kDeg2Rad;
            // Only the y axis turns, which changes the angle between the axes and leaves the x
            // axis in place. Its length is read before b_ and d_ are overwritten.
            float angle = by + diff * shearMix, len = b.WorldScaleY();
            b.b_ = std::cos(angle) * len;
            b.d_ = std::sin(angle) * len;
        }
        b.UpdateAppliedTransform();
    }
}

}  // namespace engine
