#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/skeleton/skeleton_data.hpp"
#include "engine/skeleton/track_entry.hpp"

namespace engine {

class Skeleton;

// Plays animations on tracks 0 to 5 and blends them into a skeleton's pose. Track 0 blends over
// the setup pose, each higher track over the tracks below it, with its entry's alpha. A new
// entry cross-fades from the one it replaces over its mix duration.
//
// Callbacks run on the calling thread from a queue: Start and Interrupt inside SetAnimation (for
// a call made inside a callback, right after that callback returns), Event, Complete and End at
// the end of Apply, in time order, events before a complete of the same update. An interrupted
// entry fires nothing more. Handlers may set and clear tracks.
class AnimationState {
  public:
    static constexpr int kTrackCount = 6;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData& Data() const { return *data_; }

    // Replaces the track's entry. An unknown name or track logs and returns null, leaving the
    // track unchanged.
    TrackEntry* SetAnimation(int track, std::string_view animationName, bool loop);
    TrackEntry* SetAnimation(int track, const SkeletalAnimation* animation, bool loop);
    // Queues an animation after the track's last entry: `delay` seconds after that one starts,
    // or, for delay <= 0, that much before it ends minus the mix. On an empty track it starts
    // after the delay.
    TrackEntry* AddAnimation(int track, std::string_view animationName, bool loop, float delay);
    // Fades the track out to the tracks below (track 0: to the setup pose) over `mixDuration`;
    // then the track is empty. An empty entry has no complete.
    TrackEntry* SetEmptyAnimation(int track, float mixDuration);
    TrackEntry* AddEmptyAnimation(int track, float mixDuration, float delay);
    // Empties the track (End for its entry); the pose stays as it is.
    void ClearTrack(int track);
    void ClearTracks();
    // Null when the track is empty.
    TrackEntry* GetCurrent(int track) const;

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }

    // Advances every track by `delta` seconds (x the state's and each entry's time scale;
    // negative plays backwards, down to the first frame).
    void Update(float delta);
    // Blends the tracks into the skeleton's pose and fires the events passed since the last
    // apply.
    void Apply(Skeleton& skeleton);

    engine::Event<TrackEntry*> Start, Interrupt, End, Complete;
    engine::Event<TrackEntry*, const SkeletonEvent&> Event;

  private:
    enum class Kind : std::uint8_t { Start, Interrupt, End, Complete, Event };
    struct Notice {
        Kind kind;
        std::shared_ptr<TrackEntry> entry;
        const SkeletonEvent* event;
    };

    bool CheckTrack(int track) const;
    std::shared_ptr<TrackEntry> NewEntry(int track, const SkeletalAnimation* animation, bool loop,
                                         const TrackEntry* last);
    void SetCurrent(int track, std::shared_ptr<TrackEntry> entry);
    void UpdateMixingFrom(TrackEntry& to, float delta);
    static void Advance(TrackEntry& e, float delta);
    void ApplyTrack(int track, TrackEntry& entry, Skeleton& skeleton);
    void QueueEvents(const std::shared_ptr<TrackEntry>& entry);
    void Queue(Kind kind, const std::shared_ptr<TrackEntry>& entry,
               const SkeletonEvent* event = nullptr);
    void Drain();

    std::shared_ptr<const SkeletonData> data_;
    std::array<std::shared_ptr<TrackEntry>, kTrackCount> tracks_;
    float timeScale_ = 1;
    std::vector<Notice> queue_;
    bool draining_ = false;
    // Blend scratch, one slot per pose channel.
    std::vector<float> values_;
    std::vector<std::uint32_t> keyedBy_;
    std::vector<std::uint32_t> touchedIn_;
    std::vector<int> touched_;
    std::uint32_t stamp_ = 0;
};

}  // namespace engine
