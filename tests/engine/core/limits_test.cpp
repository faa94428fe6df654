// Numbers that do not fit their field, values and object trees too deep to walk, and scenes of
// very many objects: each gives a line and leaves the engine whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::GameObject;
using engine::testing::Harness;

// One byte wide, so 256 and -1 cannot be stored in it; cut to a byte, 256 would silently become 0.
enum class Size : std::uint8_t { Small = 1, Large = 2 };
ENGINE_REGISTER_ENUM(Size, {Size::Small, "Small"}, {Size::Large, "Large"});

// One field for each numeric width, plus an enumeration, a list and a vector. The numbers start at
// 7, which no refused case uses, so a field that was wrongly written shows up.
class Numbers : public engine::ScriptComponent {
    ENGINE_CLASS(Numbers)
  public:
    int Int = 7;
    unsigned Unsigned = 7;
    std::uint8_t Byte = 7;
    std::int16_t Short = 7;
    std::int64_t Long = 7;
    std::uint64_t ULong = 7;
    float Float = 7;
    double Double = 7;
    Size Kind = Size::Small;
    engine::List<int> List;
    engine::Vector2 Offset{7, 7};
};
ENGINE_REGISTER(Numbers, "Tests.Limits.Numbers", engine::kScriptComponentClassName);
void Numbers::Reflect(engine::ClassBuilder<Numbers>& c) {
    c.Field("Int", &Numbers::Int);
    c.Field("Unsigned", &Numbers::Unsigned);
    c.Field("Byte", &Numbers::Byte);
    c.Field("Short", &Numbers::Short);
    c.Field("Long", &Numbers::Long);
    c.Field("ULong", &Numbers::ULong);
    c.Field("Float", &Numbers::Float);
    c.Field("Double", &Numbers::Double);
    c.Field("Kind", &Numbers::Kind);
    c.Field("List", &Numbers::List);
    c.Field("Offset", &Numbers::Offset);
}

