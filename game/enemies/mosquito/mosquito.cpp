/*
 * Drives a flying enemy through a state machine with idle, patrol, damage and chase states. At
 * start it builds one patrol path, which the patrol state then flies, either by steering between
 * two points or by timed steps along a longer way. The states share the owner's currentPoint,
 * CurrentFollow and MovementBlocked, so each state sets or clears what it relies on when entered
 * or left. In the chase, animation events close the loop: a state starts a reaction or an attack
 * and blocks itself, and the completed animation unblocks it.
 */
#include "game/enemies/mosquito/mosquito.hpp"

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics_2d.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(Mosquito, "Assets.Scripts.NPC.Mosquito", "Assets.Scripts.NPC.NPC");

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr EnemyKitOptions kKit{.damageCooldown = 0.3f,
                               .damageSoundMax = 3,
                               .wakeTransition = Transition::Idle,
                               .fade = CorpseFade::None};

// These names are both played and compared with the running animation in the event handlers and
// the patrol, so each must match the animation data exactly.
constexpr const char* kIdle = "0.Idle";
constexpr const char* kReaction = "1.Reaction";
constexpr const char* kStart = "2.Start";
constexpr const char* kFly = "3.Fly";
constexpr const char* kFine = "4.Fine";
constexpr const char* kAttack = "5.Attack";
constexpr const char* kDamage = "6.Damage";
constexpr const char* kDeath = "7.Death";

// The mask is built on the first call and then kept, so the layer names are not looked up during
// static initialisation or again for each ray.
const engine::LayerMask& MapMask() {
    static const engine::LayerMask mask = engine::Layers::GetMask({"Map"});
    return mask;
}

// Null when there is no hero. Callers ask again at each step and test the result instead of
// keeping the pointer.
FSMCharacterControl* Hero() {
    return FSMCharacterControl::Instance.Get();
}

}  // namespace

void Mosquito::Reflect(engine::ClassBuilder<Mosquito>& c) {
    ReflectKit(c);
    ReflectFlight(c);
    // The strings are the registered names and stand apart from the C++ members, so renaming a
    // member must leave its string as it is.
    c.Field("SeePlayerDistance", &Mosquito::SeePlayerDistance)
        .Field("StartAttackDistance", &Mosquito::StartAttackDistance)
        .Field("RetreatRadius", &Mosquito::RetreatRadius)
        .Field("AttackAnimationSpeed", &Mosquito::AttackAnimationSpeed)
        .Field("path", &Mosquito::path)
        .Field("currentPoint", &Mosquito::currentPoint)
        .Field("MovementBlocked", &Mosquito::MovementBlocked)
        .Field("PatrolPoint1", &Mosquito::PatrolPoint1)
        .Field("PatrolPoint2", &Mosquito::PatrolPoint2);
}

// The lift handed to the flight base is the same SearchLift the chase adds when it measures its
// distance to the hero; the two must stay equal.
Mosquito::Mosquito()
    : EnemyKit(*this, kKit), GridFlier(*this, FlightOptions{SearchLift, nullptr}) {}

SoundLoopAdditionalEvent& Mosquito::SoundLoopEvent() {
    _soundLoopEvent.Initialize(GetGameObject());
    return _soundLoopEvent;
}

void Mosquito::KitStart() {
    // The map is looked up first because BuildPatrolPath below gives up on a blocked patrol line
    // when Map is empty.
    FindMap();
    EnemyKit::KitStart();
    // The patrol ends stay put while the mosquito flies.
    for (engine::Transform* end : {PatrolPoint1.Get(), PatrolPoint2.Get()}) {
        if (end != nullptr) end->SetParent(nullptr, true);
    }
    // The path is built only here, from the ends' world positions at this moment; moving an end
    // later does not change it.
    BuildPatrolPath();
}

Vector2 Mosquito::Position2D() const {
    return Vector2(GetTransform()->Position());
}

// The ray's length is the distance between the points, so geometry beyond `to` does not count.
bool Mosquito::Blocked(Vector2 from, Vector2 to) {
    return static_cast<bool>(
        engine::Physics2D::Raycast(from, to - from, Vector2::Distance(from, to), MapMask()));
}

