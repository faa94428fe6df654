/*
 * Converts a SavedGame to and from an MS-NRBF byte stream, and sets a transform's scale in world
 * terms. Writing is one pass with object ids fixed in advance, so a reference can precede the
 * object it names. Reading has two phases: GraphReader parses the records into tables keyed by id,
 * then follows the references from the root and copies the values into a new SavedGame. Both
 * directions rely on the same member tables, whose order is the write order and whose indexes are
 * the reader's slot numbers. The first error ends the reading and yields a null record with a
 * reason.
 */
#include "game/foundation/utils.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <variant>

#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/transform.hpp"

namespace game {
namespace {

// Floats travel as the bits of a 32-bit integer, and level values pass between int and
// std::int32_t, so both types must be four bytes wide.
static_assert(sizeof(int) == 4 && sizeof(float) == 4);

// MS-NRBF record kinds, member kinds and primitive kinds used by the record graph.
enum RecordType : std::uint8_t {
    kSerializedStreamHeader = 0,
    kClassWithId = 1,
    kClassWithMembersAndTypes = 5,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
};

enum BinaryType : std::uint8_t {
    kBinaryTypePrimitive = 0,
    kBinaryTypeClass = 4,
    kBinaryTypePrimitiveArray = 7,
};

enum PrimitiveType : std::uint8_t {
    kPrimitiveBoolean = 1,
    kPrimitiveInt32 = 8,
    kPrimitiveSingle = 11,
};

// The one-dimensional layout without lower bounds, which is why the length follows the rank
// directly in the record.
constexpr std::uint8_t kBinaryArraySingle = 0;

// These names go into the stream and are compared exactly on reading, so changing one makes
// existing saves unreadable.
constexpr std::string_view kSavedGameClass = "SavedGame";
constexpr std::string_view kChapterClass = "Chapter";
constexpr std::string_view kChapterArrayClass = "Chapter[]";

// One member of a record class: its name and the type the stream must declare for it.
struct MemberSpec {
    std::string_view name;
    std::uint8_t binaryType;
    std::uint8_t primitiveType;  // for Primitive and PrimitiveArray
    // Empty for the primitive kinds; it is looked at only when binaryType is Class.
    std::string_view className;  // for Class
};

// The order is a contract: WriteSavedGame emits the values in this order without naming them, and
// ReadMemberValues switches on the index, so MusicValue must stay at 2 to be read by case 2.
constexpr MemberSpec kSavedGameMembers[] = {
    {"Chapters", kBinaryTypeClass, 0, kChapterArrayClass},
    {"WasTrailer", kBinaryTypePrimitive, kPrimitiveBoolean, {}},
    {"MusicValue", kBinaryTypePrimitive, kPrimitiveSingle, {}},
    {"SoundValue", kBinaryTypePrimitive, kPrimitiveSingle, {}},
    {"Difficulty", kBinaryTypePrimitive, kPrimitiveInt32, {}},
};
// Sizes the reader's per-class arrays for both classes, so it must not be smaller than the longer
// member table.
constexpr int kSavedGameMemberCount = 5;

// ReadMemberValues takes slot 0 as the stars and any other slot as the points.
constexpr MemberSpec kChapterMembers[] = {
    {"Stars", kBinaryTypePrimitiveArray, kPrimitiveInt32, {}},
    {"Points", kBinaryTypePrimitiveArray, kPrimitiveInt32, {}},
};

// ---------------------------------------------------------------------------------------------
// Writer

class StreamWriter {
  public:
    explicit StreamWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Byte(std::uint8_t v) { out_.push_back(v); }
    // Low byte first: 258 becomes 02 01 00 00. The shifts work on the unsigned value, so -1
    // becomes four FF bytes.
    void Int32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            out_.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    void Single(float v) { Int32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
    // Length-prefixed string: 7-bit groups of the byte length, low group first, then UTF-8.
    void String(std::string_view s) {
        auto length = static_cast<std::uint32_t>(s.size());
        while (length >= 0x80) {
            // A length of 300 gives AC, then 02: the cast keeps the low byte of 300 | 0x80, and
            // 300 >> 7 is 2.
            out_.push_back(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        // The last group has its high bit clear, which tells the reader to stop; an empty string
        // is a single zero byte.
        out_.push_back(static_cast<std::uint8_t>(length));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void Reference(std::int32_t id) {
        Byte(kMemberReference);
        Int32(id);
    }

  private:
    // Belongs to the caller and must outlive the writer.
    std::vector<std::uint8_t>& out_;
};

// The format keeps names, kinds and extra type data in three separate runs, so the members are
// walked three times. Each run must use the same order, since position alone ties them together.
void WriteMemberTypes(StreamWriter& w, std::span<const MemberSpec> members,
                      std::int32_t libraryId) {
    w.Int32(static_cast<std::int32_t>(members.size()));
    for (const MemberSpec& m : members) w.String(m.name);
    for (const MemberSpec& m : members) w.Byte(m.binaryType);
    for (const MemberSpec& m : members) {
        if (m.binaryType == kBinaryTypeClass) {
            w.String(m.className);
            w.Int32(libraryId);
        } else {
            w.Byte(m.primitiveType);
        }
    }
    // This last id names the library of the class itself, not of its last member.
    w.Int32(libraryId);
}

// Appends the whole stream to `out`. The ids promised by the references must match the ids written
// with the objects later on, so a change to the order of the records has to keep both sides in
// step.
void WriteSavedGame(const SavedGame& record, std::vector<std::uint8_t>& out) {
    StreamWriter w(out);
    // Identifiers in the order the writer meets the objects: root, library, chapter array,
    // chapters, then each chapter's stars and points as that chapter is written.
    constexpr std::int32_t rootId = 1;
    constexpr std::int32_t libraryId = 2;
    constexpr std::int32_t arrayId = 3;
    constexpr std::int32_t firstChapterId = 4;
    // With five chapters this is 9, just after the chapter ids 4 to 8.
    constexpr std::int32_t firstIntArrayId = firstChapterId + SavedGame::ChapterCount;

    w.Byte(kSerializedStreamHeader);
    w.Int32(rootId);
    w.Int32(-1);  // no header objects
    w.Int32(1);   // major version
    w.Int32(0);   // minor version

    // The library record comes before any class, because the reader accepts a library id only once
    // it has read that library.
    w.Byte(kBinaryLibrary);
    w.Int32(libraryId);
    w.String(Utils::LibraryName);

    w.Byte(kClassWithMembersAndTypes);
    w.Int32(rootId);
    w.String(kSavedGameClass);
    WriteMemberTypes(w, kSavedGameMembers, libraryId);
    // The values follow in the order of kSavedGameMembers. The primitives stand bare, while the
    // chapter array is a reference record with its own kind byte.
    w.Reference(arrayId);
    w.Byte(record.WasTrailer ? 1 : 0);
    w.Single(record.MusicValue);
    w.Single(record.SoundValue);
    w.Int32(record.Difficulty);

    w.Byte(kBinaryArray);
    w.Int32(arrayId);
    w.Byte(kBinaryArraySingle);
    w.Int32(1);  // rank
    w.Int32(SavedGame::ChapterCount);
    w.Byte(kBinaryTypeClass);
    w.String(kChapterClass);
    w.Int32(libraryId);
    for (std::int32_t i = 0; i < SavedGame::ChapterCount; ++i) w.Reference(firstChapterId + i);

    // The first chapter carries the class description; the others point at it.
    for (std::int32_t i = 0; i < SavedGame::ChapterCount; ++i) {
        const std::int32_t id = firstChapterId + i;
        if (i == 0) {
            w.Byte(kClassWithMembersAndTypes);
            w.Int32(id);
            w.String(kChapterClass);
            WriteMemberTypes(w, kChapterMembers, libraryId);
        } else {
            w.Byte(kClassWithId);
            w.Int32(id);
            // A class description is filed under the id of the object that carried it, so this
            // names the first chapter.
            w.Int32(firstChapterId);
        }
        // For chapter 2 of five these are 13 and 14: 9 + 2 * 2, and the one after it.
        w.Reference(firstIntArrayId + 2 * i);
        w.Reference(firstIntArrayId + 2 * i + 1);
    }

    // Visits the arrays in the order the references were numbered, stars before points and chapter
    // by chapter, because the running id is all that links an array to its chapter.
    std::int32_t id = firstIntArrayId;
    for (const Chapter& chapter : record.Chapters) {
        for (const auto* values : {&chapter.Stars, &chapter.Points}) {
            w.Byte(kArraySinglePrimitive);
            w.Int32(id++);
            w.Int32(static_cast<std::int32_t>(values->size()));
            w.Byte(kPrimitiveInt32);
            for (int v : *values) w.Int32(v);
        }
    }

    w.Byte(kMessageEnd);
}

// ---------------------------------------------------------------------------------------------
// Reader

// Bounded cursor over untrusted bytes: every read checks what is left first.
class StreamReader {
  public:
    explicit StreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The position moves only after a successful length check, so it cannot pass the end and the
    // subtraction cannot wrap.
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool Byte(std::uint8_t& v) {
        if (Remaining() < 1) return false;
        v = bytes_[pos_++];
        return true;
    }
    // On failure both the position and `v` stay as they were.
    bool Int32(std::int32_t& v) {
        if (Remaining() < 4) return false;
        std::uint32_t u = 0;
        // Each byte is widened to unsigned before the shift; as a plain int, a high byte shifted
        // by 24 would reach the sign bit.
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool Single(float& v) {
        std::int32_t bits = 0;
        if (!Int32(bits)) return false;
        v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        return true;
    }
    enum class StringStatus { Ok, Truncated, Invalid };

    // A view into the input; valid while the input is.
    StringStatus String(std::string_view& s) {
        std::uint32_t length = 0;
        for (int group = 0;; ++group) {
            std::uint8_t b = 0;
            if (!Byte(b)) return StringStatus::Truncated;
            // At most five groups, and the length must fit a non-negative 32-bit int.
            if (group == 4 && b > 0x07) return StringStatus::Invalid;
            // The bytes AC 02 give 0x2C + (2 << 7) = 300. The limit on the fifth byte leaves bits
            // 28 to 30 for it and also rules out a continuation bit, so the shift never exceeds 28
            // and the loop ends.
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * group);
            if ((b & 0x80) == 0) break;
        }
        // Compared before the view is made, so a declared length beyond the input never becomes a
        // view.
        if (length > Remaining()) return StringStatus::Truncated;
        s = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return StringStatus::Ok;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Tells ReadMemberValues which object to build and how to interpret the slots.
enum class ClassKind { SavedGame, Chapter };

// A class description from a ClassWithMembersAndTypes record: for each member in stream order,
// the index of the record member it fills.
struct ClassMeta {
    ClassKind kind;
    int memberCount = 0;
    // Only the first memberCount entries count. A chapter that lists Points before Stars has 1, 0
    // here, so its first value goes to the points.
    std::array<int, kSavedGameMemberCount> slots{};
};

// A reference value: 0 is null.
using Ref = std::int32_t;

// The values as read: the chapters are still an id, and the ranges are not checked until Resolve.
struct SavedGameObject {
    Ref chapters = 0;
    bool wasTrailer = false;
    float musicValue = 0;
    float soundValue = 0;
    std::int32_t difficulty = 0;
};

struct ChapterObject {
    Ref stars = 0;
    Ref points = 0;
};

struct ChapterArrayObject {
    // The declared length, nulls included, so it can exceed the number of elements kept.
    std::int32_t length = 0;
    std::vector<std::pair<std::int32_t, Ref>> elements;  // index and reference of non-null ones
};

struct IntArrayObject {
    std::vector<std::int32_t> values;
};

using Object = std::variant<SavedGameObject, ChapterObject, ChapterArrayObject, IntArrayObject>;

// Good for one Read, since the cursor and the tables are not reset. The reading helpers return
// false after storing a reason, and each caller passes that false on without adding its own.
class GraphReader {
  public:
    explicit GraphReader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    std::shared_ptr<SavedGame> Read() {
        if (!ReadRecords()) return nullptr;
        return Resolve();
    }

    // Meaningful once Read has returned null.
    const std::string& Error() const { return error_; }

  private:
    // Keeps the first reason, so an outer step cannot hide the cause found deeper down. The
    // constant false result allows both `return Fail(...)` and `read || Truncated()`.
    bool Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }
    bool Truncated() { return Fail("the stream ends inside a record"); }

    // Fails with the reason itself, so callers only return false.
    bool String(std::string_view& s) {
        switch (in_.String(s)) {
            case StreamReader::StringStatus::Ok:
                return true;
            case StreamReader::StringStatus::Truncated:
                return Truncated();
            case StreamReader::StringStatus::Invalid:
                return Fail("invalid string length");
        }
        return false;
    }

    // Requires the header first, then dispatches on each record's kind until the end mark.
    // References and nulls are consumed by the record that holds them, so meeting one at this
    // level is an error.
    bool ReadRecords() {
        std::uint8_t type = 0;
        if (!in_.Byte(type)) return Truncated();
        if (type != kSerializedStreamHeader) return Fail("the stream does not start with a header");
        std::int32_t headerId = 0, major = 0, minor = 0;
        if (!in_.Int32(rootId_) || !in_.Int32(headerId) || !in_.Int32(major) || !in_.Int32(minor)) {
            return Truncated();
        }
        if (major != 1 || minor != 0) return Fail("unsupported stream version");
        // Zero stands for null and object ids must be positive, so no object could match a lower
        // root id.
        if (rootId_ <= 0) return Fail("invalid root id");

        for (;;) {
            if (!in_.Byte(type)) return Truncated();
            bool ok = false;
            switch (type) {
                case kBinaryLibrary:
                    ok = ReadLibrary();
                    break;
                case kClassWithMembersAndTypes:
                    ok = ReadClassWithMembersAndTypes();
                    break;
                case kClassWithId:
                    ok = ReadClassWithId();
                    break;
                case kBinaryArray:
                    ok = ReadBinaryArray();
                    break;
                case kArraySinglePrimitive:
                    ok = ReadArraySinglePrimitive();
                    break;
                case kMessageEnd:
                    // The end mark must be the last byte; a complete stream with even one byte
                    // after it is rejected.
                    if (in_.Remaining() != 0) return Fail("bytes after the end of the message");
                    return true;
                default:
                    return Fail("unexpected record type " + std::to_string(type));
            }
            if (!ok) return false;
        }
    }

    // Checks without claiming, for the class record, whose id is claimed later by AddObject.
    // Libraries and objects share one set of ids, so an object cannot reuse a library's id.
    bool CheckFreshId(std::int32_t id) {
        if (id <= 0) return Fail("invalid object id " + std::to_string(id));
        if (usedIds_.count(id) != 0) return Fail("duplicate object id " + std::to_string(id));
        return true;
    }

    bool ClaimId(std::int32_t id) {
        if (!CheckFreshId(id)) return false;
        usedIds_.insert(id);
        return true;
    }

    // Claiming the id first guarantees that emplace finds no earlier entry, so the object is
    // really stored.
    bool AddObject(std::int32_t id, Object object) {
        if (!ClaimId(id)) return false;
        objects_.emplace(id, std::move(object));
        return true;
    }

    // Looks only at libraries already read, so a library has to precede the classes and arrays
    // that name it.
    bool CheckLibrary(std::int32_t id) {
        if (libraries_.count(id) == 0) return Fail("reference to an unknown library");
        return true;
    }

    bool ReadLibrary() {
        std::int32_t id = 0;
        std::string_view name;
        if (!in_.Int32(id)) return Truncated();
        if (!String(name)) return false;
        if (name != Utils::LibraryName) return Fail("foreign library");
        if (!ClaimId(id)) return false;
        libraries_.insert(id);
        return true;
    }

    // Reads a class description and, right behind it, the values of the first object of that
    // class. The description must agree with the member table in names, kinds and count; only the
    // member order is free, and the slots record it.
    bool ReadClassWithMembersAndTypes() {
        std::int32_t id = 0;
        std::string_view name;
        if (!in_.Int32(id)) return Truncated();
        if (!String(name)) return false;
        std::span<const MemberSpec> specs;
        ClassMeta meta{};
        if (name == kSavedGameClass) {
            meta.kind = ClassKind::SavedGame;
            specs = kSavedGameMembers;
        } else if (name == kChapterClass) {
            meta.kind = ClassKind::Chapter;
            specs = kChapterMembers;
        } else {
            return Fail("foreign class");
        }
        std::int32_t count = 0;
        if (!in_.Int32(count)) return Truncated();
        // An equal count together with the duplicate test below means that no member is missing.
        // It also keeps the loop indexes inside the fixed-size arrays, so it must come before the
        // loops.
        if (count != static_cast<std::int32_t>(specs.size()))
            return Fail("unexpected member count");
        meta.memberCount = count;

        // Members come by name, in any order, each once.
        std::array<bool, kSavedGameMemberCount> seen{};
        for (int i = 0; i < count; ++i) {
            std::string_view member;
            if (!String(member)) return false;
            int slot = -1;
            for (std::size_t s = 0; s < specs.size(); ++s) {
                if (specs[s].name == member) slot = static_cast<int>(s);
            }
            if (slot < 0) return Fail("unknown member");
            if (seen[static_cast<std::size_t>(slot)]) return Fail("duplicate member");
            seen[static_cast<std::size_t>(slot)] = true;
            // Indexed by position in the stream, holding the position in the member table.
            meta.slots[static_cast<std::size_t>(i)] = slot;
        }
        std::array<std::uint8_t, kSavedGameMemberCount> binaryTypes{};
        for (int i = 0; i < count; ++i) {
            if (!in_.Byte(binaryTypes[static_cast<std::size_t>(i)])) return Truncated();
        }
        // The kinds arrive in stream order, so each is compared with the entry its slot names, not
        // with the entry at the same position.
        for (int i = 0; i < count; ++i) {
            const MemberSpec& spec =
                specs[static_cast<std::size_t>(meta.slots[static_cast<std::size_t>(i)])];
            if (binaryTypes[static_cast<std::size_t>(i)] != spec.binaryType) {
                return Fail("unexpected member type");
            }
            if (spec.binaryType == kBinaryTypeClass) {
                std::string_view typeName;
                std::int32_t libraryId = 0;
                if (!String(typeName)) return false;
                if (!in_.Int32(libraryId)) return Truncated();
                if (typeName != spec.className) return Fail("unexpected member class");
                if (!CheckLibrary(libraryId)) return false;
            } else {
                std::uint8_t primitive = 0;
                if (!in_.Byte(primitive)) return Truncated();
                if (primitive != spec.primitiveType) return Fail("unexpected member type");
            }
        }
        std::int32_t libraryId = 0;
        if (!in_.Int32(libraryId)) return Truncated();
        if (!CheckLibrary(libraryId)) return false;
        // The record describes its class and is the first object of it; the object claims the id.
        if (!CheckFreshId(id)) return false;
        // The id is fresh, so emplace inserts this description rather than returning an older one.
        // The reference stays valid because map entries do not move.
        const ClassMeta& stored = metas_.emplace(id, meta).first->second;
        return ReadMemberValues(id, stored);
    }

    // Reads an object that borrows an earlier description: id 5 with metadata id 4 takes its
    // values by the slots stored with object 4. The description must already have been read.
    bool ReadClassWithId() {
        std::int32_t id = 0, metadataId = 0;
        if (!in_.Int32(id) || !in_.Int32(metadataId)) return Truncated();
        auto it = metas_.find(metadataId);
        if (it == metas_.end()) return Fail("reference to an unknown class description");
        return ReadMemberValues(id, it->second);
    }

    // A member that holds an object: a reference or null, never an inline object.
    bool ReadReferenceValue(Ref& ref) {
        std::uint8_t type = 0;
        if (!in_.Byte(type)) return Truncated();
        if (type == kObjectNull) {
            ref = 0;
            return true;
        }
        if (type != kMemberReference) return Fail("unexpected record in a member value");
        if (!in_.Int32(ref)) return Truncated();
        // Null has a record kind of its own, so a zero id is refused here. Whether the id names an
        // object is left to Resolve, because that object may come later in the stream.
        if (ref <= 0) return Fail("invalid reference");
        return true;
    }

    // Takes the values in stream order and uses the slot to pick the field each one fills. The
    // object is stored only after its last value was read, and AddObject then rejects a repeated
    // id.
    bool ReadMemberValues(std::int32_t id, const ClassMeta& meta) {
        if (meta.kind == ClassKind::SavedGame) {
            SavedGameObject object;
            for (int i = 0; i < meta.memberCount; ++i) {
                bool ok = true;
                switch (meta.slots[static_cast<std::size_t>(i)]) {
                    case 0:
                        ok = ReadReferenceValue(object.chapters);
                        break;
                    case 1: {
                        std::uint8_t b = 0;
                        if (!in_.Byte(b)) return Truncated();
                        // A byte such as 2 is rejected rather than counted as true.
                        if (b > 1) return Fail("invalid bool value");
                        object.wasTrailer = b == 1;
                        break;
                    }
                    case 2:
                        ok = in_.Single(object.musicValue) || Truncated();
                        break;
                    case 3:
                        ok = in_.Single(object.soundValue) || Truncated();
                        break;
                    case 4:
                        ok = in_.Int32(object.difficulty) || Truncated();
                        break;
                    default:
                        break;
                }
                if (!ok) return false;
            }
            return AddObject(id, object);
        }
        ChapterObject object;
        for (int i = 0; i < meta.memberCount; ++i) {
            Ref& target =
                meta.slots[static_cast<std::size_t>(i)] == 0 ? object.stars : object.points;
            if (!ReadReferenceValue(target)) return false;
        }
        return AddObject(id, object);
    }

    // Accepts only a one-dimensional array of chapters. Its entries are references or nulls, and
    // the references are kept as ids for Resolve to follow.
    bool ReadBinaryArray() {
        std::int32_t id = 0, rank = 0, length = 0;
        std::uint8_t arrayType = 0, elementType = 0;
        if (!in_.Int32(id) || !in_.Byte(arrayType) || !in_.Int32(rank)) return Truncated();
        if (arrayType != kBinaryArraySingle || rank != 1) return Fail("unexpected array shape");
        if (!in_.Int32(length) || !in_.Byte(elementType)) return Truncated();
        if (length < 0) return Fail("negative array length");
        if (elementType != kBinaryTypeClass) return Fail("unexpected array element type");
        std::string_view elementClass;
        std::int32_t libraryId = 0;
        if (!String(elementClass)) return false;
        if (!in_.Int32(libraryId)) return Truncated();
        if (elementClass != kChapterClass) return Fail("foreign array element class");
        if (!CheckLibrary(libraryId)) return false;

        // Only non-null elements are kept, so memory grows with the input read, not with the
        // declared length.
        ChapterArrayObject array;
        array.length = length;
        // Counts array positions, nulls included, and so gives each reference its index: a null
        // run of 2 followed by three references puts them at 2, 3 and 4.
        std::int32_t filled = 0;
        while (filled < length) {
            std::uint8_t type = 0;
            if (!in_.Byte(type)) return Truncated();
            std::int64_t nulls = 0;
            switch (type) {
                case kMemberReference: {
                    Ref ref = 0;
                    if (!in_.Int32(ref)) return Truncated();
                    if (ref <= 0) return Fail("invalid reference");
                    array.elements.emplace_back(filled, ref);
                    ++filled;
                    // Skips the null run check below, which would reject the zero count of a
                    // reference.
                    continue;
                }
                case kObjectNull:
                    nulls = 1;
                    break;
                case kObjectNullMultiple256: {
                    std::uint8_t n = 0;
                    if (!in_.Byte(n)) return Truncated();
                    nulls = n;
                    break;
                }
                case kObjectNullMultiple: {
                    std::int32_t n = 0;
                    if (!in_.Int32(n)) return Truncated();
                    nulls = n;
                    break;
                }
                default:
                    return Fail("unexpected record in an array");
            }
            // A run of zero would not advance the array, a negative one would move it back, and a
            // long one would pass the end: with length 5 and 3 filled, a run of 3 is rejected.
            if (nulls < 1 || nulls > static_cast<std::int64_t>(length - filled)) {
                return Fail("invalid null run");
            }
            filled += static_cast<std::int32_t>(nulls);
        }
        return AddObject(id, std::move(array));
    }

    bool ReadArraySinglePrimitive() {
        std::int32_t id = 0, length = 0;
        std::uint8_t primitive = 0;
        if (!in_.Int32(id) || !in_.Int32(length) || !in_.Byte(primitive)) return Truncated();
        if (length < 0) return Fail("negative array length");
        if (primitive != kPrimitiveInt32) return Fail("unexpected array element type");
        // Checked before the resize, so the memory requested is limited by the bytes present: with
        // 12 bytes left, a length of 4 fails. Dividing the remainder avoids a product that could
        // overflow.
        if (static_cast<std::size_t>(length) > in_.Remaining() / 4) return Truncated();
        IntArrayObject array;
        array.values.resize(static_cast<std::size_t>(length));
        // The length check has covered these bytes, so the reads cannot fail and their results
        // need no test.
        for (auto& v : array.values) in_.Int32(v);
        return AddObject(id, std::move(array));
    }

    // Gives null alike for a null reference, an unknown id and an object of another kind; the
    // caller supplies the reason. The pointer stays valid because Resolve does not change the
    // table.
    template <class T>
    const T* Find(Ref ref) {
        if (ref == 0) return nullptr;
        auto it = objects_.find(ref);
        if (it == objects_.end()) return nullptr;
        return std::get_if<T>(&it->second);
    }

    bool CopyInts(Ref ref, std::array<int, Chapter::LevelCount>& out) {
        const auto* array = Find<IntArrayObject>(ref);
        if (!array) return Fail("a chapter's stars or points are missing");
        // The target has a fixed size, so an exact match is needed before the copy: a longer array
        // would write past its end, and a shorter one would leave levels unset.
        if (array->values.size() != out.size()) return Fail("a chapter does not have 10 levels");
        std::copy(array->values.begin(), array->values.end(), out.begin());
        return true;
    }

    // The counterpart of Fail for functions that return a record instead of a bool.
    std::shared_ptr<SavedGame> Reject(std::string why) {
        Fail(std::move(why));
        return nullptr;
    }

    // Runs after the end mark, when the object table is complete, so the order of the objects in
    // the stream does not matter. It starts at the root and copies only what the root reaches.
    std::shared_ptr<SavedGame> Resolve() {
        const auto* root = Find<SavedGameObject>(rootId_);
        if (!root) return Reject("the root is not a saved game");
        const auto* chapters = Find<ChapterArrayObject>(root->chapters);
        if (!chapters) return Reject("the chapters are missing");
        // Both tests are needed: five entries with one null have the right length but four
        // elements, and six entries with one null have five elements but an index up to 5.
        // Together they leave exactly the indexes 0 to 4, once each.
        if (chapters->length != SavedGame::ChapterCount ||
            chapters->elements.size() != static_cast<std::size_t>(SavedGame::ChapterCount)) {
            return Reject("the record does not have 5 chapters");
        }
        // Stays local until the checks have passed, so a failure returns null and not a
        // half-filled record.
        auto record = std::make_shared<SavedGame>();
        for (const auto& [index, ref] : chapters->elements) {
            const auto* chapter = Find<ChapterObject>(ref);
            if (!chapter) return Reject("a chapter is missing");
            Chapter& target = record->Chapters[static_cast<std::size_t>(index)];
            // The values are copied, so two entries that refer to the same chapter object still
            // get separate arrays.
            if (!CopyInts(chapter->stars, target.Stars) ||
                !CopyInts(chapter->points, target.Points)) {
                // CopyInts has already stored the reason.
                return nullptr;
            }
        }
        if (root->difficulty < 0 || root->difficulty > 2) {
            return Reject("difficulty out of range");
        }
        for (float volume : {root->musicValue, root->soundValue}) {
            // NaN compares false with both limits and would pass them, so the finite test is
            // needed as well. The limits 0 and 1 themselves are accepted.
            if (!std::isfinite(volume) || volume < 0.0f || volume > 1.0f) {
                return Reject("volume out of range");
            }
        }
        record->WasTrailer = root->wasTrailer;
        record->MusicValue = root->musicValue;
        record->SoundValue = root->soundValue;
        record->Difficulty = root->difficulty;
        return record;
    }

    StreamReader in_;
    std::string error_;
    std::int32_t rootId_ = 0;
    // Ids of libraries and objects together; metadata ids are not added separately, as each is
    // also the id of an object.
    std::set<std::int32_t> usedIds_;
    std::set<std::int32_t> libraries_;
    // Keyed by the id of the object that carried the description.
    std::map<std::int32_t, ClassMeta> metas_;
    // Filled while records are read and only looked up during Resolve.
    std::map<std::int32_t, Object> objects_;
};

}  // namespace

// A null record returns the result as constructed, with nothing written. Running out of memory is
// reported in the result instead of leaving as an exception.
SerializeResult Utils::RawSerializeEx(const SavedGame* record) {
    SerializeResult result;
    if (!record) return result;
    try {
        WriteSavedGame(*record, result.Bytes);
    } catch (const std::bad_alloc&) {
        // Drops the part already written, so a failed result does not carry half a stream.
        result.Bytes = {};
        result.Ok = false;
        result.Error = "out of memory while writing the saved game";
    }
    return result;
}

// Empty input returns null without a warning or an error text; other rejected input returns null,
// logs the reason and stores it when `error` is given. On success and on empty input `*error`
// keeps its old value, so callers must judge by the returned pointer.
std::shared_ptr<SavedGame> Utils::RawDeserializeEx(std::span<const std::uint8_t> bytes,
                                                   std::string* error) {
    if (bytes.empty()) return nullptr;
    std::shared_ptr<SavedGame> record;
    std::string why;
    try {
        GraphReader reader(bytes);
        record = reader.Read();
        // Copied out here because the reader, which owns the text, ends with the try block.
        if (!record) why = reader.Error();
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    }
    if (!record) {
        engine::Log::Warning("Saved game data rejected: " + why);
        if (error) *error = why;
    }
    return record;
}

// Finds the local scale that gives the requested world scale. With the local scale set to one,
// LossyScale reports the parents' share alone, and dividing by it gives the answer: 3 wanted under
// a parent scale of 2 makes 1.5.
void Utils::SetGlobalScale(engine::Transform* transform, engine::Vector3 scale) {
    if (transform == nullptr) {
        engine::Log::Error("Utils.SetGlobalScale: no transform given");
        return;
    }
    // Kept because the measurement below overwrites the local scale, and a failure has to put it
    // back.
    const engine::Vector3 previous = transform->LocalScale();
    transform->SetLocalScale(engine::Vector3::One());
    const engine::Vector3 world = transform->LossyScale();
    // A zero (or vanishing) parent scale would put inf or NaN into the transform.
    bool valid = world.x != 0 && world.y != 0 && world.z != 0;
    engine::Vector3 local;
    if (valid) {
        local = {scale.x / world.x, scale.y / world.y, scale.z / world.z};
        // A divisor that is not zero can still be small enough for the quotient to overflow; a
        // request that is itself infinite or NaN is caught here too.
        valid = std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z);
    }
    if (!valid) {
        transform->SetLocalScale(previous);
        engine::Log::Error("Utils.SetGlobalScale: the parents' world scale " +
                               engine::ToText(world) +
                               " cannot give the requested scale; the local scale is kept",
                           transform);
        return;
    }
    transform->SetLocalScale(local);
}

}  // namespace game
