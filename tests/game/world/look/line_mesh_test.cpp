// Strips built along splines: the polyline sampling, the strip mesh and the splits at free joints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/testing/harness.hpp"
#include "game/world/bezier_spline.hpp"
#include "game/world/look/bezier_line_render.hpp"
#include "game/world/look/line_polygon.hpp"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::BezierControlPointMode;
using game::LinePolygon;

// Two vertices are made for each point, the right one first. Point i therefore owns indices 2i and
// 2i + 1, and u equals i, so the texture repeats once per segment however long the segment is.
TEST(LinePolygonTest, ThreePointsMakeTwoQuadsWithOneTextureRepeatPerSegment) {
    auto mesh = LinePolygon::CreateMesh({{0, 0}, {1, 0}, {2, 0}}, 0.1f);
    // Segment i joins vertices 2i to 2i + 3, which is why the second quad repeats the pattern of
    // the first with 2 added: 0, 1, 2, 2, 1, 3 becomes 2, 3, 4, 4, 3, 5.
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}));
    EXPECT_EQ(mesh->Uv(), (std::vector<Vector2>{{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}));
    // Toward +x the right side (v = 1) lies below the line; the strip lies in x-z.
    const auto& v = mesh->Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0], Vector3(0, 0, -0.1f));
    EXPECT_EQ(v[1], Vector3(0, 0, 0.1f));
    EXPECT_EQ(v[5], Vector3(2, 0, 0.1f));
}

// CreateMesh must still return a mesh object for a single point, because the result is
// dereferenced at once; what is missing is the vertices, not the mesh.
TEST(LinePolygonTest, TooFewPointsGiveNothing) {
    EXPECT_EQ(LinePolygon::CreateMesh({{1, 1}}, 0.1f)->VertexCount(), 0);
    EXPECT_TRUE(LinePolygon::CreateLineVerticies({}, 0.1f).empty());
    EXPECT_TRUE(LinePolygon::ConvertVector2ToVector3({}).empty());
    EXPECT_TRUE(LinePolygon::CreateTriangles(1).empty());
}

TEST(LinePolygonTest, SharpTurnsAreMitredAndParallelOnesMeetHalfway) {
    // Up, then back down: the second segment turns by more than 2 radians from the first.
    const auto v = LinePolygon::CreateLineVerticies({{0, 0}, {0, 1}, {0.2f, 0}}, 0.1f);
    ASSERT_EQ(v.size(), 6u);
    // The miter of the right sides: the right side of the way up (x = 0.1) meets the right
    // side of the way down.
    const float theta = std::atan2(-1.0f, 0.2f);
    // The helper gives the offset points of the joint for the second segment. With these numbers
    // theta is about -1.373 and right2 about (-0.098, 0.980).
    const auto right2 =
        LinePolygon::CalculateUpDownPoints({0, 1}, std::sin(theta), std::cos(theta), 0.1f).first;
    // Walks from right2 along the second segment's direction until x reaches 0.1, the right side
    // of the first segment. That is (0.1 + 0.098) / 0.196, about 1.010, and puts the expected
    // corner at y of about -0.010, a whole unit below the joint at (0, 1).
    const float along = (0.1f - right2.x) / std::cos(theta);
    EXPECT_NEAR(v[2].x, 0.1f, 1e-5f);
    EXPECT_NEAR(v[2].y, right2.y + along * std::sin(theta), 1e-4f);

    // The lines x = 0 and x = 2 have no intersection to mitre at, so the result is the average of
    // their matching points: (0, 0) with (2, 0) gives (1, 0), and (0, 2) with (2, 2) gives (1, 2).
    const auto mid =
        LinePolygon::CalculateMidiumPoint({{0, 0}, {0, 2}}, {{2, 0}, {2, 2}}, 0, 1, 0, 1);
    EXPECT_EQ(mid.first, Vector2(1, 0));
    EXPECT_EQ(mid.second, Vector2(1, 2));
}

