/*
 * Turns a clip file into timed frames through FFmpeg. Open() builds the demuxer, codec and frame
 * slots. DecodeNext() then reads packets until the codec yields a frame in the pending slot,
 * TakePending() moves it to the current slot, and ConvertCurrent() scales that one to RGBA.
 * Keeping two slots lets a caller look at the next frame's time while the current picture stays
 * available. Running out of data, or a failure while decoding, sets ended, after which only a new
 * Open() gives frames again.
 */
#include "engine/video/video_decoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {

// Undecodable packets in a row after which the stream counts as damaged.
constexpr int kMaxBadPackets = 50;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* pending = nullptr;
    AVFrame* current = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    std::int64_t startPts = 0;
    double frameRate = 30;
    double duration = 0;
    // Negative until the first frame has been timed.
    double lastTime = -1;
    // Set once the null packet has been sent; the codec takes no more input after that.
    bool flushing = false;
    bool ended = false;
    int badPackets = 0;

    // The free functions accept null, so an Impl left half built by a failed Open() is released
    // here as well.
    ~Impl() {
        sws_freeContext(sws);
        av_frame_free(&pending);
        av_frame_free(&current);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

namespace {
// Atomic because decoders may be opened and closed on different threads.
std::atomic<int> openCount{0};
}  // namespace

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() {
    Close();
}

int VideoDecoder::OpenCount() {
    return openCount.load();
}
bool VideoDecoder::IsOpen() const {
    return impl_ != nullptr;
}
void VideoDecoder::Close() {
    // Only a successful Open() sets impl_ and raises the count, so returning here keeps the two in
    // step.
    if (!impl_) return;
    impl_.reset();
    --openCount;
}
int VideoDecoder::Width() const {
    return impl_ ? impl_->codec->width : 0;
}
int VideoDecoder::Height() const {
    return impl_ ? impl_->codec->height : 0;
}
double VideoDecoder::FrameRate() const {
    return impl_ ? impl_->frameRate : 0;
}
double VideoDecoder::Duration() const {
    return impl_ ? impl_->duration : 0;
}

bool VideoDecoder::Open(const std::string& path, std::string& error, int threads) {
    Close();
    damaged_ = false;
    problem_.clear();
    framesDecoded_ = 0;
    // Kept local until everything has succeeded: each early return below frees what was built so
    // far and leaves the decoder closed.
    auto impl = std::make_unique<Impl>();
    av_log_set_level(AV_LOG_QUIET);
    // Local files in ordinary containers only: no network, no playlists that name other files.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "mov,matroska,avi,ogg", 0);
    // The explicit prefix keeps a path that contains a colon from being read as a protocol name.
    const std::string url = "file:" + path;
    int rc = avformat_open_input(&impl->format, url.c_str(), nullptr, &options);
    // Needed on success and failure alike, since the call leaves options it did not use in the
    // dictionary.
    av_dict_free(&options);
    if (rc < 0) {
        error = "cannot open (" + AvError(rc) + ")";
        return false;
    }
    rc = avformat_find_stream_info(impl->format, nullptr);
    if (rc < 0) {
        error = "cannot read the stream information (" + AvError(rc) + ")";
        return false;
    }
    const AVCodec* codec = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (impl->stream < 0 || codec == nullptr) {
        error = "no video stream that can be decoded";
        return false;
    }
    AVStream* st = impl->format->streams[impl->stream];
    impl->codec = avcodec_alloc_context3(codec);
    if (impl->codec == nullptr || avcodec_parameters_to_context(impl->codec, st->codecpar) < 0) {
        error = "cannot set up the decoder";
        return false;
    }
    // Negative counts become 0, the codec's own choice.
    impl->codec->thread_count = std::max(threads, 0);
    rc = avcodec_open2(impl->codec, codec, nullptr);
    if (rc < 0) {
        error = "cannot open the decoder (" + AvError(rc) + ")";
        return false;
    }
    if (impl->codec->width <= 0 || impl->codec->height <= 0 ||
        impl->codec->width > VideoFrame::kMaxSide || impl->codec->height > VideoFrame::kMaxSide) {
        error = "unusable picture size";
        return false;
    }
    impl->timeBase = st->time_base;
    // Subtracted from each timestamp so that times count from the clip's start: with a time base
    // of 1/90000 and a start of 1800, a timestamp of 5400 is 0.04 s.
    impl->startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    const AVRational rate = av_guess_frame_rate(impl->format, st, nullptr);
    if (rate.num > 0 && rate.den > 0) impl->frameRate = av_q2d(rate);
    // The stream's duration is in its own time base, the container's in AV_TIME_BASE units. With
    // neither, the duration stays 0.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
        impl->duration = static_cast<double>(st->duration) * av_q2d(st->time_base);
    } else if (impl->format->duration > 0) {
        impl->duration = static_cast<double>(impl->format->duration) / AV_TIME_BASE;
    }
    impl->packet = av_packet_alloc();
    impl->pending = av_frame_alloc();
    impl->current = av_frame_alloc();
    if (impl->packet == nullptr || impl->pending == nullptr || impl->current == nullptr) {
        error = "out of memory";
        return false;
    }
    impl_ = std::move(impl);
    ++openCount;
    return true;
}

