/*
 * Turns JSON text into clips and controllers leniently: a faulty curve, event, state or transition
 * is logged and skipped while its siblings are still read. The file readers parse the text and
 * check its root; clips then go through ReadClip, whether from their own file or inline in a
 * state. Each curve becomes parallel arrays of times, values and easing, and the clip's length
 * grows to cover the times found. Controllers read states before transitions, because both ends of
 * a transition are checked against the states kept.
 */
#include "engine/anim/clip_json.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/core/log.hpp"

namespace engine {

namespace {

using Json = nlohmann::json;

void Problem(std::string_view source, const std::string& where, const std::string& what) {
    Log::Error(std::string(source) + ": " + where + ": " + what);
}

// Reads "#RRGGBB" or "#RRGGBBAA" into 0..1 channels; without the last pair alpha stays 1.
// "#FF8000" gives 1, 128/255 = 0.502, 0 and 1. On failure some channels may already be written, so
// the output counts only when this returns true.
bool ParseHexColor(const std::string& text, float out[4]) {
    std::string s = text;
    if (s.empty() || s[0] != '#') return false;
    s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return false;
    out[3] = 1;
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
        std::string part = s.substr(i * 2, 2);
        char* end = nullptr;
        long v = std::strtol(part.c_str(), &end, 16);
        // strtol stops at the first character it cannot use: "1G" ends one short of the pair, and
        // the whole text is refused.
        if (end != part.c_str() + 2) return false;
        out[i] = static_cast<float>(v) / 255.0f;
    }
    return true;
}

// The numeric channels of a key value; 0 when the value is not numeric.
int NumericValue(const Json& v, float out[4]) {
    if (v.is_number()) {
        out[0] = v.get<float>();
        // A number too large for a float becomes infinite here and is reported as not numeric.
        return std::isfinite(out[0]) ? 1 : 0;
    }
    if (v.is_string() && ParseHexColor(v.get<std::string>(), out)) return 4;
    // A list of one to four numbers gives as many channels, so [2] and a plain 2 are the same
    // kind. An empty or longer list is not numeric.
    if (v.is_array() && !v.empty() && v.size() <= 4) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return 0;
            out[i] = v[i].get<float>();
        }
        return static_cast<int>(v.size());
    }
    return 0;
}

