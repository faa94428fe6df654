#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/pcm_data.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace engine {

// A sound asset. Loaded once by name and shared by every source that plays it.
// Short clips are held decoded; long Ogg Vorbis clips (music) keep their compressed bytes and
// are decoded while they play.
class AudioClip : public Object, public std::enable_shared_from_this<AudioClip> {
  public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    // Ogg Vorbis clips longer than this are streamed.
    static constexpr double kStreamAboveSeconds = 10.0;

    // A clip from decoded samples (tests, generated sounds). Null when the layout is unsupported.
    static std::shared_ptr<AudioClip> Create(std::string name, PcmData pcm);
    // A clip from the bytes of a WAV or Ogg Vorbis file; null with `error` when unreadable,
    // `warning` set when part of it was damaged and dropped.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::vector<std::uint8_t> bytes,
                                             std::string& error, std::string& warning);
    // By name through the current engine's clip library (see AudioClipLibrary).
    static std::shared_ptr<AudioClip> Load(std::string_view name);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Length in seconds at pitch 1.
    double Length() const {
        return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0;
    }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    std::int64_t Frames() const { return frames_; }
    bool IsStreamed() const { return encoded_ != nullptr; }
    // Decoded samples (empty for streamed clips).
    const PcmData& Pcm() const { return pcm_; }
    // The compressed stream of a streamed clip.
    const Bytes& Encoded() const { return encoded_; }

  private:
    AudioClip() = default;
    PcmData pcm_;
    Bytes encoded_;
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t frames_ = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// A clip field is written in scene files as the clip's name; reading it loads the clip.
template <>
struct FieldTraits<AudioClipPtr> {
    static constexpr bool supported = true;
    static constexpr FieldKind kind = FieldKind::Reference;
    static constexpr FieldKind elementKind = FieldKind::None;
    static constexpr bool serializable = false;
    static constexpr bool enumerable = false;
    static constexpr bool elementSerializable = true;
    static Value Get(const AudioClipPtr& c) { return Value(Handle<Object>(c.get())); }
    static bool Set(AudioClipPtr& f, const Value& v) {
        if (v.IsNone()) {
            f = nullptr;
            return true;
        }
        auto* h = v.Get<Handle<Object>>();
        if (h == nullptr) return false;
        if (h->Get() == nullptr) {
            f = nullptr;
            return true;
        }
        auto* clip = dynamic_cast<AudioClip*>(h->Get());
        if (clip == nullptr) return false;
        f = clip->shared_from_this();
        return true;
    }
    // A missing clip is logged by the library and leaves the field empty.
    static bool FromJson(AudioClipPtr& f, const nlohmann::json& j, JsonReadContext&) {
        if (j.is_null()) {
            f = nullptr;
            return true;
        }
        if (!j.is_string()) return false;
        f = AudioClip::Load(j.get<std::string>());
        return true;
    }
    static nlohmann::json ToJson(const AudioClipPtr& f, JsonWriteContext&) {
        return f ? nlohmann::json(f->Name()) : nlohmann::json();
    }
};

}  // namespace engine
