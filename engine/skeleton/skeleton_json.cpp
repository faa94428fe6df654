/*
 * Turns the JSON text of a skeleton into a shared SkeletonData, reporting problems to the log
 * instead of throwing them at the caller. Names in the text are resolved to indices or pointers
 * while reading, so the order of the steps matters: bones come first, then slots and constraints,
 * then the pose layout, then the skins, events, animations and mixes that refer to them. Faulty
 * input is logged with its place in the document and is skipped or replaced by a default, so one
 * mistake does not lose the skeleton. Only text that does not parse, a root that is not an object,
 * or a skeleton without a usable bone gives null. The read functions share one Reader for typed
 * access and messages, and add to the same SkeletonData.
 */
#include "engine/skeleton/skeleton_json.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/skeleton/path_attachment.hpp"
#include "engine/skeleton/region_attachment.hpp"
#include "engine/skeleton/skeletal_animation.hpp"
#include "engine/skeleton/skin.hpp"

namespace engine {

namespace {

using Json = nlohmann::json;

// Typed access to JSON members for the read functions below. The getters follow one rule: a
// missing or null member gives the default silently, while a member of the wrong type is logged
// and then gives the default. A caller therefore cannot tell from the result whether the member
// was there.
class Reader {
  public:
    // The name is copied into a string, so messages do not depend on the caller's view staying
    // alive.
    explicit Reader(std::string_view source) : source_(source) {}

    // Only logs; whether to go on with a default, skip the entry or give up is decided at the
    // place of the call. A message reads like "hero.json: bones[3] (arm): has no name".
    void Problem(const std::string& where, const std::string& what) const {
        Log::Error(source_ + ": " + where + ": " + what);
    }

    float Number(const Json& j, const char* key, float def, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return def;
        if (!it->is_number()) {
            Problem(where, std::string("\"") + key + "\" is not a number");
            return def;
        }
        float v = it->get<float>();
        // JSON numbers are held as doubles, so a value such as 1e300 is valid JSON but too large
        // for a float. Checking after the conversion keeps infinities out of the skeleton data.
        if (!std::isfinite(v)) {
            Problem(where, std::string("\"") + key + "\" is not finite");
            return def;
        }
        return v;
    }
    bool Bool(const Json& j, const char* key, bool def, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return def;
        if (!it->is_boolean()) {
            Problem(where, std::string("\"") + key + "\" is not true or false");
            return def;
        }
        return it->get<bool>();
    }
    std::string String(const Json& j, const char* key, const std::string& def,
                       const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return def;
        if (!it->is_string()) {
            Problem(where, std::string("\"") + key + "\" is not a string");
            return def;
        }
        return it->get<std::string>();
    }
    // Works in two steps with separate messages: the JSON value must be of an integer type, so 2.0
    // is turned down as well as 2.5, and then it must convert to int. `v` is returned only after
    // the conversion has succeeded.
    int Int(const Json& j, const char* key, int def, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return def;
        if (!it->is_number_integer()) {
            Problem(where, std::string("\"") + key + "\" is not an integer");
            return def;
        }
        int v = def;
        if (!detail::NumberFromJson(*it, v)) {
            Problem(where, std::string("\"") + key + "\" is out of range");
            return def;
        }
        return v;
    }
    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
    bool ParseColor(const Json& v, Color& out) const {
        // The leading # is optional. "#ff8000" leaves six digits, read as the pairs ff, 80 and 00,
        // which give 1, 128/255 (about 0.502) and 0; alpha stays at its initial 1 because there is
        // no fourth pair. Eight digits set it too.
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if (!s.empty() && s[0] == '#') s.erase(0, 1);
            if (s.size() != 6 && s.size() != 8) return false;
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < s.size() / 2; ++i) {
                char* end = nullptr;
                std::string part = s.substr(i * 2, 2);
                long x = std::strtol(part.c_str(), &end, 16);
                // strtol stops at the first character that is not a hex digit, so a pair like "0g"
                // ends one character early and the whole colour is refused. `out` is written only
                // after all pairs are read.
                if (end != part.c_str() + 2) return false;
                c[i] = static_cast<float>(x) / 255.0f;
            }
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        // List values are taken as they are, without the division by 255 used for hex digits. With
        // three numbers alpha stays 1, and one element that is not a number refuses the whole
        // list.
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number()) return false;
                c[i] = v[i].get<float>();
            }
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        return false;
    }
    Color ColorOf(const Json& j, const char* key, Color def, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return def;
        Color c;
        if (!ParseColor(*it, c)) {
            Problem(where, std::string("\"") + key + "\" is not a colour");
            return def;
        }
        return c;
    }
    // Bone indices by name; false (logged) when one is missing.
    bool BoneList(const SkeletonData& d, const Json& j, std::vector<int>& out,
                  const std::string& where) const {
        // Stops at the first name that cannot be resolved, which may leave `out` partly filled, so
        // a caller has to drop its constraint on false. The indices keep the order of the list,
        // which the two-bone IK check depends on.
        auto it = j.find("bones");
        if (it == j.end() || !it->is_array() || it->empty()) {
            Problem(where, "\"bones\" must be a list of bone names");
            return false;
        }
        for (auto& b : *it) {
            int i = b.is_string() ? d.FindBone(b.get<std::string>()) : -1;
            if (i < 0) {
                Problem(where,
                        "there is no bone " +
                            (b.is_string() ? "\"" + b.get<std::string>() + "\"" : JsonExcerpt(b)));
                return false;
            }
            out.push_back(i);
        }
        return true;
    }

    std::string source_;
};