// Builds a line object from raw control points, then finds what the line produced by object name.
// Tests call Line, step the harness so that the strips and ends exist, and count them afterwards.
class LineRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        endTemplate = h.Create("Line end");
        endTemplate->SetActive(false);
    }
    game::BezierLineRender* Line(std::vector<Vector3> points,
                                 std::vector<BezierControlPointMode> modes, bool loop = false,
                                 Vector3 at = {}) {
        GameObject* go = h.Create("Line");
        // The object stays switched off until the spline, the template and the materials are
        // filled in, so the components become active with their complete data.
        go->SetActive(false);
        go->GetTransform()->SetPosition(at);
        auto* spline = go->AddComponent<game::BezierSpline>();
        spline->points.Items() = std::move(points);
        // One mode belongs to each joint, and joints are every third point: 4 points take 2 modes,
        // 7 take 3 and 10 take 4.
        spline->modes.Items() = std::move(modes);
        spline->loop = loop;
        auto* line = go->AddComponent<game::BezierLineRender>();
        line->LineEndTemplate = endTemplate;
        for (int i = 0; i < 3; ++i)
            line->Materials.Items().push_back(engine::Material::Create("Unlit/Texture"));
        go->SetActive(true);
        return line;
    }
    std::vector<engine::MeshFilter*> Strips() {
        std::vector<engine::MeshFilter*> out;
        for (auto* f : engine::FindObjectsOfType<engine::MeshFilter>())
            if (f->GetGameObject()->Name() == "PolygonLine") out.push_back(f);
        return out;
    }
    // A copy of the line-end template (the template itself stays switched off).
    static bool IsEnd(const engine::Transform* t) {
        // A match at position 0 is a prefix test, so a copy whose name has something appended
        // still counts. The active check is what keeps the template out.
        return t->GetGameObject()->Name().rfind("Line end", 0) == 0 &&
               t->GetGameObject()->ActiveSelf();
    }
    int Ends() {
        int n = 0;
        for (auto* go : engine::FindObjectsOfType<engine::Transform>())
            if (IsEnd(go)) ++n;
        return n;
    }

    engine::testing::Harness h;
    GameObject* endTemplate = nullptr;
};

TEST_F(LineRenderTest, AnOpenStraightSplineIsSampledInStepsOfAtMostTheStepLength) {
    auto* line = Line({{0, 0, 0}, {1 / 3.0f, 0, 0}, {2 / 3.0f, 0, 0}, {1, 0, 0}},
                      {BezierControlPointMode::Free, BezierControlPointMode::Free});
    h.Step();
    // The control points are evenly spaced, so x equals t and the list serves as both. The values
    // fit halving the remaining stretch until it is at most 0.35: 1 shrinks to 0.25, then 0.75
    // shrinks to 0.1875 (t = 0.4375), then 0.5625 shrinks to 0.28125 (t = 0.71875), and the last
    // 0.28125 is taken whole.
    const std::vector<float> ts = {0, 0.25f, 0.4375f, 0.71875f, 1};
    ASSERT_EQ(line->Polyline().size(), ts.size());
    for (std::size_t i = 0; i < ts.size(); ++i) EXPECT_NEAR(line->Polyline()[i].x, ts[i], 1e-4f);
    auto strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0]->SharedMesh()->VertexCount(), 10);  // four quads
    EXPECT_EQ(Ends(), 2);
    // The ends sit 0.1 beyond the line.
    std::vector<float> xs;
    for (auto* t : engine::FindObjectsOfType<engine::Transform>())
        if (IsEnd(t)) xs.push_back(t->Position().x);
    // Sorted so that the checks don't depend on the order in which the search returns the objects.
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], -0.1f, 1e-4f);
    EXPECT_NEAR(xs[1], 1.1f, 1e-4f);
}

TEST_F(LineRenderTest, AShortSplineIsOneQuad) {
    // The whole curve is 0.3 long, below the step length, so no sample falls between its two ends.
    auto* line = Line({{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}},
                      {BezierControlPointMode::Free, BezierControlPointMode::Free});
    h.Step();
    EXPECT_EQ(line->Polyline().size(), 2u);
    auto strips = Strips();
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0]->SharedMesh()->VertexCount(), 4);
}

TEST_F(LineRenderTest, FreeJointsSplitTheLineOtherJointsDoNot) {
    // The handles around the joint at (3, 0, 0) lie on one straight line, so the split comes from
    // the joint's Free mode and not from a visible corner.
    const std::vector<Vector3> pts = {{0, 0, 0},  {1, 1, 0},  {2, 1, 0}, {3, 0, 0},
                                      {4, -1, 0}, {5, -1, 0}, {6, 0, 0}};
    Line(pts, {BezierControlPointMode::Free, BezierControlPointMode::Free,
               BezierControlPointMode::Free});
    h.Step();
    EXPECT_EQ(Strips().size(), 2u);
    EXPECT_EQ(Ends(), 3);  // both ends and the split
    EXPECT_TRUE(h.Log().Contains("(3.0, 0.0, 0.0)"));
}