// Loads a one-object scene that sets a single field. The value is pasted in as raw JSON, so it can
// be a number in any notation or an array: "Byte" and "256" give "fields": {"Byte": 256}. The
// scene and object names are fixed because the expected log line contains them. The component
// belongs to the harness and must not be used after it.
Numbers* LoadNumbers(Harness& h, const std::string& field, const std::string& value) {
    h.LoadSceneFromString("Numbers", R"({"objects": [{"name": "N", "components": [
        {"class": "Tests.Limits.Numbers", "fields": {")" +
                                         field + "\": " + value + "}}]}]}");
    return GameObject::Find("N")->GetComponent<Numbers>();
}

TEST(NumberLimitsTest,
     NumbersThatDoNotFitTheirFieldAreRefusedWithTheUsualLineAndTheFieldKeepsItsValue) {
    struct Case {
        std::string field, value;
    };
    // Several values would look harmless if merely cut to size: 4294967306 is 2^32 + 10 and would
    // become 10 in an int, and 18446744073709551615 would become -1. Others test the notation:
    // -32769.0 is whole but too low, 2.5 is in range but not whole, and 1.8446744073709552e19 is
    // 2^64, one past the largest unsigned value. In the list and the vector a single bad element
    // is enough.
    const Case refused[] = {
        {"Int", "3e9"},
        {"Int", "4294967306"},
        {"Int", "-2147483649"},
        {"Int", "1e99"},
        {"Int", "-1e99"},
        {"Int", "2.5"},
        {"Int", "18446744073709551615"},
        {"Unsigned", "-1"},
        {"Unsigned", "4294967296"},
        {"Byte", "256"},
        {"Byte", "-1"},
        {"Short", "32768"},
        {"Short", "-32769.0"},
        {"Long", "9223372036854775808"},
        {"Long", "1e19"},
        {"ULong", "-1"},
        {"ULong", "1.8446744073709552e19"},
        {"Float", "1e39"},
        {"Float", "-1e99"},
        {"Kind", "256"},
        {"Kind", "-1"},
        {"List", "[1, 3e9, 2]"},
        {"Offset", "[1e99, 0]"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.field + " = " + c.value);
        // A new engine for each case, so the log holds just this case's line and every field
        // starts from its default.
        Harness h;
        Numbers* n = LoadNumbers(h, c.field, c.value);
        auto lines = h.Log().Lines();
        ASSERT_EQ(lines.size(), 1u);
        // rfind from position 0 can match only at the start, so a result of 0 means that the line
        // begins with this text.
        EXPECT_EQ(lines[0].rfind("scenes/Numbers.scene: object \"N\" component Numbers: Numbers." +
                                     c.field + ": value ",
                                 0),
                  0u)
            << lines[0];
        EXPECT_NE(lines[0].find(" does not fit a "), std::string::npos) << lines[0];
        // Looks beyond the named field, so a write that spills into a neighbour is noticed too.
        EXPECT_EQ(n->Int, 7);
        EXPECT_EQ(n->Unsigned, 7u);
        EXPECT_EQ(n->Byte, 7);
        EXPECT_EQ(n->Short, 7);
        EXPECT_EQ(n->Long, 7);
        EXPECT_EQ(n->ULong, 7u);
        EXPECT_EQ(n->Float, 7);
        EXPECT_EQ(n->Kind, Size::Small);
        // For "[1, 3e9, 2]" the list stays empty: the good elements around the bad one are not
        // kept.
        EXPECT_EQ(n->List.Count(), 0);
        EXPECT_EQ(n->Offset, (engine::Vector2{7, 7}));
    }

    // The extremes that do fit.
    Harness h;
    // Each integer field gets a value at the edge of its range, some in another notation: 255.0
    // fits a byte and -2e9 fits an int, because both are whole numbers.
    h.LoadSceneFromString("Fits", R"({"objects": [{"name": "N", "components": [
        {"class": "Tests.Limits.Numbers", "fields": {"Int": -2147483648, "Unsigned": 4294967295,
         "Byte": 255.0, "Short": -32768, "Long": -9223372036854775808,
         "ULong": 18446744073709551615, "Float": 3.4e38, "Double": 1e300, "Kind": 2,
         "List": [2147483647, -2e9], "Offset": [-3.4e38, 1]}}]}]})");
    EXPECT_TRUE(h.Log().Lines().empty());
    auto* n = GameObject::Find("N")->GetComponent<Numbers>();
    EXPECT_EQ(n->Int, std::numeric_limits<int>::min());
    EXPECT_EQ(n->Unsigned, std::numeric_limits<unsigned>::max());
    EXPECT_EQ(n->Byte, 255);
    EXPECT_EQ(n->Short, -32768);
    EXPECT_EQ(n->Long, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(n->ULong, std::numeric_limits<std::uint64_t>::max());
    // Compared with a float literal, because 3.4e38 is rounded when it is stored as a float and
    // would not equal the double.
    EXPECT_EQ(n->Float, 3.4e38f);
    EXPECT_EQ(n->Double, 1e300);
    EXPECT_EQ(n->Kind, Size::Large);
    ASSERT_EQ(n->List.Count(), 2);
    EXPECT_EQ(n->List[1], -2000000000);

    // Values set by name follow the same rule.
    const engine::ClassInfo* info = engine::Registry::Find("Tests.Limits.Numbers");
    // Here there is no scene text: the value arrives as a 64-bit integer or a double, and Set must
    // compare it with the range of the field before narrowing it. It reports refusal by returning
    // false.
    EXPECT_FALSE(info->Set(n, "Int", engine::Value(std::int64_t{3000000000})));
    EXPECT_FALSE(info->Set(n, "Byte", engine::Value(-1.0)));
    EXPECT_FALSE(info->Set(n, "Float", engine::Value(1e99)));
    EXPECT_FALSE(info->Set(n, "Kind", engine::Value(std::int64_t{300})));
    // Still the values loaded from the scene, so a refused Set changes nothing.
    EXPECT_EQ(n->Int, std::numeric_limits<int>::min());
    EXPECT_EQ(n->Byte, 255);
    EXPECT_TRUE(info->Set(n, "Int", engine::Value(std::int64_t{-5})));
    EXPECT_EQ(n->Int, -5);
}

