/*
 * Decodes Ogg Vorbis held in memory by giving libvorbisfile callbacks that treat a byte vector as
 * a file. Open checks the signature, the headers and the layout before it hands out a stream; Read
 * then pulls 16-bit frames from the library's current position, so successive calls continue where
 * the last one stopped. A damage flag set by Read makes later reads return 0 until Rewind
 * succeeds. DecodeAll runs Open and Read over a whole stream, and falls back to a front-to-back
 * pass when no length is known.
 */
#include "engine/audio/vorbis_stream.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine {

// Lives on the heap at a fixed address, because the library keeps the pointer given to
// ov_open_callbacks and passes it to each callback as `source`. Its share of the bytes keeps them
// alive for as long as the decoder can ask for them.
struct VorbisStream::Impl {
    Bytes bytes;
    std::size_t pos = 0;
    OggVorbis_File file{};
    bool open = false;

    ~Impl() {
        // The library cleans up after a failed open itself, so only a successful one is cleared
        // here.
        if (open) ov_clear(&file);
    }

    static std::size_t ReadBytes(void* ptr, std::size_t size, std::size_t count, void* source) {
        auto* self = static_cast<Impl*>(source);
        if (size == 0) return 0;
        const std::size_t total = self->bytes->size();
        const std::size_t left = self->pos < total ? total - self->pos : 0;
        // Counts whole items, as fread does: with 10 bytes left and a size of 4, at most 2 items
        // are copied and the position moves by 8. At the end this gives 0, which the library takes
        // as the end of the file.
        const std::size_t n = std::min(count, left / size);
        std::memcpy(ptr, self->bytes->data() + self->pos, n * size);
        self->pos += n * size;
        return n;
    }
    static int Seek(void* source, ogg_int64_t offset, int whence) {
        auto* self = static_cast<Impl*>(source);
        const auto total = static_cast<ogg_int64_t>(self->bytes->size());
        ogg_int64_t target = 0;
        switch (whence) {
            case SEEK_SET:
                target = offset;
                break;
            case SEEK_CUR:
                target = static_cast<ogg_int64_t>(self->pos) + offset;
                break;
            case SEEK_END:
                target = total + offset;
                break;
            default:
                return -1;
        }
        // A target equal to `total` is allowed, since the library seeks to the end and calls Tell
        // to learn the file's length. A refused seek leaves `pos` alone: with 100 bytes and `pos`
        // at 40, SEEK_CUR with -50 gives -10 and fails.
        if (target < 0 || target > total) return -1;
        self->pos = static_cast<std::size_t>(target);
        return 0;
    }
    static long Tell(void* source) { return static_cast<long>(static_cast<Impl*>(source)->pos); }
};

