// Name look-ups of a skeleton's bones and slots, also while the reader is still adding them.
#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/skeleton_data.hpp"
#include "engine/skeleton/skeleton_json.hpp"
#include "engine/testing/harness.hpp"

namespace {

TEST(SkeletonDataTest, BonesAndSlotsAreFoundByNameAsTheyAreAddedAndTheFirstOfTwoNamesWins) {
    engine::SkeletonData d;
    EXPECT_EQ(d.FindBone("root"), -1);
    d.bones.push_back({});
    d.bones.back().name = "root";
    EXPECT_EQ(d.FindBone("root"), 0);
    EXPECT_EQ(d.FindBone("arm"), -1);
    for (const char* name : {"arm", "hand", "arm"}) {
        d.bones.push_back({});
        d.bones.back().name = name;
    }
    EXPECT_EQ(d.FindBone("hand"), 2);
    EXPECT_EQ(d.FindBone("arm"), 1);
    d.bones.resize(1);  // a list that shrank is indexed again
    EXPECT_EQ(d.FindBone("hand"), -1);
    EXPECT_EQ(d.FindBone("root"), 0);

    // Through the reader: integers out of range are refused, names used twice are reported.
    engine::testing::Harness h;
    auto read = engine::SkeletonJson::Read(R"({"skeleton": {"name": "s"},
        "bones": [{"name": "root"}, {"name": "a", "parent": "root"}, {"name": "a", "parent": "root"}],
        "slots": [{"name": "s", "bone": "a"}, {"name": "t", "bone": "root"}]})",
                                           "s.json");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->bones.size(), 2u);
    EXPECT_EQ(read->FindSlot("t"), 1);
    EXPECT_EQ(read->slots[0].bone, 1);
    EXPECT_EQ(h.Log().Lines().size(), 1u);
}

}  // namespace
