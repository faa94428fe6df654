#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/registry.hpp"
#include "engine/video/video_frame.hpp"

namespace engine {
class RenderTexture;
}

namespace engine {

class VideoDecoder;

// Plays a video clip into a VideoFrame (the target texture), at the clip's own frame rate on
// game time (a time scale of 0 holds it). Video is silent.
//
// - The clip is a file under the assets' videos/ folder: "studio" is videos/studio.mp4, a name
//   with an extension is taken as it is.
// - Play shows the first frame at once; the playing flag is set from Play until the end or Stop.
//   Play while playing changes nothing; Play after the end or a stop starts from the beginning.
// - EndReached is raised once when the clip has played to its end (the last frame's display
//   time is over), from the engine's animation step, never from inside Play. Stop raises none.
// - A missing, unreadable or damaged clip logs one line; one that cannot be opened (or has no
//   frame) raises EndReached at the next update, one that breaks off ends after its last good
//   frame. Either way whoever waits for the end is never left hanging.
// - Switching the object off (or disabling the player) stops it.
// - The decoder and its frames live only while a clip plays: the end, a stop or the object's
//   end frees them. It decodes on one thread, so it holds no more frames than the clip's own
//   references need (a 1920 x 1080 frame takes a few milliseconds on one core).
class VideoPlayer : public Component {
    ENGINE_CLASS(VideoPlayer)
  public:
    VideoPlayer();
    ~VideoPlayer() override;

    const std::string& Clip() const { return clip_; }
    // Stops a clip that plays.
    void SetClip(std::string clip);
    const std::shared_ptr<VideoFrame>& TargetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<VideoFrame> target) { target_ = std::move(target); }
    // A render texture (1920 x 1080 as a rule) that shows every new frame, for raw images and
    // materials. Frames are converted straight into it (through the target texture instead,
    // when one is set as well). Null lets go of it.
    const std::shared_ptr<RenderTexture>& TargetRenderTexture() const { return renderTarget_; }
    void SetTargetRenderTexture(std::shared_ptr<RenderTexture> target);

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    Event<VideoPlayer*>& EndReached() { return endReached_; }

    // Seconds into the clip.
    double Time() const { return time_; }
    // Index of the frame on show (-1 before the first).
    std::int64_t Frame() const { return frame_; }
    // Of the clip that plays (or played last): frames per second and declared length.
    double FrameRate() const { return frameRate_; }
    double Length() const { return length_; }

    void OnEnable() override;
    void OnDisable() override;

    // Moves the clip on by `dt` seconds of game time (the video module calls it each frame).
    void Advance(double dt);

  private:
    void Finish(bool raise);
    void Show();

    std::string clip_;
    std::shared_ptr<VideoFrame> target_;
    std::shared_ptr<RenderTexture> renderTarget_;
    std::unique_ptr<VideoDecoder> decoder_;
    Event<VideoPlayer*> endReached_;
    bool playing_ = false;
    bool failed_ = false;
    bool hasPending_ = false;
    double time_ = 0;
    double endTime_ = 0;
    double frameRate_ = 0;
    double length_ = 0;
    std::int64_t frame_ = -1;
};

}  // namespace engine