bool VorbisStream::Sniff(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

std::unique_ptr<VorbisStream> VorbisStream::Open(Bytes bytes, std::string& error) {
    return Open(std::move(bytes), error, true);
}

std::unique_ptr<VorbisStream> VorbisStream::Open(Bytes bytes, std::string& error, bool seekable) {
    if (!bytes || !Sniff(*bytes)) {
        error = "not an Ogg file";
        return nullptr;
    }
    std::unique_ptr<VorbisStream> s(new VorbisStream());
    s->impl_ = std::make_unique<Impl>();
    Impl& impl = *s->impl_;
    impl.bytes = std::move(bytes);
    // A null seek callback makes the library treat the source as forward-only. The close callback
    // is null because there is nothing to close.
    ov_callbacks callbacks{&Impl::ReadBytes, seekable ? &Impl::Seek : nullptr, nullptr,
                           &Impl::Tell};
    const int rc = ov_open_callbacks(&impl, &impl.file, nullptr, 0, callbacks);
    if (rc != 0) {
        error = rc == OV_ENOTVORBIS ? "not a Vorbis stream"
                                    : "damaged Ogg Vorbis stream (" + std::to_string(rc) + ")";
        return nullptr;
    }
    // From here on an early return destroys `s`, and with it Impl, which clears the decoder.
    impl.open = true;
    vorbis_info* info = ov_info(&impl.file, -1);
    if (info == nullptr || !IsSupportedPcmLayout(info->channels, info->rate)) {
        error = info == nullptr ? "damaged Vorbis header"
                                : "unsupported layout (" + std::to_string(info->channels) +
                                      " channels at " + std::to_string(info->rate) + " Hz)";
        return nullptr;
    }
    s->channels_ = info->channels;
    s->frequency_ = static_cast<int>(info->rate);
    if (seekable) {
        const ogg_int64_t total = ov_pcm_total(&impl.file, -1);
        if (total < 0) {
            error = "damaged Ogg Vorbis stream (no length)";
            return nullptr;
        }
        s->declaredFrames_ = total;
    }
    return s;
}

VorbisStream::~VorbisStream() = default;

std::int64_t VorbisStream::Read(std::int16_t* out, std::int64_t frames) {
    if (damaged_ || frames <= 0) return 0;
    const std::int64_t frameBytes = 2 * channels_;
    std::int64_t done = 0;
    while (done < frames) {
        int link = 0;
        // ov_read takes its length as an int, so one request is capped at 65536 bytes, or 16384
        // stereo frames. It may return less than asked; the loop then asks for the rest.
        const std::int64_t wantBytes =
            std::min<std::int64_t>((frames - done) * frameBytes, 1 << 16);
        char* dst = reinterpret_cast<char*>(out + done * channels_);
        const long got = ov_read(&impl_->file, dst, static_cast<int>(wantBytes), 0, 2, 1, &link);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the data: go on with what follows
        if (got < 0) {
            damaged_ = true;
            break;
        }
        // A chained stream that changes its layout cannot continue in the same buffer.
        vorbis_info* info = ov_info(&impl_->file, link);
        // The samples just decoded are already in `out`, but `done` has not moved past them, so
        // the caller counts only the frames before the change.
        if (info == nullptr || info->channels != channels_ || info->rate != frequency_) {
            damaged_ = true;
            break;
        }
        done += got / frameBytes;
    }
    return done;
}

bool VorbisStream::Rewind() {
    // A failed seek leaves the damage flag as it was, so a damaged stream goes on refusing reads.
    if (ov_pcm_seek(&impl_->file, 0) != 0) return false;
    damaged_ = false;
    return true;
}

bool VorbisStream::DecodeAll(Bytes bytes, std::int64_t maxFrames, PcmData& out, std::string& error,
                             std::string& warning) {
    out = PcmData{};
    auto s = Open(bytes, error, true);
    if (!s) return false;
    if (s->DeclaredFrames() > maxFrames) {
        error = "stream too long to decode at once";
        return false;
    }
    // A cut-off file has no proper last page, so its length is unknown: read it front to back.
    const std::int64_t declared = s->DeclaredFrames();
    if (declared <= 0) {
        s = Open(bytes, error, false);
        if (!s) return false;
    }
    out.channels = s->Channels();
    out.frequency = s->Frequency();
    // Decoded in steps up to `maxFrames`: a damaged last page may declare any length.
    const std::int64_t step = 1 << 15;
    std::int64_t got = 0;
    for (;;) {
        // With maxFrames at 100000 the requests are 32768 three times, then 1696, then 0, which
        // ends the loop. The buffer grows with what decodes, not with the declared length.
        const std::int64_t want = std::min(step, maxFrames - got);
        if (want <= 0) break;
        out.samples.resize(static_cast<std::size_t>((got + want) * s->Channels()));
        const std::int64_t n = s->Read(out.samples.data() + got * s->Channels(), want);
        got += n;
        // Read falls short only at the end of the stream or on damage, so a short count is final.
        if (n < want) break;
    }
    out.samples.resize(static_cast<std::size_t>(got * s->Channels()));
    if (s->Damaged()) {
        warning = "damaged Ogg Vorbis data after " + std::to_string(got) + " frames";
    } else if (got != declared) {
        // A cut-off file is reported here too: `declared` is then 0 or less, which differs from
        // any frames that did decode.
        warning = "Ogg Vorbis stream holds " + std::to_string(got) + " frames, not the " +
                  std::to_string(declared) + " it declares";
    }
    return true;
}

}  // namespace engine