// Leaves the path empty (no ends, or no way found), with two points (a clear line), or with the
// ends and the cells between them. The point count later picks the flying style: a way of three
// cells gives five points and is walked, while an empty way leaves two points, flown straight.
void Mosquito::BuildPatrolPath() {
    path = {};
    engine::Transform* end1 = PatrolPoint1.Get();
    engine::Transform* end2 = PatrolPoint2.Get();
    if (end1 == nullptr || end2 == nullptr) {
        ReportMissing(NoTemplate, "has no patrol points; it does not patrol");
        return;
    }
    const Vector2 p1(end1->Position());
    const Vector2 p2(end2->Position());
    if (!Blocked(p1, p2)) {
        path = {p1, p2};
        return;
    }
    if (!Map) return;
    // Cleared before the search so that a value found afterwards is this search's own, and again
    // at the end so that no later flight takes up the patrol's way.
    CurrentFollow = nullptr;
    AStar(WorldToGrid(Vector3(p1)), WorldToGrid(Vector3(p2)), MinOffset());
    if (!CurrentFollow) return;
    // The way holds the cells from P2's side to P1's: P1, the cells, P2.
    path.Add(p1);
    for (auto it = CurrentFollow->rbegin(); it != CurrentFollow->rend(); ++it) path.Add(*it);
    path.Add(p2);
    CurrentFollow = nullptr;
}

// Damage leads back only to the chase, never straight to the patrol: if the hero is out of range
// by then, the chase itself reports him lost and the patrol follows. Damage also lists itself, for
// a hit taken while still reacting.
void Mosquito::MakeFSM() {
    auto idle = std::make_shared<MosquitoIdleState>(*this);
    idle->AddTransition(Transition::Idle, StateID::Idle);
    idle->AddTransition(Transition::Move, StateID::FollowingPath);
    idle->AddTransition(Transition::TakingDmg, StateID::Dmg);
    idle->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    auto patrol = std::make_shared<MosquitoPatrolState>(*this);
    patrol->AddTransition(Transition::Idle, StateID::Idle);
    patrol->AddTransition(Transition::TakingDmg, StateID::Dmg);
    patrol->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    auto damaged = std::make_shared<MosquitoDamagedState>(*this);
    damaged->AddTransition(Transition::SawPlayer, StateID::ChasingPlayer);
    damaged->AddTransition(Transition::TakingDmg, StateID::Dmg);
    auto chase = std::make_shared<MosquitoChasePlayerState>(*this);
    chase->AddTransition(Transition::LostPlayer, StateID::FollowingPath);
    chase->AddTransition(Transition::TakingDmg, StateID::Dmg);
    fsm = std::make_unique<FSMSystem>();
    fsm->AddState(idle);
    fsm->AddState(patrol);
    fsm->AddState(damaged);
    fsm->AddState(chase);
}

void Mosquito::CheckpointActivation() {
    if (_hitPoints <= 0) {
        engine::Destroy(GetGameObject());
        return;
    }
    // The snapshot brings back the flags of a move or an attack whose sequence and animation
    // are gone: the mosquito would never move again.
    StopMove();
    MovementBlocked = false;
}

// Wraps round at the end: with two points the index runs 0, 1, 0. An empty path returns early, so
// the index does not grow without points.
void Mosquito::AdvancePoint() {
    if (path.Empty()) return;
    if (++currentPoint >= path.Count()) currentPoint = 0;
}

// Returns true only when it has asked for the chase, so the caller must not ask for another
// transition in that step. At exactly SeePlayerDistance the hero is not seen, yet a running chase
// still holds, as it ends only beyond that distance.
bool Mosquito::SightTest() {
    FSMCharacterControl* hero = Hero();
    if (hero == nullptr) {
        ReportMissing(NoHero, "there is no hero");
        return false;
    }
    const Vector3 heroPosition = hero->GetTransform()->Position();
    if (Vector2::Distance(Vector2(heroPosition), Position2D()) >= SeePlayerDistance) return false;
    if (FaceTowards(heroPosition)) AdvancePoint();
    SetTransition(Transition::SawPlayer);
    return true;
}

void Mosquito::SetDamageParts(bool active) {
    for (const engine::Handle<NPCDamagePart>& h : DamageParts) {
        NPCDamagePart* part = h.Get();
        if (part == nullptr) continue;
        if (active) {
            part->SetActive();
        } else {
            part->SetInactive();
        }
    }
}

