/*
 * Turns samples or file bytes into clips. Decode recognises the format from the bytes, not the
 * name, and either unpacks everything and hands it to Create or, for long Vorbis data, keeps the
 * compressed bytes for each voice to decode on its own.
 */
#include "engine/audio/audio_clip.hpp"

#include "engine/audio/audio_module.hpp"
#include "engine/audio/vorbis_stream.hpp"
#include "engine/audio/wav_reader.hpp"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, PcmData pcm) {
    // Samples are interleaved, so a count that does not divide by the channels, such as 5 samples
    // in stereo, ends in a partial frame and is refused.
    if (!IsSupportedPcmLayout(pcm.channels, pcm.frequency) ||
        pcm.samples.size() % pcm.channels != 0)
        return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->SetName(std::move(name));
    clip->channels_ = pcm.channels;
    clip->frequency_ = pcm.frequency;
    // Must be read before pcm is moved from below.
    clip->frames_ = pcm.Frames();
    clip->pcm_ = std::move(pcm);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::vector<std::uint8_t> bytes,
                                             std::string& error, std::string& warning) {
    if (WavReader::Sniff(bytes)) {
        PcmData pcm;
        if (!WavReader::Read(bytes, pcm, error, warning)) return nullptr;
        return Create(std::move(name), std::move(pcm));
    }
    if (VorbisStream::Sniff(bytes)) {
        auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        auto stream = VorbisStream::Open(shared, error);
        if (!stream) return nullptr;
        // At 44100 Hz the limit is 441000 frames; a clip of exactly that length is still decoded
        // whole.
        const auto limit = static_cast<std::int64_t>(kStreamAboveSeconds * stream->Frequency());
        if (stream->DeclaredFrames() > limit) {
            std::shared_ptr<AudioClip> clip(new AudioClip());
            clip->SetName(std::move(name));
            clip->channels_ = stream->Channels();
            clip->frequency_ = stream->Frequency();
            clip->frames_ = stream->DeclaredFrames();
            clip->encoded_ = std::move(shared);
            return clip;
        }
        stream.reset();
        PcmData pcm;
        if (!VorbisStream::DecodeAll(shared, limit, pcm, error, warning)) return nullptr;
        return Create(std::move(name), std::move(pcm));
    }
    error = "neither a WAV nor an Ogg Vorbis file";
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
    return AudioModule::Get().Clips().Load(name);
}

}  // namespace engine
