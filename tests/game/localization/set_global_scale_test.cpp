/*
 * Checks that Utils::SetGlobalScale picks the local scale which, combined with the parents'
 * scales, gives the requested world scale. Each case builds a chain of parents with a child at its
 * end, calls the function and compares both scales and the log. The inputs without a solution, a
 * zero parent scale and a null transform, must change nothing and log one line.
 */
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/transform.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/utils.hpp"

namespace game {
namespace {

using engine::Vector3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compares with a tolerance of a few float steps, as the scales come out of multiplications and
// divisions.
void ExpectVector(Vector3 actual, Vector3 expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// A chain of parents with the given local scales (outermost first) and a child under them.
engine::Transform* ChildUnder(engine::testing::Harness& h, const std::vector<Vector3>& parents) {
    engine::Transform* parent = nullptr;
    for (Vector3 scale : parents) {
        engine::Transform* t = h.Create("Parent")->GetTransform();
        t->SetLocalScale(scale);
        // With false the local scale stays as set. Keeping the world scale instead would rewrite
        // it and spoil the chain the case describes.
        if (parent != nullptr) t->SetParent(parent, false);
        parent = t;
    }
    engine::Transform* child = h.Create("Hero")->GetTransform();
    child->SetLocalScale({3, 3, 3});  // whatever it had before does not matter
    if (parent != nullptr) child->SetParent(parent, false);
    return child;
}

TEST(UtilsSetGlobalScale, GivesTheRequestedWorldScaleUnderAnyParents) {
    struct Case {
        std::vector<Vector3> parents;
        Vector3 scale;
        Vector3 local;
    };
    // The expected local scale is the requested one divided, axis by axis, by the product of the
    // parents. In the third case {2, 1, 1} and {1, 4, 0.5} multiply to {2, 4, 0.5}, so {1, 1, 1}
    // needs {0.5, 0.25, 2}.
    const Case cases[] = {
        {{}, {-1, 1, 1}, {-1, 1, 1}},
        {{{2, 2, 1}}, {-1, 1, 1}, {-0.5f, 0.5f, 1}},
        {{{2, 1, 1}, {1, 4, 0.5f}}, {1, 1, 1}, {0.5f, 0.25f, 2}},
        {{{-1, 1, 1}}, {1, 1, 1}, {-1, 1, 1}},  // a mirrored parent: the hero still faces right
        {{{-2, 1, 1}}, {-1, 1, 1}, {0.5f, 1, 1}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        engine::testing::Harness h;
        engine::Transform* t = ChildUnder(h, c.parents);

        Utils::SetGlobalScale(t, c.scale);

        ExpectVector(t->LocalScale(), c.local);
        ExpectVector(t->LossyScale(), c.scale);
        EXPECT_THAT(h.Log().Lines(), IsEmpty());
    }
}

TEST(UtilsSetGlobalScale, ParentWithAZeroScaleKeepsTheLocalScale) {
    // One zero axis is enough to refuse the whole request: no local value times 0 gives 1 or -1,
    // and the other two axes are not changed either.
    for (Vector3 parentScale : {Vector3{0, 2, 1}, Vector3{2, 0, 1}, Vector3{1, 1, 0}}) {
        engine::testing::Harness h;
        // The outer parent of {1, 1, 1} leaves the product equal to parentScale, which is the
        // value the message must print.
        engine::Transform* t = ChildUnder(h, {{1, 1, 1}, parentScale});

        Utils::SetGlobalScale(t, {-1, 1, 1});

        // {3, 3, 3} is what ChildUnder gave the child.
        ExpectVector(t->LocalScale(), {3, 3, 3});
        ASSERT_EQ(h.Log().Entries().size(), 1u);
        EXPECT_EQ(h.Log().Entries()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(h.Log().Entries()[0].text, "Utils.SetGlobalScale: the parents' world scale " +
                                                 engine::ToText(parentScale) +
                                                 " cannot give the requested scale; the local "
                                                 "scale is kept");
    }
}

TEST(UtilsSetGlobalScale, NullTransformIsLoggedAndIgnored) {
    engine::testing::Harness h;
    Utils::SetGlobalScale(nullptr, {1, 1, 1});
    EXPECT_THAT(h.Log().Lines(), ElementsAre("Utils.SetGlobalScale: no transform given"));
}

}  // namespace
}  // namespace game