TEST_F(LineRenderTest, AlignedJointsKeepOneStrip) {
    const std::vector<Vector3> pts = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0},
                                      {4, 1, 0}, {5, 1, 0}, {6, 0, 0}};
    // The first and last joints are Free here too, yet they add no split; what counts is the mode
    // of the inner joint.
    Line(pts, {BezierControlPointMode::Free, BezierControlPointMode::Aligned,
               BezierControlPointMode::Free});
    h.Step();
    EXPECT_EQ(Strips().size(), 1u);
    EXPECT_EQ(Ends(), 2);
}

TEST_F(LineRenderTest, ALoopedSplineEndsOnItsStartWithOneEnd) {
    // The handles at (4, 0, 0) come from (3, 2, 0) and leave to (3, -2, 0), a sharp turn, but the
    // joint is not Free and the strip stays whole.
    const std::vector<Vector3> pts = {{0, 0, 0},  {1, 2, 0},  {3, 2, 0}, {4, 0, 0},
                                      {3, -2, 0}, {1, -2, 0}, {0, 0, 0}};
    auto* line = Line(pts,
                      {BezierControlPointMode::Mirrored, BezierControlPointMode::Mirrored,
                       BezierControlPointMode::Mirrored},
                      true);
    h.Step();
    EXPECT_LT(Vector2::Distance(line->Polyline().back(), line->Polyline().front()), 1e-4f);
    for (std::size_t i = 1; i < line->Polyline().size(); ++i)
        EXPECT_LE(Vector2::Distance(line->Polyline()[i], line->Polyline()[i - 1]), 0.35f + 1e-5f);
    EXPECT_EQ(Strips().size(), 1u);
    EXPECT_EQ(Ends(), 1);
}

TEST_F(LineRenderTest, AFreeJointBeforeThePreviousSplitIsSkipped) {
    // The second free joint lies back at the first one's place: its piece would run backwards.
    const std::vector<Vector3> pts = {{0, 0, 0},     {1, 0, 0},    {2, 0, 0},    {3, 0, 0},
                                      {2, 0.2f, 0},  {1, 0.2f, 0}, {0.5f, 0, 0}, {1, -0.2f, 0},
                                      {2, -0.2f, 0}, {4, 0, 0}};
    // The joints are points 0, 3, 6 and 9, so x runs 0, 3, 0.5, 4 along the spline. The piece
    // between the two inner joints is dropped with one warning, while the pieces around it are
    // still drawn.
    Line(pts, {BezierControlPointMode::Free, BezierControlPointMode::Free,
               BezierControlPointMode::Free, BezierControlPointMode::Free});
    h.Step();
    EXPECT_EQ(h.Log().Count("BezierLineRender: Line has a free joint before the previous split; "
                            "that piece is not drawn"),
              1);
    EXPECT_GE(Strips().size(), 2u);
}

TEST_F(LineRenderTest, TheThirdMaterialScrollsAndTheOthersSway) {
    auto* line = Line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
                      {BezierControlPointMode::Free, BezierControlPointMode::Free});
    h.SetFrameDelta(0.1f);
    h.Step(5);
    const auto& m = line->StripMaterials();
    // The swaying offsets follow the game time, so it is read after the steps. At t = 0.5 they
    // would be about 0.247 and 0.778; the third offset is five frames of 0.1 at one repeat per
    // second.
    const float t = engine::Time::GameTime();
    EXPECT_NEAR(m[0]->MainTextureOffset().x, std::sin(0.5f * t), 1e-4f);
    EXPECT_NEAR(m[1]->MainTextureOffset().x, std::sin(2 + 0.5f * t), 1e-4f);
    EXPECT_NEAR(m[2]->MainTextureOffset().x, 0.5f, 1e-4f);
    // Copies: the scene's materials are untouched, and every strip of the line shares them.
    EXPECT_NE(m[2].get(), line->Materials[2].get());
    EXPECT_EQ(line->Materials[2]->MainTextureOffset().x, 0);
    EXPECT_EQ(Strips()[0]->GetComponent<engine::MeshRenderer>()->SharedMaterials()[2], m[2]);
}

}  // namespace
