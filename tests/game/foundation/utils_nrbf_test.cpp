/*
 * Checks the binary save format in both directions against one hand-written golden stream. FromHex
 * turns the hex text into bytes, KnownRecord gives the record those bytes describe, and Patch
 * derives altered streams from them. The writer must match the golden bytes exactly; the reader
 * must restore the record, accept its members in another order, and return null with an exact
 * reason for each damaged variant. Since both sides are compared with the same fixed bytes, a
 * mistake made alike in writer and reader cannot hide behind a round trip.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/foundation/utils.hpp"

namespace game {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins hex digits in pairs and skips all other characters, so the spaces used for grouping have
// no effect: "0E 47" gives the bytes 14 and 71. A last digit without a partner is dropped.
Bytes FromHex(std::string_view hex) {
    Bytes out;
    // First digit of the pair being read, or -1 when the next digit starts a new byte.
    int high = -1;
    for (char c : hex) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// The record that the golden stream below holds.
SavedGame KnownRecord() {
    SavedGame r;
    r.Chapters[0].Stars = {3, 2, 1, 0, 0, 0, 0, 0, 0, 0};
    r.Chapters[0].Points = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    r.Chapters[4].Stars[9] = 3;
    // 258 needs two bytes, 02 01 00 00 in the stream, so it also checks the byte order.
    r.Chapters[4].Points[9] = 258;
    r.WasTrailer = true;
    // 0.25 and 0.75 are exact in binary, so their bytes in the stream are fixed: 0000803E and
    // 0000403F.
    r.MusicValue = 0.25f;
    r.SoundValue = 0.75f;
    r.Difficulty = 2;
    return r;
}

// Ten zero int32 values, 40 bytes. It is a macro because only neighbouring string literals are
// joined into one; a named constant could not stand between them.
#define ZEROS10 \
    "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000"

// Written by hand from the stream layout, record by record (little-endian int32, 7-bit string
// lengths, library "GameFoundation").
constexpr std::string_view kGoldenHex =
    // SerializationHeaderRecord: RootId 1, HeaderId -1, version 1.0
    "00 01000000 FFFFFFFF 01000000 00000000"
    // BinaryLibrary: id 2, "GameFoundation"
    "0C 02000000 0E 47616D65466F756E646174696F6E"
    // ClassWithMembersAndTypes: id 1 "SavedGame", 5 members
    "05 01000000 09 536176656447616D65 05000000"
    "08 4368617074657273"             // Chapters
    "0A 576173547261696C6572"         // WasTrailer
    "0A 4D7573696356616C7565"         // MusicValue
    "0A 536F756E6456616C7565"         // SoundValue
    "0A 446966666963756C7479"         // Difficulty
    "04 00 00 00 00"                  // Class, Primitive x4
    "09 436861707465725B5D 02000000"  // "Chapter[]" in library 2
    "01 0B 0B 08"                     // Boolean, Single, Single, Int32
    "02000000"                        // library 2
    "09 03000000"                     // Chapters -> 3
    "01"                              // WasTrailer true
    "0000803E"                        // MusicValue 0.25
    "0000403F"                        // SoundValue 0.75
    "02000000"                        // Difficulty 2
    // BinaryArray: id 3, Single, rank 1, length 5, Class "Chapter" in library 2
    "07 03000000 00 01000000 05000000 04 07 43686170746572 02000000"
    "09 04000000 09 05000000 09 06000000 09 07000000 09 08000000"
    // ClassWithMembersAndTypes: id 4 "Chapter", Stars/Points as Int32 arrays, library 2
    "05 04000000 07 43686170746572 02000000 05 5374617273 06 506F696E7473 07 07 08 08 02000000"
    "09 09000000 09 0A000000"
    // ClassWithId: chapters 2 to 5 with MetadataId 4
    "01 05000000 04000000 09 0B000000 09 0C000000"
    "01 06000000 04000000 09 0D000000 09 0E000000"
    "01 07000000 04000000 09 0F000000 09 10000000"
    "01 08000000 04000000 09 11000000 09 12000000"
    // ArraySinglePrimitive: ids 9 to 18, length 10, Int32
    "0F 09000000 0A000000 08 03000000 02000000 01000000 00000000 00000000 00000000 00000000 "
    "00000000 00000000 00000000"
    "0F 0A000000 0A000000 08 01000000 01000000 01000000 00000000 00000000 00000000 00000000 "
    "00000000 00000000 00000000"
    "0F 0B000000 0A000000 08 " ZEROS10 "0F 0C000000 0A000000 08 " ZEROS10
    "0F 0D000000 0A000000 08 " ZEROS10 "0F 0E000000 0A000000 08 " ZEROS10
    "0F 0F000000 0A000000 08 " ZEROS10 "0F 10000000 0A000000 08 " ZEROS10
    "0F 11000000 0A000000 08 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
    "00000000 00000000 03000000"
    "0F 12000000 0A000000 08 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
    "00000000 00000000 02010000"
    // MessageEnd
    "0B";

// Replaces the first occurrence of one byte run by another; the run must be there.
Bytes Patch(const Bytes& in, std::string_view fromHex, std::string_view toHex) {
    // The search takes the first match, so a pattern needs enough neighbouring bytes to reach its
    // target: 02000000 alone would hit the library id near the start, while 0000403F 02000000 hits
    // the difficulty. The two runs may differ in length.
    const Bytes from = FromHex(fromHex);
    const Bytes to = FromHex(toHex);
    auto it = std::search(in.begin(), in.end(), from.begin(), from.end());
    // ASSERT_NE cannot be used in a function that returns a value. A missing pattern is recorded
    // as a failure here and the input comes back unchanged; in the reject test that stream then
    // parses and fails a second time.
    EXPECT_NE(it, in.end()) << "pattern not found: " << fromHex;
    if (it == in.end()) return in;
    Bytes out(in.begin(), it);
    out.insert(out.end(), to.begin(), to.end());
    out.insert(out.end(), it + static_cast<std::ptrdiff_t>(from.size()), in.end());
    return out;
}

TEST(RawSerializeExTest, WritesTheRecordGraphByteForByte) {
    const SavedGame record = KnownRecord();
    const SerializeResult result = Utils::RawSerializeEx(&record);
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(result.Bytes, FromHex(kGoldenHex));
}

// Null is no error for the writer: Ok stays true and the byte list is empty, which the reader in
// turn takes as no record.
TEST(RawSerializeExTest, NullRecordGivesNoBytes) {
    const SerializeResult result = Utils::RawSerializeEx(nullptr);
    EXPECT_TRUE(result.Ok);
    EXPECT_TRUE(result.Bytes.empty());
}

TEST(RawDeserializeExTest, ReadsTheGoldenStream) {
    const Bytes golden = FromHex(kGoldenHex);
    auto record = Utils::RawDeserializeEx(golden);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(*record, KnownRecord());
}

TEST(RawDeserializeExTest, RoundTripKeepsEveryMember) {
    SavedGame edges;
    // Stars and points may use the full int range. Volumes and difficulty are limited by the
    // reader, so these are accepted end values: 0 and 1 for the volumes, 0 for the difficulty.
    edges.Chapters[2].Stars[5] = std::numeric_limits<int>::min();
    edges.Chapters[3].Points[0] = std::numeric_limits<int>::max();
    edges.MusicValue = 0.0f;
    edges.SoundValue = 1.0f;
    edges.Difficulty = 0;
    for (const SavedGame& original : {SavedGame{}, KnownRecord(), edges}) {
        const SerializeResult written = Utils::RawSerializeEx(&original);
        ASSERT_TRUE(written.Ok);
        auto read = Utils::RawDeserializeEx(written.Bytes);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(*read, original);
    }
}

TEST(RawDeserializeExTest, RandomRecordsRoundTrip) {
    // The fixed seed gives the same generator sequence in each run, so a failing record number can
    // be reproduced.
    std::mt19937 rng(20261226);
    std::uniform_int_distribution<int> anyInt(std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max());
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int n = 0; n < 300; ++n) {
        SavedGame original;
        for (auto& chapter : original.Chapters) {
            for (int& stars : chapter.Stars) stars = anyInt(rng);
            for (int& points : chapter.Points) points = anyInt(rng);
        }
        original.WasTrailer = (rng() & 1) != 0;
        // Volumes from 0 to 1 and difficulties from 0 to 2 stay inside what the reader accepts;
        // values outside would be rejected, as the table below shows.
        original.MusicValue = unit(rng);
        original.SoundValue = unit(rng);
        original.Difficulty = static_cast<int>(rng() % 3);
        const SerializeResult written = Utils::RawSerializeEx(&original);
        ASSERT_TRUE(written.Ok);
        auto read = Utils::RawDeserializeEx(written.Bytes);
        ASSERT_NE(read, nullptr) << "record " << n;
        ASSERT_EQ(*read, original) << "record " << n;
    }
}

// Empty input gives null like a rejected stream, but leaves no log line and so is not reported as
// damage.
TEST(RawDeserializeExTest, EmptyInputGivesNullWithoutComplaint) {
    engine::LogCapture log;
    EXPECT_EQ(Utils::RawDeserializeEx({}), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(RawDeserializeExTest, MembersAreTakenByName) {
    // The saved game's class record with its members in another order.
    const Bytes golden = FromHex(kGoldenHex);
    // Names, type codes, extra type information and values are parallel lists, so all four are
    // reordered together. The new order is Difficulty, SoundValue, Chapters, WasTrailer,
    // MusicValue; the one type code 04, which belongs to Chapters, moves from first to third
    // place.
    const Bytes reordered =
        Patch(golden,
              "05000000 08 4368617074657273 0A 576173547261696C6572 0A 4D7573696356616C7565"
              "0A 536F756E6456616C7565 0A 446966666963756C7479 04 00 00 00 00"
              "09 436861707465725B5D 02000000 01 0B 0B 08 02000000 09 03000000 01 0000803E 0000403F"
              "02000000",
              "05000000 0A 446966666963756C7479 0A 536F756E6456616C7565 08 4368617074657273"
              "0A 576173547261696C6572 0A 4D7573696356616C7565 00 00 04 00 00"
              "08 0B 09 436861707465725B5D 02000000 01 0B 02000000 02000000 0000403F 09 03000000 01"
              "0000803E");
    auto record = Utils::RawDeserializeEx(reordered);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(*record, KnownRecord());
}

TEST(RawDeserializeExTest, EveryTruncatedStreamIsRejected) {
    // Rejections are logged, and this loop causes one for each prefix length. SetEcho is static,
    // so the setting would outlive the test if it were not put back below.
    engine::Log::SetEcho(false);
    const Bytes golden = FromHex(kGoldenHex);
    // Starts at 1 because empty input is a different case, and ends one byte short of the whole
    // stream, where just the MessageEnd byte is missing.
    for (std::size_t n = 1; n < golden.size(); ++n) {
        const Bytes prefix(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(n));
        // EXPECT lets the loop run on to the line that restores the echo; a failing ASSERT would
        // leave the test before it.
        EXPECT_EQ(Utils::RawDeserializeEx(prefix), nullptr) << "length " << n;
    }
    engine::Log::SetEcho(true);
}

// One damaged variant of the golden stream. Where a length changes, the contents are adjusted too,
// so that the intended check is the one that fails: "nine stars" sets the length to 9 and drops
// one value, and the huge array pairs the length 2147483647 with a run of 2147483642 nulls before
// the 5 real chapters.
struct RejectCase {
    const char* name;
    const char* from;  // byte run of the golden stream
    // May be longer or shorter than the run it replaces. As a string length in 7-bit groups,
    // FFFFFFFF07 is 2147483647, while FFFFFFFFFF01 still announces more after its fifth group.
    const char* to;    // its replacement
    // Compared in full with the reader's error text, so rewording a message there means changing
    // it here.
    const char* reason;
};

// Each case changes one thing in the golden stream.
const RejectCase kRejectCases[] = {
    {"string length beyond the input", "0E 47616D65", "FFFFFFFF07 47616D65",
     "the stream ends inside a record"},
    {"string length over 5 groups", "0E 47616D65", "FFFFFFFFFF01 47616D65",
     "invalid string length"},
    {"int array length beyond the input", "0F 09000000 0A000000", "0F 09000000 FFFFFF7F",
     "the stream ends inside a record"},
    {"negative int array length", "0F 09000000 0A000000", "0F 09000000 FFFFFFFF",
     "negative array length"},
    {"huge chapter array of nulls", "05000000 04 07 43686170746572 02000000 09 04000000",
     "FFFFFF7F 04 07 43686170746572 02000000 0E FAFFFF7F 09 04000000",
     "the record does not have 5 chapters"},
    {"foreign root class", "09 536176656447616D65", "09 4576696C47616D65 21", "foreign class"},
    {"foreign element class", "04 07 43686170746572 02000000 09",
     "04 07 4368617074657A 02000000 09", "foreign array element class"},
    {"foreign member class", "09 436861707465725B5D", "09 536F6D657468696E67",
     "unexpected member class"},
    {"foreign library", "0E 47616D65466F756E646174696F6E", "0E 47786D65466F756E646174696F6E",
     "foreign library"},
    {"unknown member name", "0A 446966666963756C7479", "0A 446966666963756C7478", "unknown member"},
    {"member type changed", "01 0B 0B 08 02000000", "01 0B 0B 0B 02000000",
     "unexpected member type"},
    {"difficulty 3", "0000403F 02000000", "0000403F 03000000", "difficulty out of range"},
    {"difficulty -1", "0000403F 02000000", "0000403F FFFFFFFF", "difficulty out of range"},
    {"music NaN", "0000803E 0000403F", "0000C07F 0000403F", "volume out of range"},
    {"sound infinite", "0000403F 02000000", "0000807F 02000000", "volume out of range"},
    {"sound above 1", "0000403F 02000000", "0000C03F 02000000", "volume out of range"},
    {"music negative", "0000803E 0000403F", "000080BE 0000403F", "volume out of range"},
    {"nine stars", "0F 09000000 0A000000 08 03000000", "0F 09000000 09000000 08",
     "a chapter does not have 10 levels"},
    {"four chapters", "05000000 04 07 43686170746572 02000000 09 04000000",
     "04000000 04 07 43686170746572 02000000", "the record does not have 5 chapters"},
    {"null chapters", "09 03000000 01", "0A 01", "the chapters are missing"},
    {"null run in chapters", "09 04000000 09 05000000", "0D 02",
     "the record does not have 5 chapters"},
    {"null run too long", "09 04000000 09 05000000", "0D 06", "invalid null run"},
    {"reference to nothing", "09 08000000", "09 63000000", "a chapter is missing"},
    {"reference of the wrong kind", "09 09000000 09 0A000000", "09 0B000000 09 04000000",
     "a chapter's stars or points are missing"},
    {"duplicate object id", "01 05000000 04000000", "01 06000000 04000000",
     "duplicate object id 6"},
    {"unknown class description", "01 05000000 04000000", "01 05000000 05000000",
     "reference to an unknown class description"},
    {"unknown library id", "01 0B 0B 08 02000000", "01 0B 0B 08 07000000",
     "reference to an unknown library"},
    {"unexpected record kind", "0F 12000000", "06 12000000", "unexpected record type 6"},
    {"bytes after the end", "02010000 0B", "02010000 0B 00", "bytes after the end of the message"},
    {"wrong version", "FFFFFFFF 01000000 00000000", "FFFFFFFF 02000000 00000000",
     "unsupported stream version"},
    {"not a header", "00 01000000 FFFFFFFF", "0B 01000000 FFFFFFFF",
     "the stream does not start with a header"},
};

TEST(RawDeserializeExTest, RejectsStreamsThatAreNotTheRecordGraph) {
    const Bytes golden = FromHex(kGoldenHex);
    // The volume cases put in NaN (0000C07F), infinity (0000807F), 1.5 (0000C03F) and -0.25
    // (000080BE). NaN needs its own case: it is neither below 0 nor above 1, so a check for those
    // two alone would accept it.
    for (const RejectCase& c : kRejectCases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the logged reason has to come from this stream and not
        // from an earlier one.
        engine::LogCapture log;
        std::string error;
        EXPECT_EQ(Utils::RawDeserializeEx(Patch(golden, c.from, c.to), &error), nullptr);
        // A null run of 2 and the 3 references left still fill the array of 5, yet the stream is
        // rejected with the chapter-count reason. A run of 6 overruns the array and has a reason
        // of its own.
        EXPECT_EQ(error, c.reason);
        EXPECT_TRUE(log.Contains(std::string("Saved game data rejected: ") + c.reason));
    }
}

}  // namespace
}  // namespace game
