#include "game/world/levels/input_track.hpp"

#include <nlohmann/json.hpp>

#include "engine/input/scripted_input.hpp"

namespace game {

using nlohmann::json;

bool InputTrack::IsAxis(std::string_view input) {
    return input == "Horizontal" || input == "Vertical";
}

std::optional<InputTrack> InputTrack::Parse(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<InputTrack> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    InputTrack track;
    if (!doc.contains("scene") || !doc["scene"].is_string()) return fail("no \"scene\" name");
    track.Scene = doc["scene"].get<std::string>();
    if (!doc.contains("frames") || !doc["frames"].is_number_integer() ||
        doc["frames"].get<std::int64_t>() < 0 || doc["frames"].get<std::int64_t>() > 10'000'000) {
        return fail("\"frames\" is not a whole number of frames");
    }
    track.Frames = doc["frames"].get<int>();
    if (doc.contains("frameDelta")) {
        if (!doc["frameDelta"].is_number() || doc["frameDelta"].get<double>() <= 0 ||
            doc["frameDelta"].get<double>() > 1) {
            return fail("\"frameDelta\" is not a frame time in seconds");
        }
        track.FrameDelta = doc["frameDelta"].get<float>();
    }
    if (doc.contains("seed")) {
        if (!doc["seed"].is_number_unsigned() || doc["seed"].get<std::uint64_t>() > UINT32_MAX) {
            return fail("\"seed\" is not a 32-bit seed");
        }
        track.Seed = doc["seed"].get<std::uint32_t>();
    }
    if (doc.contains("launchedFor")) {
        const json& at = doc["launchedFor"];
        if (!at.is_number() || at.get<double>() < 0 || at.get<double>() > 1e6)
            return fail("\"launchedFor\" is not a time in seconds");
        track.LaunchedFor = at.get<float>();
    }
    if (!doc.contains("changes") || !doc["changes"].is_array()) return fail("no \"changes\" list");
    int last = 0;
    for (std::size_t i = 0; i < doc["changes"].size(); ++i) {
        const json& c = doc["changes"][i];
        const std::string where = "change " + std::to_string(i) + ": ";
        if (!c.is_array() || c.size() != 3 || !c[0].is_number_integer() || !c[1].is_string() ||
            !c[2].is_number()) {
            return fail(where + "not [frame, input, value]");
        }
        const std::int64_t frame = c[0].get<std::int64_t>();
        if (frame < last || frame > track.Frames) return fail(where + "frame out of order");
        last = static_cast<int>(frame);
        track.Changes.push_back({last, c[1].get<std::string>(), c[2].get<float>()});
    }
    return track;
}

std::string InputTrack::ToJson() const {
    // One change per line keeps the stored tracks readable and their diffs small.
    std::string out =
        "{\"scene\": " + json(Scene).dump() + ", \"frameDelta\": " + json(FrameDelta).dump() +
        ", \"seed\": " + std::to_string(Seed) + ", \"frames\": " + std::to_string(Frames);
    if (LaunchedFor > 0) out += ", \"launchedFor\": " + json(LaunchedFor).dump();
    out += ",\n \"changes\": [";
    for (std::size_t i = 0; i < Changes.size(); ++i) {
        const Change& c = Changes[i];
        out += (i == 0 ? "\n  " : ",\n  ") + json::array({c.frame, c.input, c.value}).dump();
    }
    out += "\n ]}\n";
    return out;
}

float InputTrack::Holding(const std::string& input) const {
    for (auto it = Changes.rbegin(); it != Changes.rend(); ++it) {
        if (it->input == input) return it->value;
    }
    return 0;
}

void InputTrack::Record(int frame, const std::string& input, float value) {
    if (Holding(input) == value) return;
    Changes.push_back({frame, input, value});
}

void InputTrack::Player::Apply(int frame, engine::ScriptedInput& input) {
    while (next_ < track_.Changes.size() && track_.Changes[next_].frame <= frame) {
        const Change& c = track_.Changes[next_++];
        if (IsAxis(c.input)) {
            if (c.value == 0) {
                input.ClearAxis(c.input);
            } else {
                input.SetAxis(c.input, c.value);
            }
        } else if (c.value != 0) {
            input.HoldButton(c.input);
        } else {
            input.ReleaseButton(c.input);
        }
    }
}

}  // namespace game
