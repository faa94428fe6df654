/*
 * Supplies the skeleton tests with a common figure and a recorder for animation callbacks. Figure
 * parses the JSON text into skeleton data, from which a test builds its Skeleton and
 * AnimationState; CallbackLog then hooks into such a state and turns what it fires into lines that
 * can be compared. Functions and data are inline so that several test files can include the header
 * without duplicate definitions.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "engine/skeleton/skeleton_json.hpp"

namespace skeleton_test {

// A small figure: a body with an arm, a two-bone leg reaching for a target, a tail laid on a
// path, and animations for the callback, mixing and time cases.
inline const char* kFigure = R"({
  "skeleton": {"name": "figure"},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 1, "length": 1, "rotation": 90},
    {"name": "arm", "parent": "body", "x": 1, "length": 1},
    {"name": "thigh", "parent": "root", "length": 1},
    {"name": "shin", "parent": "thigh", "x": 1, "length": 1},
    {"name": "foot_target", "parent": "root", "x": 1.5, "y": -0.5},
    {"name": "look", "parent": "root", "x": 3},
    {"name": "eye", "parent": "root", "x": 0, "y": 2},
    {"name": "tail1", "parent": "root", "length": 1},
    {"name": "tail2", "parent": "tail1", "x": 1, "length": 1},
    {"name": "pathbone", "parent": "root"}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body", "color": "#ffffffff"},
    {"name": "arm", "bone": "arm", "attachment": "arm", "dark": [0.2, 0.2, 0.2]},
    {"name": "path", "bone": "pathbone", "attachment": "line"}
  ],
  "ik": [{"name": "leg", "bones": ["thigh", "shin"], "target": "foot_target", "mix": 0}],
  "transform": [{"name": "follow_look", "bones": ["arm"], "target": "look", "rotateMix": 0, "translateMix": 0, "scaleMix": 0, "shearMix": 0}],
  "path": [{"name": "TailPath", "bones": ["tail1", "tail2"], "target": "path", "rotateMix": 0, "translateMix": 0}],
  "skins": {
    "default": {
      "body": {"body": {"image": "figure/body", "width": 2, "height": 1, "x": 0.5}},
      "arm": {"arm": {"width": 1, "height": 0.2, "color": "#ff0000ff"}, "fist": {"width": 0.4, "height": 0.4}},
      "path": {"line": {"type": "path", "vertices": [0, 0, 1, 0, 3, 0, 4, 0]}}
    },
    "black": {"arm": {"arm": {"image": "figure/arm_black", "width": 1, "height": 0.2}}}
  },
  "events": {"Step": {"int": 1}, "Shoot": {"string": "default"}},
  "animations": {
    "A": {"duration": 1, "bones": {"body": {"rotate": [{"time": 0, "angle": 0}]}},
          "events": [{"time": 0.5, "name": "Step"}]},
    "B": {"duration": 1, "bones": {"body": {"rotate": [{"time": 0, "angle": 100}]}}},
    "sweep": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]},
                        "body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 2, "y": 0}]}}},
    "once": {"duration": 0.5, "events": [{"time": 0.25, "name": "Shoot", "string": "bang"}]},
    "arm_up": {"duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": 80}]}}},
    "swap": {"duration": 1, "slots": {"arm": {"attachment": [{"time": 0, "name": "fist"}, {"time": 0.5, "name": null}],
                                              "color": [{"time": 0, "color": "#00ff00ff"}]}}},
    "tail": {"duration": 1, "path": {"TailPath": {"position": [{"time": 0, "position": 0}, {"time": 1, "position": 1}]}}}
  },
  "mix": {"default": 0, "pairs": [{"from": "A", "to": "B", "duration": 0.2}]}
})";

// Parses anew on each call, so tests do not share the data. The tests' expected values are
// computed from the figure's numbers: the arm at (0, 2), for example, is the body's y of 1 plus
// the arm's x of 1 turned upwards by 90 degrees. Changing a bone, mix or key there changes those
// results.
inline std::shared_ptr<engine::SkeletonData> Figure() {
    return engine::SkeletonJson::Read(kFigure, "skeletons/figure.json");
}

// Records every callback of a state as "kind:animation" (events as "event:name").
struct CallbackLog {
    // Kept in the order of firing, so comparing the list also checks the order of the callbacks.
    std::vector<std::string> lines;
    // The handlers capture this, so the log must stay at its address and outlive the state's last
    // callback. Attached to two states, it would mix their lines with no mark of which state
    // fired.
    void Attach(engine::AnimationState& s) {
        s.Start.Add(
            [this](engine::TrackEntry* e) { lines.push_back("start:" + e->AnimationName()); });
        s.Interrupt.Add(
            [this](engine::TrackEntry* e) { lines.push_back("interrupt:" + e->AnimationName()); });
        s.End.Add([this](engine::TrackEntry* e) { lines.push_back("end:" + e->AnimationName()); });
        s.Complete.Add(
            [this](engine::TrackEntry* e) { lines.push_back("complete:" + e->AnimationName()); });
        // Uses the event's own name, not the track's animation: "once" passing 0.25 s gives
        // "event:Shoot". The payload, here the string "bang", is not recorded.
        s.Event.Add([this](engine::TrackEntry*, const engine::SkeletonEvent& ev) {
            lines.push_back("event:" + ev.Name());
        });
    }
    // Hands over the lines and leaves the list empty, so the next call returns only what fired in
    // between.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

}  // namespace skeleton_test