// Builds the place shown in messages, such as "bones[3] (arm)", or just "bones[3]" when the item
// has no string name. The index is the position in the JSON list, so it still finds an entry that
// has no usable name.
std::string Named(const char* list, std::size_t i, const Json& item) {
    std::string w = std::string(list) + "[" + std::to_string(i) + "]";
    if (item.is_object()) {
        auto n = item.find("name");
        if (n != item.end() && n->is_string()) w += " (" + n->get<std::string>() + ")";
    }
    return w;
}

// Null stands for both an absent list and one of the wrong type; the latter has been logged by
// then, so callers simply return or skip. The pointer leads into the parsed document and is valid
// only while that document lives.
const Json* ArrayMember(const Reader& r, const Json& root, const char* key) {
    auto it = root.find(key);
    if (it == root.end() || it->is_null()) return nullptr;
    if (!it->is_array()) {
        r.Problem(key, "is not a list");
        return nullptr;
    }
    return &*it;
}

// The object counterpart of ArrayMember, with the same meaning of null. An empty `where` means the
// member sits at the root, and then the message carries the key alone without a leading dot.
const Json* ObjectMember(const Reader& r, const Json& root, const char* key,
                         const std::string& where) {
    auto it = root.find(key);
    if (it == root.end() || it->is_null()) return nullptr;
    if (!it->is_object()) {
        r.Problem(where.empty() ? key : where + "." + key, "is not an object");
        return nullptr;
    }
    return &*it;
}

// Keeps two rules for the bone list: a parent stands before its children, and only the first bone
// stored has no parent. A bone that is skipped here cannot be found later, so its children are
// skipped too, as are slots and constraints that name it.
void ReadBones(const Reader& r, const Json& root, SkeletonData& d) {
    const Json* bones = ArrayMember(r, root, "bones");
    if (bones == nullptr) return;
    for (std::size_t i = 0; i < bones->size(); ++i) {
        const Json& b = (*bones)[i];
        std::string where = Named("bones", i, b);
        if (!b.is_object()) {
            r.Problem(where, "is not an object");
            continue;
        }
        BoneData bd;
        bd.name = r.String(b, "name", "", where);
        if (bd.name.empty()) {
            r.Problem(where, "has no name");
            continue;
        }
        if (d.FindBone(bd.name) >= 0) {
            r.Problem(where, "the name is used twice");
            continue;
        }
        std::string parent = r.String(b, "parent", "", where);
        if (!parent.empty()) {
            // The search sees only bones already stored. A parent index is therefore smaller than
            // the bone's own index, which rules out cycles and a bone being its own parent. A
            // parent that comes later in the list is reported as missing.
            bd.parent = d.FindBone(parent);
            if (bd.parent < 0) {
                r.Problem(where, "there is no parent bone \"" + parent + "\" before it");
                continue;
            }
        } else if (!d.bones.empty()) {
            // The test looks at the stored bones, not at the list position, so if bones[0] was
            // skipped, the next valid bone without a parent becomes the root.
            r.Problem(where, "only the first bone may have no parent");
            continue;
        }
        bd.length = r.Number(b, "length", 0, where);
        bd.x = r.Number(b, "x", 0, where);
        bd.y = r.Number(b, "y", 0, where);
        bd.rotation = r.Number(b, "rotation", 0, where);
        // Scale falls back to 1, not 0 as the other values do, since a scale of 0 would collapse
        // the bone.
        bd.scaleX = r.Number(b, "scaleX", 1, where);
        bd.scaleY = r.Number(b, "scaleY", 1, where);
        bd.shearX = r.Number(b, "shearX", 0, where);
        bd.shearY = r.Number(b, "shearY", 0, where);
        // An unknown word is logged but the bone is kept with the inherit value BoneData starts
        // with. Dropping the bone would take its children with it.
        std::string inherit = r.String(b, "inherit", "normal", where);
        if (inherit == "onlyTranslation") {
            bd.inherit = BoneInherit::OnlyTranslation;
        } else if (inherit != "normal") {
            r.Problem(where, "unknown inherit \"" + inherit + "\"");
        }
        // The index is taken from the stored bones, not from the JSON position. If bones[1] is
        // skipped, bones[2] gets index 1, so that index and place in `d.bones` agree.
        bd.index = static_cast<int>(d.bones.size());
        d.bones.push_back(std::move(bd));
    }
}

// Needs the bones to be read already, since a slot stores the index of its bone. As with bones,
// the slot index counts stored slots only, and names must be unique because skins, path
// constraints and animations find slots by name.
void ReadSlots(const Reader& r, const Json& root, SkeletonData& d) {
    const Json* slots = ArrayMember(r, root, "slots");
    if (slots == nullptr) return;
    for (std::size_t i = 0; i < slots->size(); ++i) {
        const Json& s = (*slots)[i];
        std::string where = Named("slots", i, s);
        if (!s.is_object()) {
            r.Problem(where, "is not an object");
            continue;
        }
        SlotData sd;
        sd.name = r.String(s, "name", "", where);
        if (sd.name.empty() || d.FindSlot(sd.name) >= 0) {
            r.Problem(where, sd.name.empty() ? "has no name" : "the name is used twice");
            continue;
        }
        std::string bone = r.String(s, "bone", "", where);
        sd.bone = d.FindBone(bone);
        if (sd.bone < 0) {
            r.Problem(where, "there is no bone \"" + bone + "\"");
            continue;
        }
        sd.color = r.ColorOf(s, "color", Color::White(), where);
        // Black is the neutral dark tint, because the renderer adds this colour to the image.
        sd.dark = r.ColorOf(s, "dark", Color::Black(), where);
        // Only the name is stored, since no skin has been read yet. Read checks at its end that
        // some skin has an attachment of this name for the slot.
        sd.attachmentName = r.String(s, "attachment", "", where);
        std::string blend = r.String(s, "blend", "normal", where);
        if (blend == "additive") {
            sd.blend = SlotBlendMode::Additive;
        } else if (blend == "multiply") {
            sd.blend = SlotBlendMode::Multiply;
        } else if (blend == "screen") {
            sd.blend = SlotBlendMode::Screen;
        } else if (blend != "normal") {
            r.Problem(where, "unknown blend \"" + blend + "\"");
        }
        sd.index = static_cast<int>(d.slots.size());
        d.slots.push_back(std::move(sd));
    }
}

