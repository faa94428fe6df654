/*
 * Moves animation entries along their tracks, blends them into a skeleton's pose and reports
 * progress through callbacks. Update advances the clocks, swaps in queued entries and drops
 * finished cross-fades; Apply then writes the pose and gathers the events passed. A fade needs
 * both to finish, because old entries are let go only after their successor has been applied. A
 * track owns its current entry, which owns its successor through next_ and the entry it fades from
 * through mixingFrom_. Notices collect in queue_ until Drain delivers them.
 */
#include "engine/skeleton/animation_state.hpp"

#include <cmath>
#include <exception>

#include "engine/core/log.hpp"
#include "engine/skeleton/attachment.hpp"
#include "engine/skeleton/skeleton.hpp"

namespace engine {

namespace {

// The most entries one cross-fade can hold, the newest included; SetCurrent cuts the chain to this
// length and ApplyTrack sizes its array by it.
constexpr int kMaxMixDepth = 8;
constexpr int kMaxLoopsPerUpdate = 8;

const SkeletalAnimation& EmptyAnimation() {
    static const SkeletalAnimation empty = [] {
        SkeletalAnimation a;
        a.name = "<empty>";
        return a;
    }();
    return empty;
}

// Brings an angle into -180 up to but not including 180. fmod keeps the sign of its input, hence
// the correction: -190 gives -10, then 350, then 170.
float Wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}

// Angles turn the shorter way: from 170 to -170 at t 0.5 gives 180, not 0. The result itself is
// not wrapped.
float Blend(float from, float to, float t, bool angle) {
    return angle ? from + Wrap180(to - from) * t : from + (to - from) * t;
}

}  // namespace

// Stamps start at 0 and ApplyTrack raises stamp_ before using it, so no channel looks touched at
// first. `data` must not be null.
AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    std::size_t n = static_cast<std::size_t>(data_->ChannelCount());
    values_.assign(n, 0.0f);
    keyedBy_.assign(n, 0);
    touchedIn_.assign(n, 0);
    touched_.reserve(n);
    queue_.reserve(16);
}

AnimationState::~AnimationState() = default;

bool AnimationState::CheckTrack(int track) const {
    if (track >= 0 && track < kTrackCount) return true;
    Log::Error("Skeleton " + data_->name + ": track " + std::to_string(track) +
               " is outside 0 to " + std::to_string(kTrackCount - 1));
    return false;
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= kTrackCount) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].get();
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, const SkeletalAnimation* animation,
                                                     bool loop, const TrackEntry* last) {
    auto e = std::make_shared<TrackEntry>();
    e->track_ = track;
    e->animation_ = animation;
    e->loop_ = loop;
    e->empty_ = animation == &EmptyAnimation();
    e->mixDuration_ = last != nullptr ? data_->GetMix(last->animation_, animation) : 0.0f;
    return e;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    if (!CheckTrack(track)) return nullptr;
    const SkeletalAnimation* a = data_->FindAnimation(name);
    if (a == nullptr) {
        Log::Error("Skeleton " + data_->name + ": there is no animation \"" + std::string(name) +
                   "\"");
        return nullptr;
    }
    return SetAnimation(track, a, loop);
}

TrackEntry* AnimationState::SetAnimation(int track, const SkeletalAnimation* animation, bool loop) {
    if (!CheckTrack(track)) return nullptr;
    if (animation == nullptr) {
        Log::Error("Skeleton " + data_->name + ": no animation given for track " +
                   std::to_string(track));
        return nullptr;
    }
    auto& slot = tracks_[static_cast<std::size_t>(track)];
    auto entry = NewEntry(track, animation, loop, slot.get());
    if (slot) slot->next_.reset();  // queued entries after the replaced one never start
    SetCurrent(track, entry);
    Drain();
    return entry.get();
}