void Mosquito::HandleStartEvent(engine::TrackEntry* entry) {
    if (entry->AnimationName() != kAttack) return;
    // The speed is set on this track entry alone; HandleCompleteEvent puts it back to 1.
    entry->SetTimeScale(AttackAnimationSpeed);
    Sound("Attack_", 3);
}

// Ends the blocks set by the chase state, and turns the take-off animation into the flying loop.
// An animation that is cut short may never get here, so the chase also clears its block on
// leaving.
void Mosquito::HandleCompleteEvent(engine::TrackEntry* entry) {
    const std::string& name = entry->AnimationName();
    if (name == kReaction) {
        MovementBlocked = false;
    } else if (name == kStart) {
        PlayLoop(kFly);
    } else if (name == kAttack) {
        entry->SetTimeScale(1);
        MovementBlocked = false;
    }
}

// Idle ------------------------------------------------------------------------------------------

MosquitoIdleState::MosquitoIdleState(Mosquito& owner) : npc(owner) {
    // Each state's ID must be the one MakeFSM names as a transition target.
    stateID = StateID::Idle;
}

void MosquitoIdleState::DoBeforeEntering() {
    npc.PlayLoop(kIdle);
    // A new wait is drawn on each entry: entered at 10 s with a draw of 3.5, the state asks to
    // move at the first check after 13.5 s.
    nextIdle = engine::Random::Range(2.0f, 8.0f);
    time = engine::Time::GameTime();
}

void MosquitoIdleState::Reason() {
    // The sight test has already asked for a transition here; asking for Move as well would act on
    // a state that is being left.
    if (npc.SightTest()) return;
    if (engine::Time::GameTime() - time > nextIdle) npc.SetTransition(Transition::Move);
}

// Patrol ----------------------------------------------------------------------------------------

MosquitoPatrolState::MosquitoPatrolState(Mosquito& owner) : npc(owner) {
    stateID = StateID::FollowingPath;
}

void MosquitoPatrolState::DoBeforeEntering() {
    npc.PlayOnce(kStart);
    _cyclesCount = 0;
    // How many approaches the two-point flight makes before it rests. The grid walk does not count
    // approaches.
    _cyclesToIdle = engine::Random::Range(2, 6);
    if (npc.path.Empty()) return;
    const Vector2 position = npc.Position2D();
    const std::vector<Vector2>& points = npc.path.Items();
    bool onPath = false;
    // Only a position equal to a path point counts as on the path. A stop merely within
    // PatrolArrival of a point therefore starts with a return.
    for (Vector2 p : points) onPath = onPath || p == position;
    if (!onPath) {
        _returningToPath = true;
        const Vector2 first = points.front();
        const Vector2 last = points.back();
        // The nearer end wins and a tie goes to the last one. The index and direction are set to
        // walk inwards from there: on five points, returning to the last gives index 4 in reverse,
        // so the next walk step goes to 3.
        const bool toFirst = Vector2::Distance(position, first) < Vector2::Distance(position, last);
        returnEnd_ = toFirst ? first : last;
        npc.currentPoint = toFirst ? 0 : npc.path.Count() - 1;
        _reverceFollow = !toFirst;
        if (!Mosquito::Blocked(position, returnEnd_)) {
            _returningPath = FlightPath::Make(std::vector<Vector2>{returnEnd_});
        } else {
            npc.AStar(npc.WorldToGrid(Vector3(position)), npc.WorldToGrid(Vector3(returnEnd_)),
                      npc.MinOffset());
            _returningPath = npc.CurrentFollow;
        }
    } else {
        _returningToPath = false;
    }
    // When the mosquito is already on the path, the index is whatever was left in it, and one past
    // the end would read outside the points below.
    if (npc.currentPoint >= npc.path.Count()) npc.currentPoint = 0;
    npc.FaceTowards(Vector3(points[static_cast<std::size_t>(npc.currentPoint)]));
}

void MosquitoPatrolState::Act() {
    // A timed step must finish before the next is chosen; otherwise the walk would skip points.
    if (npc.IsInTimedMovement || npc.path.Empty()) return;
    if (_returningToPath) {
        ReturnToPath();
    } else if (npc.path.Count() < 3) {
        FlyBetweenTwoPoints();
    } else {
        WalkGridPath();
    }
}