// An absent target ends up as an empty name, which no bone can have because ReadBones refuses
// bones without a name, so it is reported like any other unknown target.
bool ReadTarget(const Reader& r, const SkeletonData& d, const Json& c, int& target,
                const std::string& where) {
    std::string t = r.String(c, "target", "", where);
    target = d.FindBone(t);
    if (target < 0) r.Problem(where, "there is no target bone \"" + t + "\"");
    return target >= 0;
}

// Reads the three kinds of constraint, each from its own root list. A constraint is stored only
// after its name, bones and target have been resolved; unknown mode words and bad numbers merely
// fall back to defaults. Bones and slots must be complete, and Finish must come afterwards, since
// animations address constraint channels.
void ReadConstraints(const Reader& r, const Json& root, SkeletonData& d) {
    if (const Json* list = ArrayMember(r, root, "ik")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& c = (*list)[i];
            std::string where = Named("ik", i, c);
            if (!c.is_object()) {
                r.Problem(where, "is not an object");
                continue;
            }
            IkConstraintData k;
            k.name = r.String(c, "name", "", where);
            if (k.name.empty()) {
                r.Problem(where, "has no name");
                continue;
            }
            // When the bone list fails, the target is not looked at, so such a constraint gives
            // one message rather than two.
            if (!r.BoneList(d, c, k.bones, where) || !ReadTarget(r, d, c, k.target, where))
                continue;
            if (k.bones.size() > 2) {
                r.Problem(where, "takes one or two bones");
                continue;
            }
            // The order of the names matters here: the parent comes first. With an upper arm at
            // index 2 and a forearm at index 3 whose parent is 2, the list [upper, fore] passes
            // and [fore, upper] is refused. The indices come from BoneList, so they are within
            // `d.bones`.
            if (k.bones.size() == 2 &&
                d.bones[static_cast<std::size_t>(k.bones[1])].parent != k.bones[0]) {
                r.Problem(where, "the second bone must be a child of the first");
                continue;
            }
            // Without an "order" the position in the JSON list is used. Each of the three lists
            // counts from 0 by itself, so the first IK and the first transform constraint both
            // default to 0. Give explicit orders where constraints of different kinds must be told
            // apart.
            k.order = r.Int(c, "order", static_cast<int>(i), where);
            k.mix = r.Number(c, "mix", 1, where);
            k.bendPositive = r.Bool(c, "bendPositive", true, where);
            d.ikConstraints.push_back(std::move(k));
        }
    }
    if (const Json* list = ArrayMember(r, root, "transform")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& c = (*list)[i];
            std::string where = Named("transform", i, c);
            if (!c.is_object()) {
                r.Problem(where, "is not an object");
                continue;
            }
            TransformConstraintData t;
            t.name = r.String(c, "name", "", where);
            if (t.name.empty()) {
                r.Problem(where, "has no name");
                continue;
            }
            if (!r.BoneList(d, c, t.bones, where) || !ReadTarget(r, d, c, t.target, where))
                continue;
            t.order = r.Int(c, "order", static_cast<int>(i), where);
            t.offsetRotation = r.Number(c, "rotation", 0, where);
            t.offsetX = r.Number(c, "x", 0, where);
            t.offsetY = r.Number(c, "y", 0, where);
            // Unlike the scale of a bone, these two default to 0, because they are offsets and not
            // factors.
            t.offsetScaleX = r.Number(c, "scaleX", 0, where);
            t.offsetScaleY = r.Number(c, "scaleY", 0, where);
            t.offsetShearY = r.Number(c, "shearY", 0, where);
            t.rotateMix = r.Number(c, "rotateMix", 1, where);
            t.translateMix = r.Number(c, "translateMix", 1, where);
            t.scaleMix = r.Number(c, "scaleMix", 1, where);
            t.shearMix = r.Number(c, "shearMix", 1, where);
            d.transformConstraints.push_back(std::move(t));
        }
    }
    if (const Json* list = ArrayMember(r, root, "path")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& c = (*list)[i];
            std::string where = Named("path", i, c);
            if (!c.is_object()) {
                r.Problem(where, "is not an object");
                continue;
            }
            PathConstraintData p;
            p.name = r.String(c, "name", "", where);
            if (p.name.empty()) {
                r.Problem(where, "has no name");
                continue;
            }
            if (!r.BoneList(d, c, p.bones, where)) continue;
            std::string slot = r.String(c, "target", "", where);
            // The target of a path constraint is a slot, while IK and transform constraints aim at
            // a bone, so ReadTarget cannot be used here.
            p.target = d.FindSlot(slot);
            if (p.target < 0) {
                r.Problem(where, "there is no target slot \"" + slot + "\"");
                continue;
            }
            p.order = r.Int(c, "order", static_cast<int>(i), where);
            // The default words "percent", "length" and "tangent" assign nothing; the field keeps
            // the value PathConstraintData starts with. An unknown word is logged and treated the
            // same way. If those initial values change, the defaults in these three reads have to
            // change with them.
            std::string mode = r.String(c, "positionMode", "percent", where);
            if (mode == "fixed") {
                p.positionMode = PathPositionMode::Fixed;
            } else if (mode != "percent") {
                r.Problem(where, "unknown positionMode \"" + mode + "\"");
            }
            mode = r.String(c, "spacingMode", "length", where);
            if (mode == "fixed") {
                p.spacingMode = PathSpacingMode::Fixed;
            } else if (mode == "percent") {
                p.spacingMode = PathSpacingMode::Percent;
            } else if (mode != "length") {
                r.Problem(where, "unknown spacingMode \"" + mode + "\"");
            }
            mode = r.String(c, "rotateMode", "tangent", where);
            if (mode == "chain") {
                p.rotateMode = PathRotateMode::Chain;
            } else if (mode != "tangent") {
                r.Problem(where, "unknown rotateMode \"" + mode + "\"");
            }
            p.offsetRotation = r.Number(c, "rotation", 0, where);
            p.position = r.Number(c, "position", 0, where);
            p.spacing = r.Number(c, "spacing", 0, where);
            p.rotateMix = r.Number(c, "rotateMix", 1, where);
            p.translateMix = r.Number(c, "translateMix", 1, where);
            d.pathConstraints.push_back(std::move(p));
        }
    }
}