// Queues Interrupt for the old entry before Start for the new one, and leaves draining to the
// caller.
void AnimationState::SetCurrent(int track, std::shared_ptr<TrackEntry> entry) {
    auto& slot = tracks_[static_cast<std::size_t>(track)];
    std::shared_ptr<TrackEntry> from = std::move(slot);
    slot = entry;
    if (from) {
        from->interrupted_ = true;
        Queue(Kind::Interrupt, from);
        // An entry that was never shown is not faded from.
        entry->mixingFrom_ = from->applied_ ? from : from->mixingFrom_;
        // Walks from the new entry to older ones and cuts behind the eighth, which lets go of the
        // rest of the chain.
        int depth = 0;
        for (TrackEntry* e = entry.get(); e != nullptr; e = e->mixingFrom_.get()) {
            if (++depth >= kMaxMixDepth) {
                e->mixingFrom_.reset();
                break;
            }
        }
        entry->mixTime_ = 0;
    }
    Queue(Kind::Start, entry);
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    if (!CheckTrack(track)) return nullptr;
    const SkeletalAnimation* a = data_->FindAnimation(name);
    if (a == nullptr) {
        Log::Error("Skeleton " + data_->name + ": there is no animation \"" + std::string(name) +
                   "\"");
        return nullptr;
    }
    auto& slot = tracks_[static_cast<std::size_t>(track)];
    if (!slot) {
        TrackEntry* e = SetAnimation(track, a, loop);
        if (e != nullptr) e->delay_ = std::max(0.0f, delay);
        return e;
    }
    TrackEntry* last = slot.get();
    while (last->next_) last = last->next_.get();
    auto entry = NewEntry(track, a, loop, last);
    // A queued entry's delay is measured on its predecessor's track time. A loop of 2 seconds at
    // time 5 ends its pass at 2 * (1 + 2) = 6; with delay 0 and a mix of 0.5 the new entry starts
    // at 5.5.
    if (delay <= 0) {
        float d = last->animation_->duration;
        if (d > 0) {
            if (last->loop_) {
                delay += d * (1 + std::floor(last->trackTime_ / d));
            } else {
                delay += std::max(d, last->trackTime_);
            }
        } else {
            delay += last->trackTime_;
        }
        delay -= entry->mixDuration_;
        if (delay < 0) delay = 0;
    }
    entry->delay_ = delay;
    last->next_ = entry;
    return entry.get();
}

TrackEntry* AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    TrackEntry* e = SetAnimation(track, &EmptyAnimation(), false);
    if (e != nullptr) {
        // Replaces the duration looked up for the pair. trackEnd_ equals it, so Update keeps the
        // entry until the fade has run.
        e->mixDuration_ = std::max(0.0f, mixDuration);
        e->trackEnd_ = e->mixDuration_;
    }
    return e;
}

TrackEntry* AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
    if (!CheckTrack(track)) return nullptr;
    auto& slot = tracks_[static_cast<std::size_t>(track)];
    if (!slot) return SetEmptyAnimation(track, mixDuration);
    TrackEntry* last = slot.get();
    while (last->next_) last = last->next_.get();
    auto entry = NewEntry(track, &EmptyAnimation(), false, last);
    entry->mixDuration_ = std::max(0.0f, mixDuration);
    entry->trackEnd_ = entry->mixDuration_;
    if (delay <= 0)
        delay = std::max(0.0f, std::max(last->animation_->duration, last->trackTime_) + delay -
                                   entry->mixDuration_);
    entry->delay_ = delay;
    last->next_ = entry;
    return entry.get();
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= kTrackCount) return;
    auto& slot = tracks_[static_cast<std::size_t>(track)];
    if (!slot) return;
    // The slot is emptied before Drain so that an End handler finds the track free and may set a
    // new animation on it.
    std::shared_ptr<TrackEntry> e = std::move(slot);
    slot.reset();
    e->next_.reset();
    e->mixingFrom_.reset();
    if (!e->endFired_) {
        e->endFired_ = true;
        Queue(Kind::End, e);
    }
    Drain();
}

void AnimationState::ClearTracks() {
    bool wasDraining = draining_;
    draining_ = true;  // one drain for all tracks, in track order
    for (int t = 0; t < kTrackCount; ++t) ClearTrack(t);
    // Inside a callback this restores true, so Drain returns at once and the outer Drain delivers
    // the notices.
    draining_ = wasDraining;
    Drain();
}