// Fills the curve from its JSON and raises the clip length to its latest key. False means the
// curve must be dropped, since it may be half filled by then.
bool ReadCurve(const Json& c, std::string_view source, const std::string& where, ClipCurve& curve,
               float& length) {
    if (!c.is_object()) {
        Problem(source, where, "is not an object");
        return false;
    }
    auto str = [&](const char* key) -> std::string {
        auto it = c.find(key);
        return it != c.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    curve.path = str("path");
    curve.component = str("component");
    curve.property = str("property");
    if (curve.property.empty()) {
        Problem(source, where, "has no \"property\"");
        return false;
    }
    auto keys = c.find("keys");
    if (keys == c.end() || !keys->is_array() || keys->empty()) {
        Problem(source, where, "\"keys\" must be a non-empty list");
        return false;
    }
    // Pointers into the JSON let the keys be sorted without copying them or touching the const
    // input; they are valid as long as the JSON value is.
    std::vector<const Json*> list;
    for (auto& k : *keys) {
        if (!k.is_object() || !k.contains("value")) {
            Problem(source, where, "every key needs a \"value\"");
            return false;
        }
        auto t = k.find("time");
        // A key without a time is accepted and counts as time 0.
        if (t != k.end() && (!t->is_number() || t->get<float>() < 0)) {
            Problem(source, where, "\"time\" must be a number from 0");
            return false;
        }
        list.push_back(&k);
    }
    auto timeOf = [](const Json* k) {
        return k->contains("time") ? (*k)["time"].get<float>() : 0.0f;
    };
    // Keys sharing a time count as ordered and are not reported. The stable sort keeps such keys
    // in file order, so times 0, 2, 1 are logged and become 0, 1, 2.
    if (!std::is_sorted(list.begin(), list.end(),
                        [&](auto a, auto b) { return timeOf(a) < timeOf(b); })) {
        Problem(source, where, "keys are not in time order; sorted");
        std::stable_sort(list.begin(), list.end(),
                         [&](auto a, auto b) { return timeOf(a) < timeOf(b); });
    }
    float probe[4];
    // The earliest key decides the kind for the whole curve: "#FF0000" makes it a four-channel
    // curve, while true or a plain word makes it discrete. A discrete curve still reports one
    // channel.
    int channels = NumericValue((*list[0])["value"], probe);
    curve.discrete = channels == 0;
    curve.channels = std::max(1, channels);
    for (const Json* k : list) {
        float t = timeOf(k);
        length = std::max(length, t);
        curve.times.push_back(t);
        const Json& v = (*k)["value"];
        // Discrete keys keep their raw JSON and hold until the next key. Their kinds may differ,
        // and the values and bezier arrays stay empty, so those must not be indexed for such a
        // curve.
        if (curve.discrete) {
            curve.discreteValues.push_back(v);
            curve.interpolation.push_back(ClipInterpolation::Constant);
            continue;
        }
        float vals[4] = {0, 0, 0, 0};
        // Channel counts must match because the values are stored flat: a key [0, 0, 0] followed
        // by "#FF0000" is 3 against 4, and the curve is refused.
        if (NumericValue(v, vals) != channels) {
            Problem(source, where, "every key must have the same kind of value");
            return false;
        }
        // Channel ch of key k lands at k * channels + ch, so the third key of a three-channel
        // curve starts at index 6.
        for (int ch = 0; ch < channels; ++ch) curve.values.push_back(vals[ch]);
        ClipInterpolation interp = ClipInterpolation::Linear;
        // Control points (0,0) and (1,1) lie on the diagonal, which makes the default easing a
        // straight line.
        float bz[4] = {0, 0, 1, 1};
        auto cv = k->find("curve");
        if (cv != k->end() && !cv->is_null()) {
            if (cv->is_string() && cv->get<std::string>() == "constant") {
                interp = ClipInterpolation::Constant;
            } else if (cv->is_array() && cv->size() == 4 &&
                       std::all_of(cv->begin(), cv->end(),
                                   [](const Json& x) { return x.is_number(); })) {
                interp = ClipInterpolation::Bezier;
                for (int i = 0; i < 4; ++i) bz[i] = (*cv)[static_cast<std::size_t>(i)].get<float>();
            } else if (!(cv->is_string() && cv->get<std::string>() == "linear")) {
                // Only logged: the key stays in the curve and is treated as linear.
                Problem(source, where,
                        "\"curve\" must be \"linear\", \"constant\" or [x1, y1, x2, y2]");
            }
        }
        curve.interpolation.push_back(interp);
        // Four numbers are stored for every numeric key, linear and constant ones included, so the
        // easing of key k is found at 4 * k.
        curve.bezier.insert(curve.bezier.end(), bz, bz + 4);
    }
    return true;
}

}  // namespace