// Builds one attachment, choosing the class by "type", which is "region" when absent. Null means
// the entry is unusable and has already been logged, so the caller only has to leave it out.
std::unique_ptr<Attachment> ReadAttachment(const Reader& r, const std::string& name, const Json& a,
                                           const std::string& where) {
    std::string type = r.String(a, "type", "region", where);
    if (type == "region") {
        auto region = std::make_unique<RegionAttachment>(name);
        region->image = r.String(a, "image", "", where);
        region->x = r.Number(a, "x", 0, where);
        region->y = r.Number(a, "y", 0, where);
        region->rotation = r.Number(a, "rotation", 0, where);
        region->scaleX = r.Number(a, "scaleX", 1, where);
        region->scaleY = r.Number(a, "scaleY", 1, where);
        region->width = r.Number(a, "width", 1, where);
        region->height = r.Number(a, "height", 1, where);
        region->color = r.ColorOf(a, "color", Color::White(), where);
        auto uv = a.find("uv");
        if (uv != a.end() && !uv->is_null()) {
            // The four numbers are taken together or not at all; a bad list is logged and the
            // region keeps the uv range it was constructed with.
            if (uv->is_array() && uv->size() == 4 &&
                std::all_of(uv->begin(), uv->end(), [](const Json& x) { return x.is_number(); })) {
                region->u0 = (*uv)[0].get<float>();
                region->v0 = (*uv)[1].get<float>();
                region->u1 = (*uv)[2].get<float>();
                region->v1 = (*uv)[3].get<float>();
            } else {
                r.Problem(where, "\"uv\" must be [u0, v0, u1, v1]");
            }
        }
        // Has to stay after the assignments above, so that it works with the final position, size
        // and uv values.
        region->UpdateOffsets();
        return region;
    }
    if (type == "path") {
        auto path = std::make_unique<PathAttachment>(name);
        path->closed = r.Bool(a, "closed", false, where);
        auto v = a.find("vertices");
        // The even count guarantees that the loop below uses up all numbers as x, y pairs. An
        // empty list passes this test and is left to the one on the curve count.
        if (v == a.end() || !v->is_array() || v->size() % 2 != 0 ||
            !std::all_of(v->begin(), v->end(), [](const Json& x) { return x.is_number(); })) {
            r.Problem(where, "\"vertices\" must be a list of x, y numbers");
            return nullptr;
        }
        for (std::size_t i = 0; i + 1 < v->size(); i += 2)
            path->vertices.push_back({(*v)[i].get<float>(), (*v)[i + 1].get<float>()});
        // An open path shares end points between neighbouring curves: 14 numbers give 7 vertices,
        // (7 - 1) % 3 is 0, so it holds two curves. A closed path needs no extra end point, so two
        // curves take 6 vertices. The remainders alone would let an empty list through, because 0
        // % 3 is 0 and the unsigned size() - 1 wraps to a multiple of 3; hence the test on the
        // curve count.
        if (path->CurveCount() == 0 || (!path->closed && (path->vertices.size() - 1) % 3 != 0) ||
            (path->closed && path->vertices.size() % 3 != 0)) {
            r.Problem(where, "a path needs 3n+1 vertices (3n when closed)");
            return nullptr;
        }
        return path;
    }
    r.Problem(where, "unknown attachment type \"" + type + "\"");
    return nullptr;
}

// Walks three nested objects: skin name, slot name, attachment name. A bad slot or attachment is
// left out and the skin is stored with whatever remains, even if that is nothing. The JSON type
// keeps object members sorted by key, so skins are stored in name order and not in the order of
// the text.
void ReadSkins(const Reader& r, const Json& root, SkeletonData& d) {
    const Json* skins = ObjectMember(r, root, "skins", "");
    if (skins == nullptr) return;
    for (auto& [skinName, slots] : skins->items()) {
        std::string where = "skins." + skinName;
        if (!slots.is_object()) {
            r.Problem(where, "is not an object");
            continue;
        }
        auto skin = std::make_unique<Skin>(skinName);
        for (auto& [slotName, attachments] : slots.items()) {
            std::string w = where + "." + slotName;
            int slot = d.FindSlot(slotName);
            if (slot < 0) {
                r.Problem(w, "there is no slot \"" + slotName + "\"");
                continue;
            }
            if (!attachments.is_object()) {
                r.Problem(w, "is not an object");
                continue;
            }
            for (auto& [attName, a] : attachments.items()) {
                std::string wa = w + "." + attName;
                if (!a.is_object()) {
                    r.Problem(wa, "is not an object");
                    continue;
                }
                // The object key is the attachment's name unless the entry has a "name" of its
                // own. A null result was logged by ReadAttachment, so nothing more is reported
                // here.
                if (auto att = ReadAttachment(r, r.String(a, "name", attName, wa), a, wa))
                    skin->SetAttachment(slot, std::move(att));
            }
        }
        d.skins.push_back(std::move(skin));
    }
}