// Forward time runs on past the duration. Backwards, a non-looping entry is first pulled to its
// end, so the motion shows at once: duration 1, time 5 and delta -0.25 give 0.75, not 4.75.
void AnimationState::Advance(TrackEntry& e, float delta) {
    if (delta >= 0) {
        e.trackTime_ += delta;
        return;
    }
    if (!e.loop_) e.trackTime_ = std::min(e.trackTime_, e.animation_->duration);
    e.trackTime_ = std::max(0.0f, e.trackTime_ + delta);
}

// Advances the older entries of a cross-fade, oldest first. The finished check comes before time
// is added, so the final ratio reaches Apply at least once.
void AnimationState::UpdateMixingFrom(TrackEntry& to, float delta) {
    TrackEntry* from = to.mixingFrom_.get();
    if (from == nullptr) return;
    if (to.mixTime_ >= to.mixDuration_ && to.applied_) {
        // The finished mix has been applied once (what only the old entry keyed is back at its
        // base), so the old entries can go.
        to.mixingFrom_.reset();
        return;
    }
    UpdateMixingFrom(*from, delta);
    Advance(*from, delta * from->timeScale_);
    // Absolute, so a fade also moves forward while the state plays backwards.
    to.mixTime_ += std::fabs(delta);
}

void AnimationState::Update(float delta) {
    delta *= timeScale_;
    for (int t = 0; t < kTrackCount; ++t) {
        std::shared_ptr<TrackEntry> e = tracks_[static_cast<std::size_t>(t)];
        if (!e) continue;
        float d = delta * e->timeScale_;
        // Only the rest of the step is played: a delay of 0.1 and a step of 0.25 advance the entry
        // by 0.15.
        if (e->delay_ > 0) {
            if (d <= 0) continue;
            e->delay_ -= d;
            if (e->delay_ > 0) continue;
            d = -e->delay_;
            e->delay_ = 0;
        }
        if (std::shared_ptr<TrackEntry> next = e->next_;
            next && d >= 0 && e->trackTime_ + d >= next->delay_) {
            // The overshoot is carried over, so no time is lost at the switch. At time 1.9 with
            // scale 2, a step of 0.2 and a start mark of 2 leave 0.1 of track time, or 0.05
            // seconds, which the new entry then scales by its own rate.
            float over = e->trackTime_ + d - next->delay_;
            Advance(*e, d);
            e->next_.reset();
            // On a current entry delay_ is a countdown, so the start mark it held while queued
            // must be cleared.
            next->delay_ = 0;
            next->trackTime_ = e->timeScale_ != 0 ? over / e->timeScale_ * next->timeScale_ : 0.0f;
            SetCurrent(t, next);
            if (next->mixingFrom_)
                next->mixTime_ = e->timeScale_ != 0 ? over / e->timeScale_ : 0.0f;
            continue;
        }
        // An empty entry stays until UpdateMixingFrom has released its fade, so the last step back
        // to the base has been applied.
        if (e->empty_ && !e->mixingFrom_ && e->trackTime_ >= e->trackEnd_) {
            tracks_[static_cast<std::size_t>(t)].reset();
            if (!e->endFired_) {
                e->endFired_ = true;
                Queue(Kind::End, e);
            }
            continue;
        }
        UpdateMixingFrom(*e, delta);
        Advance(*e, d);
    }
    Drain();
}

void AnimationState::Apply(Skeleton& skeleton) {
    for (int t = 0; t < kTrackCount; ++t) {
        std::shared_ptr<TrackEntry> e = tracks_[static_cast<std::size_t>(t)];
        if (!e || e->delay_ > 0) continue;
        ApplyTrack(t, *e, skeleton);
        if (!e->empty_) QueueEvents(e);
        // Set after QueueEvents, which reads it to let a first apply through even when the time
        // has not moved.
        e->applied_ = true;
    }
    skeleton.MarkDirty();
    Drain();
}