void MosquitoPatrolState::ReturnToPath() {
    // A way that is missing or used up counts as the end itself, flown to straight.
    if (!_returningPath || _returningPath->size() <= 1) {
        // With one point left the flight goes to that point, and coming within PatrolArrival of it
        // ends the return.
        const Vector2 w =
            _returningPath && _returningPath->size() == 1 ? _returningPath->back() : returnEnd_;
        const Vector2 position = npc.Position2D();
        npc.Fly((w - position).Normalized());
        if (Vector2::Distance(npc.Position2D(), w) < Mosquito::PatrolArrival)
            _returningToPath = false;
    } else {
        // A searched way runs from the goal back to the start, so its last element is the next
        // point to fly to.
        npc.MoveTo(_returningPath, Vector3(_returningPath->back()), GridFlier::kPathMoveTime);
    }
    npc.PlayLoopUnlessCurrent(kFly);
}

// Slows down within 2.5 of the point and turns round within 0.3. With _cyclesToIdle at 2, the
// first approach counts 1 and turns at the point; the second counts 2, and on arrival the mosquito
// asks for idle without advancing the index.
void MosquitoPatrolState::FlyBetweenTwoPoints() {
    if (npc.currentPoint >= npc.path.Count()) npc.currentPoint = 0;
    const Vector2 target = npc.path.Items()[static_cast<std::size_t>(npc.currentPoint)];
    const Vector2 e = target - npc.Position2D();
    const float distance = e.Magnitude();
    std::string animation = npc.CurrentAnimation();
    if (distance < Mosquito::PatrolSlowDown && animation != kFine) {
        npc.PlayOnce(kFine);
        ++_cyclesCount;
        // The local copy follows the switch, so the speed factor below already applies in this
        // step.
        animation = kFine;
    }
    const float f = animation == kStart || animation == kFine ? Mosquito::SlowFactor : 1.0f;
    Vector2 direction;
    if (distance < Mosquito::PatrolArrival) {
        if (_cyclesCount == _cyclesToIdle) {
            npc.SetTransition(Transition::Idle);
            return;
        }
        npc.AdvancePoint();
        npc.PlayOnce(kStart);
    } else {
        direction = e.Normalized();
        npc.FaceTowards(Vector3(target));
    }
    npc.Fly(direction * f);
}

void MosquitoPatrolState::WalkGridPath() {
    const int last = npc.path.Count() - 1;
    // The sight test may have moved the point to an end while the walk kept its direction: turn
    // there instead of leaving the path.
    if (npc.currentPoint >= last && !_reverceFollow) _reverceFollow = true;
    if (npc.currentPoint <= 0 && _reverceFollow) _reverceFollow = false;
    // Walks to and fro: on five points the index goes 3, 4, 3 and so on to 0, then up again. The
    // clamp also brings a stray index back into range before it is used.
    npc.currentPoint = std::clamp(npc.currentPoint + (_reverceFollow ? -1 : 1), 0, last);
    if (npc.currentPoint == 0) _reverceFollow = false;
    if (npc.currentPoint == last) _reverceFollow = true;
    npc.MoveTo(nullptr, Vector3(npc.path.Items()[static_cast<std::size_t>(npc.currentPoint)]),
               GridFlier::kPathMoveTime);
}

// Damaged ---------------------------------------------------------------------------------------

MosquitoDamagedState::MosquitoDamagedState(Mosquito& owner) : npc(owner) {
    stateID = StateID::Dmg;
}

// Applies the hit first and, if the mosquito survives, only plays the reaction; Reason then times
// the way back to the chase. On death it stays in this state until it is destroyed after
// DeathWait.
void MosquitoDamagedState::DoBeforeEntering() {
    time = 0;
    if (!npc.TakeLastDamage()) {
        npc.HitReaction(kDamage);
        return;
    }
    npc.DeathShakeAndDelay();
    npc.CoinsOnDeath();
    // Cleared before RaiseDied so that listeners already find it dead, and so that Reason can no
    // longer send it back to the chase.
    npc.IS_ALIVE = false;
    npc.RaiseDied();
    npc.PlayOnce(kDeath);
    npc.Sound("Death");
    npc.SoundLoopEvent().Invoke("Fly", false);
    npc.DisableOwnColliders();
    npc.DestroyInTime(Mosquito::DeathWait);
}

void MosquitoDamagedState::Reason() {
    time += engine::Time::DeltaTime();
    if (time > Mosquito::BackToChaseTime && npc.IS_ALIVE) npc.SetTransition(Transition::SawPlayer);
}