// Must run before the animations, whose event keys look events up by name and take their default
// values from them.
void ReadEvents(const Reader& r, const Json& root, SkeletonData& d) {
    const Json* events = ObjectMember(r, root, "events", "");
    if (events == nullptr) return;
    for (auto& [name, e] : events->items()) {
        std::string where = "events." + name;
        EventData ed;
        ed.name = name;
        // A null entry declares an event with default values and is no error. Any other value that
        // is not an object is logged, but the event is still stored, so that keys naming it can be
        // resolved.
        if (e.is_object()) {
            ed.intValue = r.Int(e, "int", 0, where);
            ed.floatValue = r.Number(e, "float", 0, where);
            ed.stringValue = r.String(e, "string", "", where);
        } else if (!e.is_null()) {
            r.Problem(where, "is not an object");
        }
        d.events.push_back(std::move(ed));
    }
}

// Reads keys sorted by time; false when the list is unusable.
bool ReadKeyList(const Reader& r, const Json& keys, const std::string& where,
                 std::vector<const Json*>& out) {
    // Checks a whole timeline before anything is built from it: one key with a bad type or time
    // refuses the full list, so the functions below need no time checks of their own. The result
    // holds pointers into the parsed document, not copies, and is only valid while that document
    // exists.
    if (!keys.is_array() || keys.empty()) {
        r.Problem(where, "must be a non-empty list of keys");
        return false;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Json& k = keys[i];
        if (!k.is_object()) {
            r.Problem(where + "[" + std::to_string(i) + "]", "is not an object");
            return false;
        }
        auto t = k.find("time");
        // A missing or null time is allowed and means 0, which lets the first key of a timeline
        // leave it out.
        if (t != k.end() && !t->is_null() && (!t->is_number() || t->get<float>() < 0)) {
            r.Problem(where + "[" + std::to_string(i) + "]", "\"time\" must be a number from 0");
            return false;
        }
        out.push_back(&k);
    }
    auto timeOf = [](const Json* k) {
        auto t = k->find("time");
        return t == k->end() || t->is_null() ? 0.0f : t->get<float>();
    };
    // The check comes first so that the message appears only when keys really are out of order;
    // equal times count as ordered. Times 0, 0.5, 0.2 become 0, 0.2, 0.5, and the stable sort
    // keeps keys with the same time in their written order. After a sort, the positions in later
    // messages count in the sorted list.
    if (!std::is_sorted(out.begin(), out.end(),
                        [&](const Json* a, const Json* b) { return timeOf(a) < timeOf(b); })) {
        r.Problem(where, "keys are not in time order; sorted");
        std::stable_sort(out.begin(), out.end(),
                         [&](const Json* a, const Json* b) { return timeOf(a) < timeOf(b); });
    }
    return true;
}

// Follows the same rule as the sort in ReadKeyList, and expects keys that function has accepted: a
// time of another type would make get throw.
float KeyTime(const Json& k) {
    auto t = k.find("time");
    return t == k.end() || t->is_null() ? 0.0f : t->get<float>();
}

// One curve timeline from keys with the named values.
bool ReadCurve(const Reader& r, const Json& keys, const std::string& where,
               std::initializer_list<const char*> names, std::initializer_list<float> defaults,
               CurveTimeline& tl, float& duration) {
    // Fills parallel lists: one time, curve type and Bezier start per key, and one value per name
    // and key. Three "translate" keys give 3 times and 6 values, with y of key 1 at position 1 * 2
    // + 1 = 3. The only failure is an unusable key list, which is found before `tl` or `duration`
    // is touched.
    std::vector<const Json*> list;
    if (!ReadKeyList(r, keys, where, list)) return false;
    tl.channels = static_cast<int>(names.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& k = *list[i];
        std::string w = where + "[" + std::to_string(i) + "]";
        float t = KeyTime(k);
        tl.times.push_back(t);
        // `duration` is shared by all timelines of an animation and only grows, so it ends at the
        // latest key time.
        duration = std::max(duration, t);
        auto def = defaults.begin();
        // `defaults` is walked in step with `names` without a check, so both lists must have the
        // same length. A missing value takes its own default, not the value of the previous key.
        for (const char* n : names) tl.values.push_back(r.Number(k, n, *def++, w));
        // Linear and -1 are pushed for the key first and replaced below if needed. That keeps the
        // lists equally long on each path through the loop, including the early continue and a
        // "curve" that is reported as invalid.
        tl.curves.push_back(CurveType::Linear);
        tl.bezierStart.push_back(-1);
        auto c = k.find("curve");
        if (c == k.end() || c->is_null() || (c->is_string() && c->get<std::string>() == "linear"))
            continue;
        if (c->is_string() && c->get<std::string>() == "stepped") {
            tl.curves.back() = CurveType::Stepped;
        } else if (c->is_array() && c->size() == 4 &&
                   std::all_of(c->begin(), c->end(), [](const Json& x) { return x.is_number(); })) {
            tl.curves.back() = CurveType::Bezier;
            // Comes after the pushes, so that key i already has its entries. The index is the
            // position in the sorted list, the same one the other lists use.
            tl.SetBezier(static_cast<int>(i), (*c)[0].get<float>(), (*c)[1].get<float>(),
                         (*c)[2].get<float>(), (*c)[3].get<float>());
        } else {
            r.Problem(w, "\"curve\" must be \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
        }
    }
    return true;
}

// Colour keys: "color" (RGBA) or "dark" (RGB) read into plain channels.
bool ReadColorCurve(const Reader& r, const Json& keys, const std::string& where, const char* member,
                    int channels, CurveTimeline& tl, float& duration) {
    // Works like ReadCurve, but a key holds one colour instead of separate numbers. It is split
    // into plain channels, so that colours are stored as the same kind of timeline as bone values.
    std::vector<const Json*> list;
    if (!ReadKeyList(r, keys, where, list)) return false;
    tl.channels = channels;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& k = *list[i];
        std::string w = where + "[" + std::to_string(i) + "]";
        Color c = r.ColorOf(k, member, Color::White(), w);
        float t = KeyTime(k);
        tl.times.push_back(t);
        duration = std::max(duration, t);
        const float v[4] = {c.r, c.g, c.b, c.a};
        // With three channels the alpha is dropped, so "#ff000080" in a dark key adds just 1, 0
        // and 0. The caller must pass at most 4, the size of `v`.
        for (int ch = 0; ch < channels; ++ch) tl.values.push_back(v[ch]);
        tl.curves.push_back(CurveType::Linear);
        tl.bezierStart.push_back(-1);
        auto cv = k.find("curve");
        if (cv != k.end() && cv->is_string() && cv->get<std::string>() == "stepped")
            tl.curves.back() = CurveType::Stepped;
    }
    return true;
}