void AnimationState::ApplyTrack(int track, TrackEntry& entry, Skeleton& skeleton) {
    // Oldest entry of the cross-fade first.
    TrackEntry* chain[kMaxMixDepth];
    int n = 0;
    for (TrackEntry* e = &entry; e != nullptr && n < kMaxMixDepth; e = e->mixingFrom_.get())
        chain[n++] = e;
    std::reverse(chain, chain + n);

    float* pose = skeleton.Pose();
    const auto& setup = data_->SetupPose();
    const std::uint32_t trackStamp = ++stamp_;
    touched_.clear();
    // The pose is written only after the whole chain is blended, so for a higher track this value
    // stays the same throughout.
    auto base = [&](int p) { return track == 0 ? setup[static_cast<std::size_t>(p)] : pose[p]; };

    float raw[4];
    for (int k = 0; k < n; ++k) {
        TrackEntry& e = *chain[k];
        // A fresh stamp marks channels as keyed by this entry without clearing the arrays on each
        // apply.
        const std::uint32_t mine = ++stamp_;
        const float m = k == 0 ? 1.0f : e.MixRatio();
        const float alpha = e.alpha_;
        const float time = e.AnimationTime();
        for (const CurveTimeline& tl : e.animation_->curves) {
            tl.Evaluate(time, raw);
            for (int c = 0; c < tl.channels; ++c) {
                const int p = tl.props[c];
                const std::size_t ps = static_cast<std::size_t>(p);
                const bool angle = data_->IsAngleChannel(p);
                const float b = base(p);
                float target = raw[c];
                if (tl.mode == CurveTimeline::Mode::Add) {
                    target += setup[ps];
                } else if (tl.mode == CurveTimeline::Mode::Multiply) {
                    target *= setup[ps];
                }
                const float w = alpha >= 1 ? target : Blend(b, target, alpha, angle);
                float prev;
                // The first entry to key a channel starts from the base, later ones from the
                // result so far. With base 0, an old key of 10, a new key of 20 and ratio 0.25,
                // the result is 10 + 10 * 0.25 = 12.5.
                if (touchedIn_[ps] != trackStamp) {
                    touchedIn_[ps] = trackStamp;
                    touched_.push_back(p);
                    prev = b;
                } else {
                    prev = values_[ps];
                }
                values_[ps] = m >= 1 ? w : Blend(prev, w, m, angle);
                keyedBy_[ps] = mine;
            }
        }
        if (k > 0 && m < 1) {
            // What this entry does not key fades back to the base.
            for (int p : touched_) {
                const std::size_t ps = static_cast<std::size_t>(p);
                if (keyedBy_[ps] != mine)
                    values_[ps] = Blend(values_[ps], base(p), m, data_->IsAngleChannel(p));
            }
        } else if (k > 0) {
            // Set outright, since blending an angle at full ratio can land a whole turn away: from
            // 370 to 0 gives 360.
            for (int p : touched_) {
                const std::size_t ps = static_cast<std::size_t>(p);
                if (keyedBy_[ps] != mine) values_[ps] = base(p);
            }
        }
    }
    for (int p : touched_) pose[p] = values_[static_cast<std::size_t>(p)];

    // Discrete keys: later entries win; a fading-out entry keeps its attachments while the mix
    // is below its threshold.
    for (int k = 0; k < n; ++k) {
        TrackEntry& e = *chain[k];
        bool applies;
        // With a threshold of 0.5 on both entries and full alpha, a ratio of 0.3 shows the old
        // attachments and 0.5 the new.
        if (k == n - 1) {
            applies = e.alpha_ * (n > 1 ? e.MixRatio() : 1.0f) >= e.attachmentThreshold_;
        } else {
            applies = chain[k + 1]->MixRatio() < e.attachmentThreshold_;
        }
        if (!applies) continue;
        const float time = e.AnimationTime();
        for (const AttachmentTimeline& tl : e.animation_->attachments) {
            int key = KeyIndexAt(tl.times, time);
            if (key < 0) continue;
            Slot& slot = skeleton.Slots()[static_cast<std::size_t>(tl.slot)];
            const std::string& name = tl.names[static_cast<std::size_t>(key)];
            const Attachment* current = slot.GetAttachment();
            if (name.empty()) {
                slot.SetAttachment(nullptr);
            } else if (current == nullptr || current->Name() != name) {
                slot.SetAttachment(skeleton.GetAttachment(tl.slot, name));
            }
        }
        for (const IkBendTimeline& tl : e.animation_->ikBends) {
            int key = KeyIndexAt(tl.times, time);
            if (key >= 0)
                skeleton.IkConstraints()[static_cast<std::size_t>(tl.constraint)].SetBendPositive(
                    tl.bendPositive[static_cast<std::size_t>(key)]);
        }
    }
}