// Chase -----------------------------------------------------------------------------------------

MosquitoChasePlayerState::MosquitoChasePlayerState(Mosquito& owner) : npc(owner) {
    stateID = StateID::ChasingPlayer;
}

void MosquitoChasePlayerState::DoBeforeEntering() {
    npc.JoinChasers();
    // Drops a way left over from the patrol, on every entry and not just the first.
    npc.CurrentFollow = nullptr;
    // The reaction plays only on the first chase of this state object; later chases start moving
    // at once.
    if (_reacted) return;
    _reacted = true;
    npc.MovementBlocked = true;
    npc.PlayOnce(kReaction);
}

// A hit can end the chase in the middle of an attack, before its completion event, so the damage
// parts and the block are undone here.
void MosquitoChasePlayerState::DoBeforeLeaving() {
    npc.SetDamageParts(false);
    npc.MovementBlocked = false;
    npc.LeaveChasers();
}

void MosquitoChasePlayerState::Reason() {
    FSMCharacterControl* hero = Hero();
    if (hero == nullptr) return;
    // Measured from the mosquito itself, whereas Act measures from SearchLift above it.
    if (Vector2::Distance(npc.Position2D(), Vector2(hero->GetTransform()->Position())) >
        npc.SeePlayerDistance)
        npc.SetTransition(Transition::LostPlayer);
}

void MosquitoChasePlayerState::Act() {
    if (npc.MovementBlocked) return;
    FSMCharacterControl* hero = Hero();
    if (hero == nullptr) return;
    const Vector3 heroPosition = hero->GetTransform()->Position();
    const Vector3 position = npc.GetTransform()->Position();
    const float d = Vector2::Distance(Vector2(heroPosition),
                                      Vector2(position) + Vector2(0, Mosquito::SearchLift));
    const std::vector<engine::Handle<NPC>>& chasers = hero->ChasingPlayerNpcs.Items();
    const FlierChaseStep step = npc.ChaseSteps(
        heroPosition, std::span(chasers.data(), chasers.size()), d, _cachedPlayerPosition);
    if (step == FlierChaseStep::PathMove) npc.PlayLoopUnlessCurrent(kFly);
    // Positioning and attacking need the hero in sight; in every other case ChaseSteps has dealt
    // with the step.
    if (step != FlierChaseStep::InSight) return;

    const float retreat = npc.RetreatRadius;
    // Too far, too near or less than 1 above the hero: the mosquito first seeks a better spot.
    if (d > npc.StartAttackDistance || d < retreat || position.y < heroPosition.y + 1) {
        npc.FaceTowards(heroPosition);
        const Vector2 hero2(heroPosition);
        const bool rightHit = static_cast<bool>(
            engine::Physics2D::Raycast(hero2, Vector2(1, 0), Mosquito::SideRayLength, MapMask()));
        const bool leftHit = static_cast<bool>(
            engine::Physics2D::Raycast(hero2, Vector2(-1, 0), Mosquito::SideRayLength, MapMask()));
        Vector3 target;
        // With the hero at (0, 0) and a retreat of 3, a mosquito on the right with free space
        // there heads for (3, 1). Otherwise it heads for (-3, 1), or for (0, 2) if the left side
        // is walled.
        if (!rightHit && position.x >= heroPosition.x) {
            target = heroPosition + Vector3(retreat, 1, 0);
        } else if (leftHit) {
            target = heroPosition + Vector3(0, 2, 0);
        } else {
            target = heroPosition + Vector3(-retreat, 1, 0);
        }
        const Vector3 direction = (target - position).Normalized();
        npc.Fly({direction.x, direction.y});
        npc.PlayLoopUnlessCurrent(kFly);
    }
    // A mosquito 2 straight above the hero has d = 3.12 and attacks without moving first. This
    // test is separate from the one above: at (3, 0.5) from the hero d is about 3.4, so in one
    // step it steers upwards and attacks.
    if (d > retreat && d < npc.StartAttackDistance && position.y > heroPosition.y + 0.3f) {
        npc.FaceTowards(heroPosition);
        npc.CurrentFollow = nullptr;
        npc.PlayOnce(kAttack);
        // Holds Act back until the attack animation completes or the chase is left.
        npc.MovementBlocked = true;
        npc.SetDamageParts(true);
    }
}

}  // namespace game