// Collects one animation from its sections for bones, slots, IK, transform and path constraints,
// and events. Timelines that name something unknown are logged and left out, and the animation is
// stored with the rest. Channel indices come from the pose layout, so Finish must have run on the
// bones, slots and constraints, and none may be added afterwards.
void ReadAnimation(const Reader& r, const std::string& name, const Json& a, SkeletonData& d) {
    auto anim = std::make_unique<SkeletalAnimation>();
    anim->name = name;
    float duration = 0;
    std::string where = "animations." + name;
    if (const Json* bones = ObjectMember(r, a, "bones", where)) {
        for (auto& [boneName, timelines] : bones->items()) {
            std::string w = where + ".bones." + boneName;
            int bone = d.FindBone(boneName);
            if (bone < 0) {
                r.Problem(w, "there is no bone \"" + boneName + "\"");
                continue;
            }
            if (!timelines.is_object()) {
                r.Problem(w, "is not an object");
                continue;
            }
            for (auto& [kind, keys] : timelines.items()) {
                CurveTimeline tl;
                bool ok = false;
                if (kind == "rotate") {
                    // The fallbacks for missing values go with the mode set for the timeline: 0
                    // where the result is added, 1 where it is multiplied. A translate key with
                    // only "x": 5 thus has y at 0, and a scale key with only "x": 2 has y at 1.
                    ok = ReadCurve(r, keys, w + ".rotate", {"angle"}, {0}, tl, duration);
                    tl.props[0] = d.BoneChannelIndex(bone, kBoneRotation);
                    tl.mode = CurveTimeline::Mode::Add;
                } else if (kind == "translate") {
                    ok = ReadCurve(r, keys, w + ".translate", {"x", "y"}, {0, 0}, tl, duration);
                    tl.props[0] = d.BoneChannelIndex(bone, kBoneX);
                    tl.props[1] = d.BoneChannelIndex(bone, kBoneY);
                    tl.mode = CurveTimeline::Mode::Add;
                } else if (kind == "scale") {
                    ok = ReadCurve(r, keys, w + ".scale", {"x", "y"}, {1, 1}, tl, duration);
                    tl.props[0] = d.BoneChannelIndex(bone, kBoneScaleX);
                    tl.props[1] = d.BoneChannelIndex(bone, kBoneScaleY);
                    tl.mode = CurveTimeline::Mode::Multiply;
                } else if (kind == "shear") {
                    ok = ReadCurve(r, keys, w + ".shear", {"x", "y"}, {0, 0}, tl, duration);
                    tl.props[0] = d.BoneChannelIndex(bone, kBoneShearX);
                    tl.props[1] = d.BoneChannelIndex(bone, kBoneShearY);
                    tl.mode = CurveTimeline::Mode::Add;
                } else {
                    r.Problem(w, "unknown timeline \"" + kind + "\"");
                }
                // The branches set channels and mode whether or not the keys could be read; a
                // timeline that failed, or has an unknown kind, is discarded here.
                if (ok) anim->curves.push_back(std::move(tl));
            }
        }
    }
    if (const Json* slots = ObjectMember(r, a, "slots", where)) {
        for (auto& [slotName, timelines] : slots->items()) {
            std::string w = where + ".slots." + slotName;
            int slot = d.FindSlot(slotName);
            if (slot < 0) {
                r.Problem(w, "there is no slot \"" + slotName + "\"");
                continue;
            }
            if (!timelines.is_object()) {
                r.Problem(w, "is not an object");
                continue;
            }
            for (auto& [kind, keys] : timelines.items()) {
                if (kind == "color" || kind == "dark") {
                    CurveTimeline tl;
                    bool dark = kind == "dark";
                    if (ReadColorCurve(r, keys, w + "." + kind, dark ? "dark" : "color",
                                       dark ? 3 : 4, tl, duration)) {
                        // Relies on the channel constants of a slot being consecutive in the order
                        // r, g, b and, for the main colour, a. Dark has three channels, so `c`
                        // ends at 2 there.
                        for (int c = 0; c < tl.channels; ++c)
                            tl.props[c] =
                                d.SlotChannelIndex(slot, (dark ? kSlotDarkR : kSlotR) + c);
                        anim->curves.push_back(std::move(tl));
                    }
                } else if (kind == "attachment") {
                    std::vector<const Json*> list;
                    if (!ReadKeyList(r, keys, w + ".attachment", list)) continue;
                    AttachmentTimeline tl;
                    tl.slot = slot;
                    for (const Json* k : list) {
                        tl.times.push_back(KeyTime(*k));
                        duration = std::max(duration, tl.times.back());
                        // A missing, null or non-string name is stored as an empty one without a
                        // message. The entry must be pushed in any case, because `names` and
                        // `times` are matched by position.
                        auto n = k->find("name");
                        tl.names.push_back(n != k->end() && n->is_string() ? n->get<std::string>()
                                                                           : std::string());
                    }
                    anim->attachments.push_back(std::move(tl));
                } else {
                    r.Problem(w, "unknown timeline \"" + kind + "\"");
                }
            }
        }
    }
    if (const Json* ik = ObjectMember(r, a, "ik", where)) {
        for (auto& [cName, keys] : ik->items()) {
            std::string w = where + ".ik." + cName;
            int c = d.FindIkConstraint(cName);
            if (c < 0) {
                r.Problem(w, "there is no IK constraint \"" + cName + "\"");
                continue;
            }
            // A constraint's keys stand directly under its name, with no level for the kind of
            // timeline in between. The mode is left as CurveTimeline sets it, here and for the
            // transform and path constraints below.
            CurveTimeline tl;
            if (!ReadCurve(r, keys, w, {"mix"}, {1}, tl, duration)) continue;
            tl.props[0] = d.IkChannelIndex(c);
            anim->curves.push_back(std::move(tl));
            // The bend direction is a yes or no value that cannot be blended between keys, so it
            // goes into a timeline of its own. Only keys with a boolean "bendPositive" add to it:
            // of three mix keys where one has the flag, the bend timeline gets one entry, and with
            // none it is not stored. ReadCurve has already verified that the keys are objects with
            // usable times.
            IkBendTimeline bend;
            bend.constraint = c;
            for (auto& k : keys) {
                if (k.contains("bendPositive") && k["bendPositive"].is_boolean()) {
                    bend.times.push_back(KeyTime(k));
                    bend.bendPositive.push_back(k["bendPositive"].get<bool>());
                }
            }
            if (!bend.times.empty()) anim->ikBends.push_back(std::move(bend));
        }
    }
    if (const Json* tc = ObjectMember(r, a, "transform", where)) {
        for (auto& [cName, keys] : tc->items()) {
            std::string w = where + ".transform." + cName;
            int c = d.FindTransformConstraint(cName);
            if (c < 0) {
                r.Problem(w, "there is no transform constraint \"" + cName + "\"");
                continue;
            }
            CurveTimeline tl;
            if (!ReadCurve(r, keys, w, {"rotateMix", "translateMix", "scaleMix", "shearMix"},
                           {1, 1, 1, 1}, tl, duration))
                continue;
            // Channel numbers 0 to 3 follow the order of the names passed to ReadCurve above:
            // rotate, translate, scale, shear. Changing one order without the other would send a
            // mix to the wrong channel.
            for (int ch = 0; ch < 4; ++ch) tl.props[ch] = d.TransformChannelIndex(c, ch);
            anim->curves.push_back(std::move(tl));
        }
    }
    if (const Json* pc = ObjectMember(r, a, "path", where)) {
        for (auto& [cName, timelines] : pc->items()) {
            std::string w = where + ".path." + cName;
            int c = d.FindPathConstraint(cName);
            if (c < 0) {
                r.Problem(w, "there is no path constraint \"" + cName + "\"");
                continue;
            }
            if (!timelines.is_object()) {
                r.Problem(w, "is not an object");
                continue;
            }
            // Position and spacing are timelines of one channel each, while "mix" puts both mixes
            // into a single timeline, so they share key times and curves.
            for (auto& [kind, keys] : timelines.items()) {
                CurveTimeline tl;
                bool ok = false;
                if (kind == "position") {
                    ok = ReadCurve(r, keys, w + ".position", {"position"}, {0}, tl, duration);
                    tl.props[0] = d.PathChannelIndex(c, kPathPosition);
                } else if (kind == "spacing") {
                    ok = ReadCurve(r, keys, w + ".spacing", {"spacing"}, {0}, tl, duration);
                    tl.props[0] = d.PathChannelIndex(c, kPathSpacing);
                } else if (kind == "mix") {
                    ok = ReadCurve(r, keys, w + ".mix", {"rotateMix", "translateMix"}, {1, 1}, tl,
                                   duration);
                    tl.props[0] = d.PathChannelIndex(c, kPathRotateMix);
                    tl.props[1] = d.PathChannelIndex(c, kPathTranslateMix);
                } else {
                    r.Problem(w, "unknown timeline \"" + kind + "\"");
                }
                if (ok) anim->curves.push_back(std::move(tl));
            }
        }
    }
    if (const Json* events = ArrayMember(r, a, "events")) {
        std::vector<const Json*> list;
        // An empty list of events is acceptable and is tested first, because ReadKeyList would
        // report it as an error.
        if (!events->empty() && ReadKeyList(r, *events, where + ".events", list)) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Json& k = *list[i];
                std::string w = where + ".events[" + std::to_string(i) + "]";
                std::string n = r.String(k, "name", "", w);
                const EventData* ed = d.FindEvent(n);
                // Only this key is dropped, unlike a malformed key, which costs the whole list. It
                // also does not lengthen the animation, since its time has not been counted yet.
                if (ed == nullptr) {
                    r.Problem(w, "there is no event \"" + n + "\"");
                    continue;
                }
                EventKey key;
                key.time = KeyTime(k);
                duration = std::max(duration, key.time);
                // The key keeps a pointer to the event's data, so the events must be complete
                // before animations are read and stay in place afterwards.
                key.event.data = ed;
                key.event.time = key.time;
                // Each value falls back to the one of the event: with "int": 3 on the event and
                // none on the key, the key carries 3. The values are copied here, so firing the
                // event needs no further lookup for them.
                key.event.intValue = r.Int(k, "int", ed->intValue, w);
                key.event.floatValue = r.Number(k, "float", ed->floatValue, w);
                key.event.stringValue = r.String(k, "string", ed->stringValue, w);
                anim->events.push_back(std::move(key));
            }
        }
    }
    auto explicitDuration = a.find("duration");
    if (explicitDuration != a.end() && !explicitDuration->is_null()) {
        if (explicitDuration->is_number() && explicitDuration->get<float>() >= 0) {
            // An explicit duration can lengthen the animation but not cut off keys: with the last
            // key at 1.2, a duration of 1 leaves 1.2, while 2 gives 2 and a hold at the end.
            duration = std::max(duration, explicitDuration->get<float>());
        } else {
            r.Problem(where, "\"duration\" must be a number from 0");
        }
    }
    anim->duration = duration;
    d.animations.push_back(std::move(anim));
}