bool VideoDecoder::DecodeNext() {
    if (!impl_ || impl_->ended) return false;
    Impl& d = *impl_;
    // Frames are drained before input is fed, so a packet is read only when the codec asks for
    // more with EAGAIN. One packet may yield no frame or several, hence the loop.
    for (;;) {
        int rc = avcodec_receive_frame(d.codec, d.pending);
        if (rc == 0) {
            const std::int64_t pts = d.pending->best_effort_timestamp;
            const double step = 1.0 / d.frameRate;
            // A frame without a timestamp follows the last one by one step. For a first frame at
            // 30 fps that gives -1 + 0.033 = -0.967, which the clamp below lifts to 0.
            double t = pts != AV_NOPTS_VALUE
                           ? static_cast<double>(pts - d.startPts) * av_q2d(d.timeBase)
                           : d.lastTime + step;
            // Times only move forward, whatever a damaged file says.
            if (!std::isfinite(t) || t <= d.lastTime) t = d.lastTime < 0 ? 0 : d.lastTime + step;
            t = std::max(t, 0.0);
            double duration =
                d.pending->pkt_duration > 0
                    ? static_cast<double>(d.pending->pkt_duration) * av_q2d(d.timeBase)
                    : step;
            // Missing or implausible durations fall back to one nominal step; at 25 fps anything
            // above 0.4 s is replaced.
            if (!std::isfinite(duration) || duration <= 0 || duration > 10 * step) duration = step;
            d.lastTime = t;
            pendingTime_ = t;
            pendingDuration_ = duration;
            ++framesDecoded_;
            return true;
        }
        if (rc == AVERROR_EOF) {
            d.ended = true;
            return false;
        }
        // EAGAIN while flushing has to count as a failure: reading would only hit the end of the
        // file again and the loop would never finish.
        if (rc != AVERROR(EAGAIN) || d.flushing) {
            damaged_ = true;
            problem_ = "decoding failed (" + AvError(rc) + ")";
            d.ended = true;
            return false;
        }
        rc = av_read_frame(d.format, d.packet);
        if (rc < 0) {
            if (rc != AVERROR_EOF) {
                damaged_ = true;
                problem_ = "reading failed (" + AvError(rc) + ")";
            } else if (d.badPackets > 0) {
                // A file cut short ends in a packet that cannot be decoded.
                damaged_ = true;
                problem_ = "the stream breaks off";
            }
            d.flushing = true;
            // The null packet starts draining: frames the codec still holds back come out through
            // the receive call above, and then AVERROR_EOF ends the stream.
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (d.packet->stream_index == d.stream) {
            rc = avcodec_send_packet(d.codec, d.packet);
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                // An accepted packet resets the count, so scattered errors are skipped over. At
                // the limit the codec is drained as at the end of the file, so frames it already
                // holds are still delivered.
                if (++d.badPackets >= kMaxBadPackets) {
                    damaged_ = true;
                    problem_ = "too many undecodable packets";
                    d.flushing = true;
                    avcodec_send_packet(d.codec, nullptr);
                }
            } else {
                d.badPackets = 0;
            }
        }
        // Reached for each packet read, including those of other streams and rejected ones;
        // without it their buffers would leak.
        av_packet_unref(d.packet);
    }
}

// Moves the reference without copying pixels. The old current frame must be released first,
// because the move overwrites its destination. pendingTime_ and pendingDuration_ keep describing
// the taken frame until the next DecodeNext().
void VideoDecoder::TakePending() {
    if (!impl_) return;
    av_frame_unref(impl_->current);
    av_frame_move_ref(impl_->current, impl_->pending);
}

void VideoDecoder::ConvertCurrent(VideoFrame& target) {
    if (ConvertCurrent(target.Data(), target.Width(), target.Height(), target.Stride()))
        target.MarkWritten();
}

bool VideoDecoder::ConvertCurrent(std::uint8_t* rgba, int width, int height, int stride) {
    if (!impl_ || rgba == nullptr || width <= 0 || height <= 0) return false;
    Impl& d = *impl_;
    AVFrame* f = d.current;
    // The current slot is empty until the first TakePending().
    if (f->width <= 0 || f->height <= 0 || f->data[0] == nullptr) return false;
    // Reuses the scaler while sizes and format stay the same. If either changes, even in
    // mid-stream, the call frees the old context and returns another, so the result must replace
    // d.sws.
    d.sws = sws_getCachedContext(d.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                 width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                 nullptr);
    if (d.sws == nullptr) return false;
    // RGBA is a packed format, so only the first plane is used.
    std::uint8_t* dst[4] = {rgba, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(d.sws, f->data, f->linesize, 0, f->height, dst, dstStride);
    return true;
}

}  // namespace engine
