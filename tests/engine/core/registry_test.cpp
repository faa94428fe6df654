/*
 * Checks the registry that lets code find classes, fields and methods by name. The types declared
 * here register themselves with their fields, and the tests look them up, read and write fields
 * through ClassInfo, fill records from JSON and load data assets named by scenes. The registered
 * strings are the contract: scenes, JSON text and look-ups use them, so a changed name must be
 * changed in all of these places.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/data_asset.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::FieldKind;
using engine::Registry;
using engine::testing::Harness;

// The values have a gap, so a name must be found by value and not by position.
enum class Mood { Calm = 0, Angry = 3 };
ENGINE_REGISTER_ENUM(Mood, {Mood::Calm, "Calm"}, {Mood::Angry, "Angry"});

// Carries the kSerializable mark, which the descriptor test expects to see as typeSerializable on
// the field that holds it.
struct Loot {
    static constexpr bool kSerializable = true;
    ENGINE_CLASS(Loot)
    int Coins = 0;
    std::string Kind;
};
ENGINE_REGISTER_RECORD(Loot, "Tests.Loot");
void Loot::Reflect(engine::ClassBuilder<Loot>& c) {
    c.Field("Coins", &Loot::Coins);
    c.Field("Kind", &Loot::Kind);
}

// The same kind of record without the mark. It is registered and has a readable field, yet a field
// of this type is reported as not serializable.
struct Unmarked {
    ENGINE_CLASS(Unmarked)
    int X = 0;
};
ENGINE_REGISTER_RECORD(Unmarked, "Tests.Unmarked");
void Unmarked::Reflect(engine::ClassBuilder<Unmarked>& c) {
    c.Field("X", &Unmarked::X);
}

// Has one field at each access level. Reflect is a member, so it may take the address of the
// protected and private ones, and the mark passed along tells the registry their access.
class EnemyBase : public engine::ScriptComponent {
    ENGINE_CLASS(EnemyBase)
  public:
    int HitPoints = 3;

  protected:
    float Cooldown = 0.5f;

  private:
    bool _secret = false;
};
ENGINE_REGISTER(EnemyBase, "Tests.EnemyBase", engine::kScriptComponentClassName);
void EnemyBase::Reflect(engine::ClassBuilder<EnemyBase>& c) {
    c.Field("HitPoints", &EnemyBase::HitPoints);
    c.Field("Cooldown", &EnemyBase::Cooldown, engine::Protected);
    c.Field("_secret", &EnemyBase::_secret, engine::Private);
}

// Its fields cover the kinds that the descriptor test lists, each of them one row there. HitPoints
// and Cooldown come from the base and are not registered again here.
class Bat : public EnemyBase {
    ENGINE_CLASS(Bat)
  public:
    Mood State = Mood::Calm;
    bool IsActive = true;
    engine::List<int> Visited;
    engine::List<engine::Handle<engine::GameObject>> Targets;
    engine::Dictionary<std::string, int> Counts;
    engine::Shared<Loot> Drop;
    engine::Shared<Unmarked> Plain;
    engine::Event<> OnDied;
    engine::Vector3 Home;
    engine::Handle<engine::Transform> Anchor;
    std::string Title = "bat";
    int rebuilt = 0;
    void Rebuild() { ++rebuilt; }
};
// The base is given by its registered name. It has to agree with the C++ base, since inherited
// fields and DerivesFrom are looked up through it.
ENGINE_REGISTER(Bat, "Tests.Bat", "Tests.EnemyBase");
void Bat::Reflect(engine::ClassBuilder<Bat>& c) {
    c.Field("State", &Bat::State);
    // Marks are combined with |, so the access must be stated along with DontSave.
    c.Field("IsActive", &Bat::IsActive, engine::Public | engine::DontSave);
    c.Field("Visited", &Bat::Visited);
    c.Field("Targets", &Bat::Targets);
    c.Field("Counts", &Bat::Counts);
    c.Field("Drop", &Bat::Drop);
    c.Field("Plain", &Bat::Plain);
    c.Field("OnDied", &Bat::OnDied);
    c.Field("Home", &Bat::Home);
    c.Field("Anchor", &Bat::Anchor);
    c.Field("Title", &Bat::Title);
    c.AfterRead(&Bat::Rebuild);
}

TEST(RegistryTest, ClassesAreFoundByFullAndShortNameWithTheirDeclaredBase) {
    const engine::ClassInfo* bat = Registry::Find("Tests.Bat");
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(Registry::Find("Bat"), bat);
    EXPECT_EQ(bat->shortName, "Bat");
    EXPECT_EQ(bat->baseName, "Tests.EnemyBase");
    EXPECT_TRUE(bat->DerivesFrom(engine::kScriptComponentClassName));
    EXPECT_EQ(Registry::Find("Tests.EnemyBase")->baseName, engine::kScriptComponentClassName);
    EXPECT_EQ(Registry::Find("Nope"), nullptr);
}

TEST(RegistryTest, FieldDescriptorsCarryKindMarkAccessAndInheritance) {
    const engine::ClassInfo* bat = Registry::Find("Tests.Bat");
    struct Row {
        const char* name;
        FieldKind kind;
        bool typeSerializable;
        bool elementSerializable;
        bool inherited;
        engine::Access access;
        bool dontSave;
    };
    // typeSerializable speaks of the field's own type, elementSerializable of what a container
    // holds. Targets shows the difference: the list itself qualifies, its handles do not. In the
    // other rows the element column is true, also where there is no container.
    const Row rows[] = {
        {"State", FieldKind::Enum, true, true, false, engine::Access::Public, false},
        {"IsActive", FieldKind::Bool, true, true, false, engine::Access::Public, true},
        {"Visited", FieldKind::List, true, true, false, engine::Access::Public, false},
        {"Targets", FieldKind::List, true, false, false, engine::Access::Public, false},
        {"Counts", FieldKind::Dictionary, true, true, false, engine::Access::Public, false},
        {"Drop", FieldKind::Record, true, true, false, engine::Access::Public, false},
        {"Plain", FieldKind::Record, false, true, false, engine::Access::Public, false},
        {"OnDied", FieldKind::Delegate, true, true, false, engine::Access::Public, false},
        {"Home", FieldKind::EngineValue, false, true, false, engine::Access::Public, false},
        {"Anchor", FieldKind::Reference, false, true, false, engine::Access::Public, false},
        {"Title", FieldKind::String, true, true, false, engine::Access::Public, false},
        {"HitPoints", FieldKind::Number, true, true, true, engine::Access::Public, false},
        {"Cooldown", FieldKind::Number, true, true, true, engine::Access::Protected, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* f = bat->FindField(r.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->info->kind, r.kind);
        EXPECT_EQ(f->info->typeSerializable, r.typeSerializable);
        EXPECT_EQ(f->info->elementSerializable, r.elementSerializable);
        // Whether a field is inherited is stored on the entry found through this class and not in
        // the shared description, unlike the other columns.
        EXPECT_EQ(f->inherited, r.inherited);
        EXPECT_EQ(f->info->access, r.access);
        EXPECT_EQ(f->info->dontSave, r.dontSave);
    }
    EXPECT_EQ(bat->FindField("_secret"), nullptr);  // a base's private field is not inherited
    EXPECT_NE(Registry::Find("Tests.EnemyBase")->FindField("_secret"), nullptr);
}

TEST(RegistryTest, ReadAndWriteByNameSharesContainersAndCopiesPlainValues) {
    Harness h;
    auto* a = h.Create("A")->AddComponent<Bat>();
    auto* b = h.Create("B")->AddComponent<Bat>();
    const engine::ClassInfo* info = a->Class();
    for (const char* field : {"Visited", "Counts", "OnDied", "Title", "HitPoints", "State"}) {
        // Get and Set alone move the value, without the caller knowing its type. Containers and
        // events then refer to the same contents, while strings, numbers and enumerations are
        // separate copies.
        ASSERT_TRUE(info->Set(b, field, info->Get(a, field))) << field;
    }
    a->Visited.Add(4);  // added after the copy: visible through the copy
    EXPECT_EQ(b->Visited.Count(), 1);
    EXPECT_TRUE(b->Visited.SameAs(a->Visited));
    int raised = 0;
    a->OnDied.Add([&] { ++raised; });
    // The handler was added through a but is raised through b, which works only if both hold one
    // subscriber list.
    b->OnDied.Raise();
    EXPECT_EQ(raised, 1);
    a->Title = "changed";
    EXPECT_EQ(b->Title, "bat");
}

TEST(RegistryTest, WritingAValueOfTheWrongKindFailsCleanly) {
    Harness h;
    auto* a = h.Create("A")->AddComponent<Bat>();
    const engine::ClassInfo* info = a->Class();
    EXPECT_FALSE(info->Set(a, "Visited", engine::Value(3)));
    EXPECT_FALSE(info->Set(a, "HitPoints", engine::Value("three")));
    // Both fields are records, but of different classes, so matching the kind alone is not enough.
    EXPECT_FALSE(info->Set(a, "Drop", info->Get(a, "Plain")));
    EXPECT_FALSE(info->Set(a, "NoSuchField", engine::Value(1)));
    // A double is accepted for an int field when it is whole: 2.0 is stored as 2, while 2.5 below
    // is refused and not rounded.
    EXPECT_TRUE(info->Set(a, "HitPoints", engine::Value(2.0)));
    EXPECT_EQ(a->HitPoints, 2);
    EXPECT_FALSE(info->Set(a, "HitPoints", engine::Value(2.5)));
}

TEST(RegistryTest, ComponentsAreCreatedByClassName) {
    Harness h;
    auto* go = h.Create("Holder");
    auto* c = go->AddComponent("Tests.Bat");
    ASSERT_NE(c, nullptr);
    // Created by the full name and found by the short one, so both must lead to the same class.
    EXPECT_EQ(go->GetComponent("Bat"), c);
    EXPECT_EQ(go->GetComponent<EnemyBase>(), c);  // look-up by type finds subclasses
    EXPECT_EQ(go->AddComponent("Tests.Missing"), nullptr);
    // Only the unknown class name gives a log entry; the successful calls add none.
    EXPECT_EQ(h.Log().Entries().size(), 1u);
}

TEST(RegistryTest, EnumerationsHaveTheirMemberNames) {
    EXPECT_EQ(engine::EnumName(Mood::Angry), "Angry");
    // No member has the value 9, so its digits are returned in place of a name.
    EXPECT_EQ(engine::EnumName(static_cast<Mood>(9)), "9");
}

// Has no serializable mark; reading it from JSON needs only the registered fields.
struct Entry {
    ENGINE_CLASS(Entry)
    std::string key;
    std::string value;
};
ENGINE_REGISTER_RECORD(Entry, "Tests.Entry");
void Entry::Reflect(engine::ClassBuilder<Entry>& c) {
    c.Field("key", &Entry::key);
    c.Field("value", &Entry::value);
}
struct Table {
    ENGINE_CLASS(Table)
    int Language = -1;
    float Scale = 1;
    // A plain vector of records: each array element is read into an Entry of its own.
    std::vector<Entry> items;
};
ENGINE_REGISTER_RECORD(Table, "Tests.Table");
void Table::Reflect(engine::ClassBuilder<Table>& c) {
    c.Field("Language", &Table::Language);
    c.Field("Scale", &Table::Scale);
    c.Field("items", &Table::items);
}

TEST(RegistryTest, JsonRecordsReadMembersByNameAndIgnoreUnknownOnes) {
    // Captures the log without a harness, since reading a record needs no running engine. It must
    // exist before the first read to catch its lines.
    engine::LogCapture log;
    Table t;
    ASSERT_TRUE(engine::ReadJsonRecord(
        R"({"Language": 10, "extra": true, "Scale": null, "items": [{"key": "a", "value": "A"}, {"key": "b"}]})",
        t));
    EXPECT_EQ(t.Language, 10);
    // A null leaves the member at its default, here 1, as a missing one does: the second item has
    // no "value" and keeps an empty string.
    EXPECT_EQ(t.Scale, 1.0f);
    ASSERT_EQ(t.items.size(), 2u);
    EXPECT_EQ(t.items[1].key, "b");
    EXPECT_EQ(t.items[1].value, "");
    EXPECT_TRUE(log.Entries().empty());
    Table bad;
    // The text breaks off after the colon. The last argument serves only to name the source in the
    // log line.
    EXPECT_FALSE(engine::ReadJsonRecord("{\"Language\": ", bad, "Localizations/English"));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Malformed JSON record in Localizations/English");
}

}  // namespace

namespace {

// A data asset and not a component: it is loaded from a resource by path and shared by whoever
// refers to it.
class Rule : public engine::DataAsset {
    ENGINE_CLASS(Rule)
  public:
    int Threshold = 1;
    std::string Key;
};
ENGINE_REGISTER(Rule, "Tests.Rule", "Engine.DataAsset");
void Rule::Reflect(engine::ClassBuilder<Rule>& c) {
    c.Field("Threshold", &Rule::Threshold);
    c.Field("Key", &Rule::Key);
}

class RuleHolder : public engine::ScriptComponent {
    ENGINE_CLASS(RuleHolder)
  public:
    // The scene gives plain path strings, and each becomes a reference to the asset at that path.
    engine::List<engine::AssetRef<Rule>> Rules;
};
ENGINE_REGISTER(RuleHolder, "Tests.RuleHolder", engine::kScriptComponentClassName);
void RuleHolder::Reflect(engine::ClassBuilder<RuleHolder>& c) {
    c.Field("Rules", &RuleHolder::Rules);
}

TEST(DataAssetTest, AssetsNamedBySceneFieldsAreCreatedOncePerRunAndFoundByClass) {
    Harness h;
    h.AddResource("Facts/Died",
                  R"({"class": "Tests.Rule", "fields": {"Threshold": 3, "Key": "NumberDied"}})");
    h.AddResource("Facts/Won", R"({"class": "Tests.Rule", "fields": {"Key": "FinishedSome"}})");
    // A registered class that is a component and not a data asset, so loading it must fail
    // although the name is known.
    h.AddResource("Facts/Bogus", R"({"class": "Tests.RuleHolder"})");
    h.LoadSceneFromString("Level", R"({"objects": [{"name": "Manager", "components": [
        {"class": "Tests.RuleHolder", "fields": {"Rules": ["Facts/Died", "Facts/Won"]}}]}]})");
    // Only added here and loaded further down, whereas the scene above is loaded at once.
    h.AddScene("Again", R"({"objects": [{"name": "Manager", "components": [
        {"class": "Tests.RuleHolder", "fields": {"Rules": ["Facts/Died"]}}]}]})");
    auto* holder = engine::GameObject::Find("Manager")->GetComponent<RuleHolder>();
    ASSERT_EQ(holder->Rules.Count(), 2);
    EXPECT_EQ(holder->Rules[0]->Threshold, 3);
    EXPECT_EQ(holder->Rules[1]->Key, "FinishedSome");
    // Keeps the address, so that the second scene can be shown to get the same object and not an
    // equal copy.
    Rule* died = holder->Rules[0].Get();
    h.GetEngine().Scenes().LoadSceneNow("Again");
    auto* again = engine::GameObject::Find("Manager")->GetComponent<RuleHolder>();
    EXPECT_EQ(again->Rules[0].Get(), died);  // one instance per run
    EXPECT_EQ(engine::FindDataAsset<Rule>(), died);
    died->Retire();  // what destroying a rule means: gone for look-ups, memory kept while held
    // With the first rule retired, the look-up by class moves on to the other one, while the
    // reference held by the scene still reads the retired rule's key.
    EXPECT_EQ(engine::FindDataAsset<Rule>()->Key, "FinishedSome");
    EXPECT_EQ(again->Rules[0]->Key, "NumberDied");
    EXPECT_EQ(engine::LoadDataAsset("Facts/Bogus"), nullptr);
    EXPECT_EQ(engine::LoadDataAsset("Facts/Missing"), nullptr);
    // The two failed loads are all that was logged; sharing and retiring assets add no lines.
    EXPECT_EQ(h.Log().Entries().size(), 2u);
}

}  // namespace