void ReadAnimations(const Reader& r, const Json& root, SkeletonData& d) {
    const Json* anims = ObjectMember(r, root, "animations", "");
    if (anims == nullptr) return;
    for (auto& [name, a] : anims->items()) {
        if (!a.is_object()) {
            r.Problem("animations." + name, "is not an object");
            continue;
        }
        ReadAnimation(r, name, a, d);
    }
}

// Runs after ReadAnimations, because a pair stores pointers to its two animations. Pairs have a
// direction, from one animation to the other, so the way back needs an entry of its own.
void ReadMixes(const Reader& r, const Json& root, SkeletonData& d) {
    const Json* mix = ObjectMember(r, root, "mix", "");
    if (mix == nullptr) return;
    // Negative times are raised to 0, here and for the pairs, without a message. A missing default
    // also gives 0.
    d.defaultMix = std::max(0.0f, r.Number(*mix, "default", 0, "mix"));
    auto pairs = mix->find("pairs");
    if (pairs == mix->end() || pairs->is_null()) return;
    if (!pairs->is_array()) {
        r.Problem("mix.pairs", "is not a list");
        return;
    }
    for (std::size_t i = 0; i < pairs->size(); ++i) {
        const Json& p = (*pairs)[i];
        std::string w = "mix.pairs[" + std::to_string(i) + "]";
        if (!p.is_object()) {
            r.Problem(w, "is not an object");
            continue;
        }
        std::string from = r.String(p, "from", "", w), to = r.String(p, "to", "", w);
        MixPair m;
        m.from = d.FindAnimation(from);
        m.to = d.FindAnimation(to);
        if (m.from == nullptr || m.to == nullptr) {
            // Names one animation per message; when both are unknown, it is the one in "from".
            r.Problem(w, "there is no animation \"" + (m.from == nullptr ? from : to) + "\"");
            continue;
        }
        m.duration = std::max(0.0f, r.Number(p, "duration", 0, w));
        d.mixes.push_back(m);
    }
}

}  // namespace