// Covers the time between the previous apply and this one. Windows exclude their start and include
// their end, so a key on the border fires once.
void AnimationState::QueueEvents(const std::shared_ptr<TrackEntry>& entry) {
    TrackEntry& e = *entry;
    const float last = e.lastEventTime_, now = e.trackTime_;
    e.lastEventTime_ = now;
    if (now < last || (now == last && e.applied_))
        return;  // backwards or not moved: nothing passes
    const float d = e.animation_->duration;
    const auto& events = e.animation_->events;
    auto fire = [&](float lo, float hi) {
        for (const EventKey& k : events) {
            if (k.time > lo && k.time <= hi) Queue(Kind::Event, entry, &k.event);
        }
    };
    if (!e.loop_ || d <= 0) {
        fire(last, std::min(now, d));
        if (!e.completed_ && now >= d) {
            e.completed_ = true;
            Queue(Kind::Complete, entry);
            if (!e.loop_ && !e.endFired_) {
                e.endFired_ = true;
                Queue(Kind::End, entry);
            }
        }
        return;
    }
    // A negative last time means nothing was played yet. Flooring it would give pass -1 and a
    // complete for a pass that never ran.
    long first = last < 0 ? 0 : static_cast<long>(std::floor(last / d));
    long lastLoop = static_cast<long>(std::floor(now / d));
    if (lastLoop - first > kMaxLoopsPerUpdate) first = lastLoop - kMaxLoopsPerUpdate;
    // Each pass sees the window in its own time. With duration 1, last 0.8 and now 2.3 the windows
    // are 0.8 to 1, -0.2 to 1 and -1.2 to 0.3, with two completes; the negative starts let keys at
    // time 0 fire.
    for (long k = first; k <= lastLoop; ++k) {
        const float offset = static_cast<float>(k) * d;
        const float lo = last - offset, hi = now - offset;
        fire(lo, std::min(hi, d));
        if (hi >= d && lo < d) {
            e.completed_ = true;
            Queue(Kind::Complete, entry);
        }
    }
}

// The notice shares ownership of the entry, which may leave its track before delivery. The event
// is only pointed to, so the animation's keys must outlive the queue.
void AnimationState::Queue(Kind kind, const std::shared_ptr<TrackEntry>& entry,
                           const SkeletonEvent* event) {
    queue_.push_back({kind, entry, event});
}

// Calls the entry's own handlers before the state's. A nested call returns at once, and the
// running loop reaches what it queued because size() is read again on each pass.
void AnimationState::Drain() {
    if (draining_) return;
    draining_ = true;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        Notice n = queue_[i];  // a handler may queue more
        TrackEntry* e = n.entry.get();
        // An entry replaced before delivery still reports Start and then Interrupt; its other
        // notices are dropped.
        if (e->interrupted_ && n.kind != Kind::Interrupt) {
            if (n.kind != Kind::Start) continue;
        }
        // An exception ends only this notice. If it escaped, draining_ would stay true and no
        // callback would run again.
        try {
            switch (n.kind) {
                case Kind::Start:
                    e->Start.Raise(e);
                    Start.Raise(e);
                    break;
                case Kind::Interrupt:
                    e->Interrupt.Raise(e);
                    Interrupt.Raise(e);
                    break;
                case Kind::End:
                    e->End.Raise(e);
                    End.Raise(e);
                    break;
                case Kind::Complete:
                    e->Complete.Raise(e);
                    Complete.Raise(e);
                    break;
                case Kind::Event:
                    e->Event.Raise(e, *n.event);
                    Event.Raise(e, *n.event);
                    break;
            }
        } catch (const std::exception& ex) {
            Log::Error("Skeleton " + data_->name + ": a callback threw: " + ex.what());
        } catch (...) {
            Log::Error("Skeleton " + data_->name + ": a callback threw");
        }
    }
    queue_.clear();
    draining_ = false;
}

}  // namespace engine