// Null only when the JSON is not an object; a clip whose curves and events were all left out is
// still returned. The location is a prefix that brings its own dot: "clip." gives "clip.curves[0]"
// in the log.
std::shared_ptr<AnimationClip> ClipJson::ReadClip(const Json& c, std::string_view source,
                                                  std::string_view where) {
    std::string w(where);
    if (!c.is_object()) {
        Problem(source, w, "the clip is not an object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    if (auto n = c.find("name"); n != c.end() && n->is_string()) clip->name = n->get<std::string>();
    if (auto l = c.find("loop"); l != c.end() && l->is_boolean()) clip->loop = l->get<bool>();
    float length = 0;
    if (auto curves = c.find("curves"); curves != c.end() && !curves->is_null()) {
        if (!curves->is_array()) {
            Problem(source, w, "\"curves\" is not a list");
        } else {
            for (std::size_t i = 0; i < curves->size(); ++i) {
                ClipCurve curve;
                // The length is shared by all curves and the events below, so it ends up as the
                // latest time among them.
                if (ReadCurve((*curves)[i], source, w + "curves[" + std::to_string(i) + "]", curve,
                              length)) {
                    clip->curves.push_back(std::move(curve));
                }
            }
        }
    }
    if (auto events = c.find("events"); events != c.end() && !events->is_null()) {
        if (!events->is_array()) {
            Problem(source, w, "\"events\" is not a list");
        } else {
            for (std::size_t i = 0; i < events->size(); ++i) {
                const Json& e = (*events)[i];
                std::string ew = w + "events[" + std::to_string(i) + "]";
                ClipEvent ev;
                auto fn = e.is_object() ? e.find("function") : e.end();
                if (!e.is_object() || fn == e.end() || !fn->is_string() ||
                    fn->get<std::string>().empty()) {
                    Problem(source, ew, "needs a \"function\" name");
                    continue;
                }
                ev.function = fn->get<std::string>();
                auto t = e.find("time");
                // Compared as double so that a time beyond the float range is caught before it is
                // narrowed. Writing the test as a negated >= also turns away NaN, for which every
                // comparison is false.
                if (t != e.end() && (!t->is_number() || !(t->get<double>() >= 0) ||
                                     t->get<double>() > std::numeric_limits<float>::max())) {
                    Problem(source, ew, "\"time\" must be a number from 0");
                    continue;
                }
                ev.time = t != e.end() ? t->get<float>() : 0.0f;
                if (auto a = e.find("int"); a != e.end() && a->is_number_integer()) {
                    // Read wide: a number beyond int would otherwise wrap silently.
                    const bool negative =
                        a->is_number_unsigned() ? false : a->get<std::int64_t>() < 0;
                    // Negative numbers are compared as signed and the rest as unsigned.
                    // 18446744073709551615 would read as -1 in a signed type and seem to fit; read
                    // as unsigned it is over 2147483647 and the event is skipped.
                    const bool fits =
                        negative ? a->get<std::int64_t>() >= std::numeric_limits<int>::min()
                                 : a->get<std::uint64_t>() <=
                                       static_cast<std::uint64_t>(std::numeric_limits<int>::max());
                    if (!fits) {
                        Problem(source, ew, "\"int\" does not fit a 32-bit integer");
                        continue;
                    }
                    ev.argument = Value(a->get<int>());
                }
                // An event carries one argument, and a later kind replaces an earlier one: string
                // wins over float, and float over int. A whole number under "float" still becomes
                // a float.
                if (auto a = e.find("float"); a != e.end() && a->is_number())
                    ev.argument = Value(a->get<float>());
                if (auto a = e.find("string"); a != e.end() && a->is_string())
                    ev.argument = Value(a->get<std::string>());
                length = std::max(length, ev.time);
                clip->events.push_back(std::move(ev));
            }
            // Stable, so events at the same time keep their file order. Unlike keys, events out of
            // order are sorted without a log line.
            std::stable_sort(
                clip->events.begin(), clip->events.end(),
                [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        }
    }
    // A given length can only extend the clip: with the last key at 1.5, a length of 1 leaves 1.5
    // and a length of 2 gives 2, which holds the end. A bad length is logged and the computed one
    // stands.
    if (auto l = c.find("length"); l != c.end() && !l->is_null()) {
        if (l->is_number() && l->get<float>() >= 0) {
            length = std::max(length, l->get<float>());
        } else {
            Problem(source, w, "\"length\" must be a number from 0");
        }
    }
    clip->length = length;
    return clip;
}

std::shared_ptr<AnimationClip> ClipJson::ReadClipFile(std::string_view text,
                                                      std::string_view source) {
    // The false turns parse exceptions off; malformed text comes back as a discarded value, tested
    // next.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error(std::string(source) + ": the clip file is not valid JSON");
        return nullptr;
    }
    auto c = root.find("clip");
    if (c == root.end()) {
        Log::Error(std::string(source) + ": the file holds no \"clip\"");
        return nullptr;
    }
    return ReadClip(*c, source, "clip.");
}

// Reads states first, then checks the default state and the transitions against the ones kept. A
// skipped state therefore also takes along the transitions that name it. Null when the root is
// unusable or no state is left.
std::shared_ptr<AnimatorController> ClipJson::ReadControllerFile(std::string_view text,
                                                                 std::string_view source,
                                                                 const ClipLoader& loadClip) {
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error(std::string(source) + ": the controller file is not valid JSON");
        return nullptr;
    }
    auto c = root.find("controller");
    if (c == root.end() || !c->is_object()) {
        Log::Error(std::string(source) + ": the file holds no \"controller\" object");
        return nullptr;
    }
    auto ctl = std::make_shared<AnimatorController>();
    if (auto d = c->find("defaultState"); d != c->end() && d->is_string())
        ctl->defaultState = d->get<std::string>();
    auto states = c->find("states");
    if (states == c->end() || !states->is_array() || states->empty()) {
        Log::Error(std::string(source) + ": the controller has no states");
        return nullptr;
    }
    for (std::size_t i = 0; i < states->size(); ++i) {
        const Json& s = (*states)[i];
        std::string w = "states[" + std::to_string(i) + "]";
        auto n = s.is_object() ? s.find("name") : s.end();
        if (!s.is_object() || n == s.end() || !n->is_string() || n->get<std::string>().empty()) {
            Problem(source, w, "needs a \"name\"");
            continue;
        }
        AnimatorStateData st;
        st.name = n->get<std::string>();
        // The first state of a name wins. Lookup stops at the first match, so a second one could
        // not be reached by name.
        if (ctl->FindState(st.name) != nullptr) {
            Problem(source, w, "the name \"" + st.name + "\" is used twice");
            continue;
        }
        if (auto clip = s.find("clip"); clip != s.end() && !clip->is_null()) {
            if (clip->is_string()) {
                // A missing loader counts as a failed load. Either way the state is kept without a
                // clip, so transitions to and from it remain valid.
                st.clip = loadClip ? loadClip(clip->get<std::string>()) : nullptr;
                if (!st.clip)
                    Problem(source, w + " (" + st.name + ")",
                            "no clip from \"" + clip->get<std::string>() + "\"");
            } else {
                st.clip = ReadClip(*clip, source, w + ".clip.");
            }
        }
        // The clip's own flag is the default and the state's "loop" overrides it in both
        // directions: a looping clip in a state with "loop": false plays as not looping.
        st.loop = st.clip ? st.clip->loop : false;
        if (auto l = s.find("loop"); l != s.end() && l->is_boolean()) st.loop = l->get<bool>();
        if (auto sp = s.find("speed"); sp != s.end() && sp->is_number())
            st.speed = sp->get<float>();
        ctl->states.push_back(std::move(st));
    }
    // Reached when the list had entries but every one was skipped.
    if (ctl->states.empty()) {
        Log::Error(std::string(source) + ": the controller has no states");
        return nullptr;
    }
    // Clearing an unknown name leaves the choice to DefaultState, which then takes the first
    // state.
    if (!ctl->defaultState.empty() && ctl->FindState(ctl->defaultState) == nullptr) {
        Problem(source, "defaultState", "there is no state \"" + ctl->defaultState + "\"");
        ctl->defaultState.clear();
    }
    if (auto ts = c->find("transitions"); ts != c->end() && ts->is_array()) {
        for (std::size_t i = 0; i < ts->size(); ++i) {
            const Json& t = (*ts)[i];
            std::string w = "transitions[" + std::to_string(i) + "]";
            if (!t.is_object()) {
                Problem(source, w, "is not an object");
                continue;
            }
            AnimatorTransition tr;
            auto get = [&](const char* k) {
                auto it = t.find(k);
                return it != t.end() && it->is_string() ? it->get<std::string>() : std::string();
            };
            tr.from = get("from");
            // "*" and a missing "from" both end up empty, which stands for any state.
            if (tr.from == "*") tr.from.clear();
            tr.to = get("to");
            tr.trigger = get("trigger");
            if (auto a = t.find("atEnd"); a != t.end() && a->is_boolean())
                tr.atEnd = a->get<bool>();
            // State names are never empty, so a transition without "to" fails here as well. An
            // empty "from" is exempt because it means any state.
            if (ctl->FindState(tr.to) == nullptr ||
                (!tr.from.empty() && ctl->FindState(tr.from) == nullptr)) {
                Problem(source, w,
                        "there is no state \"" +
                            (ctl->FindState(tr.to) == nullptr ? tr.to : tr.from) + "\"");
                continue;
            }
            // With neither condition the transition could not be taken. Having both is allowed,
            // and both are kept.
            if (tr.trigger.empty() && !tr.atEnd) {
                Problem(source, w, "needs a \"trigger\" or \"atEnd\": true");
                continue;
            }
            ctl->transitions.push_back(std::move(tr));
        }
    }
    return ctl;
}

}  // namespace engine
