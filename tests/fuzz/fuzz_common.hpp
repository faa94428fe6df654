// Shared by the fuzz targets (linked into each): quiet logging, a scratch directory, and classes
// whose fields cover every kind a scene or data asset can set.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/data_asset.hpp"
#include "engine/core/designer_event.hpp"
#include "engine/core/registry.hpp"

namespace fuzz {

enum class Mood : std::uint8_t { Calm, Angry, Sleepy };

// Every field kind a designer can write.
class Everything : public engine::ScriptComponent {
    ENGINE_CLASS(Everything)
  public:
    int Count = 0;
    std::uint8_t Small = 0;
    std::int64_t Big = 0;
    unsigned Unsigned = 0;
    float Speed = 0;
    double Precise = 0;
    bool Flag = false;
    Mood Feeling = Mood::Calm;
    std::string Text;
    engine::Vector2 Offset;
    engine::Vector3 Place;
    engine::Color Tint;
    engine::LayerMask Mask;
    engine::List<int> Numbers;
    engine::List<std::string> Words;
    engine::Handle<engine::GameObject> Target;
    engine::DesignerEvent<> Fired;
};

class Rules : public engine::DataAsset {
    ENGINE_CLASS(Rules)
  public:
    int Threshold = 0;
    float Rate = 0;
    std::int16_t Tiny = 0;
    Mood Feeling = Mood::Calm;
    std::string Key;
    engine::List<float> Steps;
};

// A directory of this process for files the readers take from disk.
const std::filesystem::path& ScratchDirectory();
// Replaces a file's contents.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
