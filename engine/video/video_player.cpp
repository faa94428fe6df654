/*
 * Plays a clip against game time. Play() opens the decoder and shows the first frame, Advance()
 * moves time_ on, and Show() takes the frames that have come due, keeping one decoded frame
 * waiting in the decoder while there are more. Each playback ends in Finish(), which drops the
 * decoder and raises the end event only when the clip ran out or failed, not when it was stopped,
 * disabled or given another clip.
 */
#include "engine/video/video_player.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/video/video_decoder.hpp"
#include "engine/video/video_module.hpp"

namespace engine {

ENGINE_REGISTER(VideoPlayer, "Engine.VideoPlayer", kComponentClassName);

void VideoPlayer::Reflect(ClassBuilder<VideoPlayer>& c) {
    c.Field("clip", &VideoPlayer::clip_);
}

namespace {

// Frame times are sums of float frame deltas.
constexpr double kTimeEpsilon = 1e-6;
// Every further decoding thread keeps frames of its own.
constexpr int kDecoderThreads = 1;

// The file of a clip name, or empty with `error`.
std::string ClipPath(const std::string& clip, std::string& error) {
    if (clip.empty()) {
        error = "no clip set";
        return {};
    }
    if (!IsSafeResourcePath(clip)) {
        error = "the name is not a path inside the assets";
        return {};
    }
    namespace fs = std::filesystem;
    fs::path path = fs::path(Engine::Current().Resources().AssetsDirectory()) / "videos" / clip;
    // "intro" becomes "intro.mp4" and "intro.webm" stays; "part.1" already counts as having an
    // extension.
    if (!path.has_extension()) path += ".mp4";
    std::error_code ec;
    // The error_code overload reports a file system error as not found instead of throwing.
    if (!fs::is_regular_file(path, ec)) {
        error = "not found";
        return {};
    }
    return path.string();
}

}  // namespace

VideoPlayer::VideoPlayer() = default;
// The engine's shutdown frees components without OnDisable, so the module is told here too.
VideoPlayer::~VideoPlayer() {
    if (VideoModule* m = VideoModule::Find()) {
        m->Unregister(this);
        // Its frames (and the textures only it held) go with it.
        if (decoder_ || renderTarget_ || target_) m->MemoryFreed();
    }
}

void VideoPlayer::SetClip(std::string clip) {
    if (clip == clip_) return;
    // Ends the old clip without the end event; the new one waits for Play().
    if (playing_) Finish(false);
    clip_ = std::move(clip);
}

void VideoPlayer::OnEnable() {
    VideoModule::Get().Register(this);
}

void VideoPlayer::OnDisable() {
    if (playing_) Finish(false);
    // Find() rather than Get(), so that disabling a player never installs the module.
    if (VideoModule* m = VideoModule::Find()) m->Unregister(this);
}

void VideoPlayer::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled video player");
        return;
    }
    // A second call does not restart the clip.
    if (playing_) return;
    playing_ = true;
    failed_ = false;
    hasPending_ = false;
    time_ = 0;
    endTime_ = 0;
    // The first frame taken brings this to 0.
    frame_ = -1;
    frameRate_ = 0;
    length_ = 0;
    std::string error;
    const std::string path = ClipPath(clip_, error);
    if (!path.empty()) {
        decoder_ = std::make_unique<VideoDecoder>();
        if (decoder_->Open(path, error, kDecoderThreads)) {
            frameRate_ = decoder_->FrameRate();
            length_ = decoder_->Duration();
            hasPending_ = decoder_->DecodeNext();
            if (!hasPending_) error = decoder_->Damaged() ? decoder_->Problem() : "no frames";
        }
    }
    if (!hasPending_) {
        Log::Error("Video clip \"" + clip_ + "\" could not be played: " + error);
        decoder_.reset();
        // playing_ stays true on purpose of the flow: the next Advance() sees failed_ and finishes
        // with the end event, so listeners hear of the end after Play() has returned.
        failed_ = true;
        return;
    }
    // The first frame shows at once.
    Show();
}

void VideoPlayer::Stop() {
    if (playing_) Finish(false);
}

void VideoPlayer::Show() {
    bool shown = false;
    // At 25 fps, with frame 0 shown, an Advance() of 0.1 takes the frames at 0.04 and 0.08,
    // converts only the second and leaves the one at 0.12 pending.
    while (hasPending_ && decoder_->PendingTime() <= time_ + kTimeEpsilon) {
        decoder_->TakePending();
        ++frame_;
        // Must come before DecodeNext(), which overwrites the time and duration of the frame just
        // taken.
        endTime_ = std::max(endTime_, decoder_->PendingTime() + decoder_->PendingDuration());
        shown = true;
        hasPending_ = decoder_->DecodeNext();
        if (!hasPending_ && decoder_->Damaged()) {
            Log::Warning("Video clip \"" + clip_ + "\" is damaged (" + decoder_->Problem() +
                         "); it ends after frame " + std::to_string(frame_));
        }
    }
    // Frames a slow frame skipped over are never converted.
    if (!shown) return;
    if (target_) {
        decoder_->ConvertCurrent(*target_);
        if (renderTarget_) {
            renderTarget_->WriteFrame(target_->Pixels().data(), target_->Width(), target_->Height(),
                                      target_->Stride());
        }
    } else if (renderTarget_) {
        // Without a target_ the frame is scaled straight into the texture's own pixels, saving the
        // intermediate picture.
        RenderTexture& t = *renderTarget_;
        if (decoder_->ConvertCurrent(t.MutablePixels().data(), t.Width(), t.Height(),
                                     t.Width() * 4)) {
            t.FrameWritten();
        }
    }
}

void VideoPlayer::SetTargetRenderTexture(std::shared_ptr<RenderTexture> target) {
    renderTarget_ = std::move(target);
}

void VideoPlayer::Advance(double dt) {
    if (!playing_) return;
    if (failed_) {
        Finish(true);
        return;
    }
    time_ += std::max(dt, 0.0);
    Show();
    // The last frame stays up for its whole duration: one at 2.0 s lasting 0.04 s ends the clip at
    // 2.04 s.
    if (!hasPending_ && time_ + kTimeEpsilon >= endTime_) Finish(true);
}

void VideoPlayer::Finish(bool raise) {
    playing_ = false;
    failed_ = false;
    hasPending_ = false;
    if (decoder_) {
        decoder_.reset();
        if (VideoModule* m = VideoModule::Find()) m->MemoryFreed();
    }
    // Raised last, with the state already cleared: a handler can call Play() again, which would
    // return early if playing_ were still set, and no member is touched after a handler that
    // destroys the player.
    if (raise) endReached_.Raise(this);
}

}  // namespace engine