// Returns null only for the three failures described at the top, each of which is logged. Anything
// else gives a skeleton, possibly with entries missing, so a non-null result does not mean the
// text was free of problems.
std::shared_ptr<SkeletonData> SkeletonJson::Read(std::string_view text, std::string_view source) {
    Reader r(source);
    // The false argument turns off exceptions, so a syntax error comes back as a discarded value,
    // tested next.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        Log::Error(std::string(source) + ": the skeleton is not valid JSON");
        return nullptr;
    }
    if (!root.is_object()) {
        Log::Error(std::string(source) + ": the skeleton is not a JSON object");
        return nullptr;
    }
    auto d = std::make_shared<SkeletonData>();
    if (auto s = root.find("skeleton"); s != root.end() && s->is_object())
        d->name = r.String(*s, "name", "", "skeleton");
    if (d->name.empty()) {
        // Without a name in the text, the last part of the source name is used, minus its final
        // extension: "art/hero.skel.json" becomes "hero.skel". The slash is handled first, so that
        // a dot in a folder name is not taken for the extension.
        std::string_view base = source;
        if (auto slash = base.rfind('/'); slash != std::string_view::npos)
            base.remove_prefix(slash + 1);
        if (auto dot = base.rfind('.'); dot != std::string_view::npos) base = base.substr(0, dot);
        d->name = std::string(base);
    }
    ReadBones(r, root, *d);
    // Tests what was stored, so a list in which no bone was valid fails as well. Later steps can
    // then count on a root bone.
    if (d->bones.empty()) {
        Log::Error(std::string(source) + ": the skeleton has no bones");
        return nullptr;
    }
    ReadSlots(r, root, *d);
    ReadConstraints(r, root, *d);
    // Has to stand between the constraints and the animations: the channel indices stored in
    // timelines depend on the final number of bones, slots and constraints.
    d->Finish();  // the pose layout, which timelines address
    ReadSkins(r, root, *d);
    ReadEvents(r, root, *d);
    ReadAnimations(r, root, *d);
    ReadMixes(r, root, *d);
    // Checks the attachment names that ReadSlots could not check yet. The name may belong to any
    // skin, not just the default one, which can be null. A name found nowhere is only logged, and
    // the slot keeps it.
    for (auto& s : d->slots) {
        if (s.attachmentName.empty()) continue;
        const Skin* def = d->DefaultSkin();
        bool found = def != nullptr && def->GetAttachment(s.index, s.attachmentName) != nullptr;
        for (auto& skin : d->skins)
            found = found || skin->GetAttachment(s.index, s.attachmentName) != nullptr;
        if (!found)
            r.Problem("slots." + s.name,
                      "there is no attachment \"" + s.attachmentName + "\" in any skin");
    }
    // Called a second time now that skins, events, animations and mixes are in place too. No bone,
    // slot or constraint has been added since the first call, so the channel indices already
    // stored in the timelines still fit.
    d->Finish();
    return d;
}

}  // namespace engine