// Nested(2, "1") gives "[[1]]". The depth must not be negative, since the cast would turn it into
// a huge length.
std::string Nested(int depth, const std::string& leaf) {
    return std::string(static_cast<std::size_t>(depth), '[') + leaf +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(DeepValueTest, AHundredThousandLevelsDeepValueGivesABoundedLineAndNoCrash) {
    // Used twice in one scene, as a position and as a field value, because these are reported by
    // different lines.
    const std::string deep = Nested(100000, "1");
    Harness h;
    h.LoadSceneFromString("Deep", R"({"objects": [{"name": "N", "position": )" + deep +
                                      R"(, "components": [{"class": "Tests.Limits.Numbers",
                                      "fields": {"Int": )" +
                                      deep + "}}]}]}");
    auto lines = h.Log().Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("scenes/Deep.scene: object \"N\": bad position [[[[", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[1].find("Numbers.Int: value [[[["), std::string::npos) << lines[1];
    // The value itself is 200001 characters long, so the lines can stay this short only if they
    // quote an excerpt.
    for (const std::string& line : lines) EXPECT_LT(line.size(), 300u);
    EXPECT_EQ(GameObject::Find("N")->GetComponent<Numbers>()->Int, 7);

    // A small value comes back whole, in compact form and with its nesting intact; only long ones
    // are shortened, as the string below shows.
    EXPECT_EQ(engine::JsonExcerpt(nlohmann::json::parse(R"({"a": [1, 2, {"b": "c"}], "d": null})")),
              R"({"a":[1,2,{"b":"c"}],"d":null})");
    EXPECT_EQ(engine::JsonExcerpt(nlohmann::json(std::string(1000, 'x'))).size(), 83u);
}

// A chain of objects, each the child of the one before.
std::string Chain(int depth) {
    // Chain(2) gives object 0, "O0", without a parent, and object 1, "O1", with parent 0. Parents
    // come before their children, and the loop keeps the builder itself from recursing at great
    // depth.
    std::string objects;
    for (int i = 0; i < depth; ++i) {
        if (i > 0) objects += ",";
        objects += "{\"id\": " + std::to_string(i) + ", \"name\": \"O" + std::to_string(i) + "\"";
        if (i > 0) objects += ", \"parent\": " + std::to_string(i - 1);
        objects += "}";
    }
    return R"({"objects": [)" + objects + "]}";
}

TEST(DeepSceneTest, AHundredThousandLevelsDeepParentChainIsRefusedWithALine) {
    Harness h;
    auto roots = h.LoadSceneFromString("Chain", Chain(100000));
    EXPECT_TRUE(roots.empty());
    EXPECT_TRUE(h.Log().Contains(
        "scenes/Chain.scene: objects nest 100000 levels deep, more than the 1000 allowed; "
        "nothing was built"));
    // A refused scene must leave an engine that can still run frames.
    h.Step(2);
}

TEST(DeepSceneTest, AChainAtTheLimitLoadsActivatesAndIsDestroyed) {
    Harness h;
    std::string scene = Chain(1000);
    // The deepest object starts inactive: its flag must not leak to its parents.
    scene.insert(scene.size() - 3, ", \"active\": false");  // before "}]}"
    auto roots = h.LoadSceneFromString("Chain", scene);
    EXPECT_TRUE(h.Log().Lines().empty());
    ASSERT_EQ(roots.size(), 1u);
    // O998 is the parent of the inactive O999 and so the deepest object that Find can return.
    GameObject* leaf = GameObject::Find("O998");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetTransform()->Root(), roots[0]->GetTransform());
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    EXPECT_EQ(GameObject::Find("O999"), nullptr);  // inactive
    // Destroying the top object must take the whole chain with it; both ends are looked up after
    // the step.
    h.GetEngine().Destroy(roots[0]);
    h.Step();
    EXPECT_EQ(GameObject::Find("O0"), nullptr);
    EXPECT_EQ(GameObject::Find("O998"), nullptr);
}

TEST(ManyObjectsTest, DestroyingManyRootsAtOnceKeepsTheOthersInOrder) {
    Harness h;
    std::vector<GameObject*> made;
    for (int i = 0; i < 10; ++i) made.push_back(h.Create("R" + std::to_string(i)));
    // Leaving the top level and coming back costs R4 its place, so it is expected behind R8 and
    // not between R3 and R6.
    made[4]->GetTransform()->SetParent(made[3]->GetTransform(), false);
    made[4]->GetTransform()->SetParent(nullptr, false);  // back to the top, now last
    // The victims are scattered and include the first and the last one created, so the removal has
    // to close gaps at both ends and in the middle.
    for (int i : {0, 2, 5, 9}) h.GetEngine().Destroy(made[static_cast<std::size_t>(i)]);
    h.Step();
    std::vector<std::string> names;
    for (engine::Transform* t : h.GetEngine().Roots()) {
        // Roots with other names are passed over, so only the objects made here are compared.
        if (t->GetGameObject()->Name().starts_with("R"))
            names.push_back(t->GetGameObject()->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"R1", "R3", "R6", "R7", "R8", "R4"}));
}

TEST(ManyObjectsTest, ObjectsParentedThenDestroyedLeaveNothingBehindAmongTheRoots) {
    Harness h;
    GameObject* parent = h.Create("P");
    GameObject* child = h.Create("C");
    GameObject* other = h.Create("Other");
    child->GetTransform()->SetParent(parent->GetTransform(),
                                     false);  // its root entry stays a while
    // C goes with its parent, although it was created as a root; Other is a root destroyed
    // directly. Neither may turn up in the list afterwards.
    h.GetEngine().Destroy(parent);
    h.GetEngine().Destroy(other);
    h.Step();
    for (engine::Transform* t : h.GetEngine().Roots()) {
        EXPECT_NE(t->GetGameObject(), nullptr);
        EXPECT_NE(t->GetGameObject()->Name(), "C");
        EXPECT_NE(t->GetGameObject()->Name(), "Other");
    }
}

}  // namespace
