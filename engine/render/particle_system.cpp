/*
 * Keeps the live particles of one component and moves, emits and draws them. Simulate works in a
 * fixed order: age and move what lives, remove the expired, emit for the time that passed, then
 * check whether the system has finished. Rate, bursts and the public Emit all create particles
 * through EmitOne, with Room holding them under maxParticles, and Collect turns the list into
 * quads. Positions and velocities are stored in the simulation space, local or world, so the code
 * that reads them must agree on it. playing_ and emitting_ are separate because particles can
 * outlive emission.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/render_module.hpp"

namespace engine {

ENGINE_REGISTER_ENUM(ParticleSystemSimulationSpace, {ParticleSystemSimulationSpace::Local, "Local"},
                     {ParticleSystemSimulationSpace::World, "World"});
ENGINE_REGISTER_ENUM(ParticleSystemStopAction, {ParticleSystemStopAction::None, "None"},
                     {ParticleSystemStopAction::Disable, "Disable"},
                     {ParticleSystemStopAction::Destroy, "Destroy"});
ENGINE_REGISTER_ENUM(ParticleSystemShapeType, {ParticleSystemShapeType::Circle, "Circle"},
                     {ParticleSystemShapeType::Cone, "Cone"}, {ParticleSystemShapeType::Box, "Box"},
                     {ParticleSystemShapeType::Sphere, "Sphere"},
                     {ParticleSystemShapeType::Edge, "Edge"});
ENGINE_REGISTER_RECORD(ParticleSystem::MainModule, "Engine.ParticleSystem.MainModule");
ENGINE_REGISTER_RECORD(ParticleSystem::Burst, "Engine.ParticleSystem.Burst");
ENGINE_REGISTER_RECORD(ParticleSystem::EmissionModule, "Engine.ParticleSystem.EmissionModule");
ENGINE_REGISTER_RECORD(ParticleSystem::ShapeModule, "Engine.ParticleSystem.ShapeModule");
ENGINE_REGISTER_RECORD(ParticleSystem::VelocityOverLifetimeModule,
                       "Engine.ParticleSystem.VelocityOverLifetimeModule");
ENGINE_REGISTER_RECORD(ParticleSystem::ColorOverLifetimeModule,
                       "Engine.ParticleSystem.ColorOverLifetimeModule");
ENGINE_REGISTER_RECORD(ParticleSystem::SizeOverLifetimeModule,
                       "Engine.ParticleSystem.SizeOverLifetimeModule");
ENGINE_REGISTER(ParticleSystem, "Engine.ParticleSystem", "Engine.Renderer");

void ParticleSystem::MainModule::Reflect(ClassBuilder<MainModule>& c) {
    c.Field("duration", &MainModule::duration);
    c.Field("loop", &MainModule::loop);
    c.Field("startDelay", &MainModule::startDelay);
    c.Field("startLifetime", &MainModule::startLifetime);
    c.Field("startSpeed", &MainModule::startSpeed);
    c.Field("startSize", &MainModule::startSize);
    c.Field("startRotation", &MainModule::startRotation);
    c.Field("startColor", &MainModule::startColor);
    c.Field("gravityModifier", &MainModule::gravityModifier);
    c.Field("simulationSpace", &MainModule::simulationSpace);
    c.Field("simulationSpeed", &MainModule::simulationSpeed);
    c.Field("playOnAwake", &MainModule::playOnAwake);
    c.Field("maxParticles", &MainModule::maxParticles);
    c.Field("stopAction", &MainModule::stopAction);
}
void ParticleSystem::Burst::Reflect(ClassBuilder<Burst>& c) {
    c.Field("time", &Burst::time);
    c.Field("count", &Burst::count);
    c.Field("cycleCount", &Burst::cycleCount);
    c.Field("repeatInterval", &Burst::repeatInterval);
}
void ParticleSystem::EmissionModule::Reflect(ClassBuilder<EmissionModule>& c) {
    c.Field("enabled", &EmissionModule::enabled);
    c.Field("rateOverTime", &EmissionModule::rateOverTime);
    c.Field("bursts", &EmissionModule::bursts);
}
void ParticleSystem::ShapeModule::Reflect(ClassBuilder<ShapeModule>& c) {
    c.Field("enabled", &ShapeModule::enabled);
    c.Field("shapeType", &ShapeModule::shapeType);
    c.Field("radius", &ShapeModule::radius);
    c.Field("angle", &ShapeModule::angle);
    c.Field("position", &ShapeModule::position);
    c.Field("rotation", &ShapeModule::rotation);
    c.Field("scale", &ShapeModule::scale);
}
void ParticleSystem::VelocityOverLifetimeModule::Reflect(
    ClassBuilder<VelocityOverLifetimeModule>& c) {
    c.Field("enabled", &VelocityOverLifetimeModule::enabled);
    c.Field("xMultiplier", &VelocityOverLifetimeModule::xMultiplier);
    c.Field("yMultiplier", &VelocityOverLifetimeModule::yMultiplier);
    c.Field("zMultiplier", &VelocityOverLifetimeModule::zMultiplier);
    c.Field("space", &VelocityOverLifetimeModule::space);
}
void ParticleSystem::ColorOverLifetimeModule::Reflect(ClassBuilder<ColorOverLifetimeModule>& c) {
    c.Field("enabled", &ColorOverLifetimeModule::enabled);
    c.Field("start", &ColorOverLifetimeModule::start);
    c.Field("end", &ColorOverLifetimeModule::end);
}
void ParticleSystem::SizeOverLifetimeModule::Reflect(ClassBuilder<SizeOverLifetimeModule>& c) {
    c.Field("enabled", &SizeOverLifetimeModule::enabled);
    c.Field("start", &SizeOverLifetimeModule::start);
    c.Field("end", &SizeOverLifetimeModule::end);
}
void ParticleSystem::Reflect(ClassBuilder<ParticleSystem>& c) {
    c.Field("main", &ParticleSystem::main_);
    c.Field("emission", &ParticleSystem::emission_);
    c.Field("shape", &ParticleSystem::shape_);
    c.Field("velocityOverLifetime", &ParticleSystem::velocity_);
    c.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime_);
    c.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime_);
    c.AfterRead(&ParticleSystem::MergeMaterialField);
}

// Writing past the end grows the list and fills the gap with default bursts: index 3 in a list of
// one leaves four entries, of which 1 and 2 are defaults. A negative index is ignored.
void ParticleSystem::EmissionModule::SetBurst(int index, Burst b) {
    if (index < 0) return;
    if (index >= BurstCount()) bursts.resize(static_cast<std::size_t>(index) + 1);
    bursts[static_cast<std::size_t>(index)] = b;
}

ParticleSystem::Burst ParticleSystem::EmissionModule::GetBurst(int index) const {
    if (index < 0 || index >= BurstCount()) return {};
    return bursts[static_cast<std::size_t>(index)];
}

namespace {
constexpr float kGravity = -9.81f;
std::uint32_t nextSeed = 0x5eed;
}  // namespace

ParticleSystem::ParticleSystem() : random_(nextSeed++) {}
ParticleSystem::~ParticleSystem() = default;

// Cuts a request to the places left: with maxParticles 100 and 95 alive, 10 wanted become 5. A
// negative maximum counts as 0.
int ParticleSystem::Room(int wanted) const {
    const int room = std::max(0, main_.maxParticles - static_cast<int>(particles_.size()));
    return std::clamp(wanted, 0, room);
}

// The ends may come in either order; they are sorted because the distribution needs its lower
// bound first. Equal ends use up no random number.
float ParticleSystem::Draw(const ParticleRange& r) {
    if (r.min == r.max) return r.min;
    std::uniform_real_distribution<float> d(std::min(r.min, r.max), std::max(r.min, r.max));
    return d(random_);
}

void ParticleSystem::OnEnable() {
    if (main_.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    playing_ = false;
    emitting_ = false;
    particles_.clear();
}

// A call while playing_ is set leaves clock, delay and burst counts alone. After Stop it starts a
// new run and keeps particles still alive. Descendants get Play(false), since the walk itself
// covers them.
void ParticleSystem::Play(bool withChildren) {
    if (!playing_) {
        playing_ = true;
        emitting_ = true;
        everPlayed_ = true;
        stopActionDone_ = false;
        time_ = 0;
        emitCarry_ = 0;
        delayLeft_ = std::max(0.0f, main_.startDelay);
        burstCyclesDone_.assign(emission_.bursts.size(), 0);
    }
    if (withChildren && GetTransform() != nullptr) {
        GetTransform()->ForEachActiveDescendant([](Transform* t) {
            for (ParticleSystem* ps : t->GetGameObject()->GetComponents<ParticleSystem>())
                ps->Play(false);
        });
    }
}

// Without the clearing behavior, live particles stay and Simulate goes on ageing them. The stop
// action is left to Simulate, which runs it once the list is empty.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
    if (withChildren && GetTransform() != nullptr) {
        GetTransform()->ForEachActiveDescendant([behavior](Transform* t) {
            for (ParticleSystem* ps : t->GetGameObject()->GetComponents<ParticleSystem>())
                ps->Stop(false, behavior);
        });
    }
}

// Leaves playing_ and emitting_ alone, so a running system goes on emitting.
void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (withChildren && GetTransform() != nullptr) {
        GetTransform()->ForEachActiveDescendant([](Transform* t) {
            for (ParticleSystem* ps : t->GetGameObject()->GetComponents<ParticleSystem>())
                ps->Clear(false);
        });
    }
}

void ParticleSystem::Emit(int count) {
    Emit(EmitParams{}, count);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    if (count <= 0 || GetTransform() == nullptr) return;
    const Matrix3x4 world = Matrix3x4::LocalToWorld(GetTransform());
    for (int i = 0, n = Room(count); i < n; ++i) EmitOne(&params, world);
}

// Takes a point and direction from the shape, draws the other values from main_, then applies the
// overrides in params, which may be null. Conversion to world space comes last, if particles are
// simulated there.
void ParticleSystem::EmitOne(const EmitParams* params, const Matrix3x4& localToWorld) {
    if (static_cast<int>(particles_.size()) >= std::max(0, main_.maxParticles)) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto signedUnit = [&] { return unit(random_) * 2 - 1; };

    // A point and a direction in the shape's space.
    Vector3 point, dir(0, 1, 0);
    if (shape_.enabled) {
        switch (shape_.shapeType) {
            case ParticleSystemShapeType::Circle: {
                // The square root spreads points evenly over the disc. With radius 2, a draw of
                // 0.25 gives r 1: a quarter of the points fall within half the radius, which holds
                // a quarter of the area.
                float a = unit(random_) * 6.2831853f, r = std::sqrt(unit(random_)) * shape_.radius;
                dir = {std::cos(a), std::sin(a), 0};
                point = dir * r;
                break;
            }
            case ParticleSystemShapeType::Cone: {
                // A flat fan in the x-y plane around +y: with angle 30 the directions run from
                // (-0.5, 0.87, 0) to (0.5, 0.87, 0), starting on a line along x.
                float a = signedUnit() * shape_.angle * kDeg2Rad;
                dir = {std::sin(a), std::cos(a), 0};
                point = {signedUnit() * shape_.radius, 0, 0};
                break;
            }
            case ParticleSystemShapeType::Box:
                point = {signedUnit() * 0.5f, signedUnit() * 0.5f, signedUnit() * 0.5f};
                break;
            case ParticleSystemShapeType::Sphere: {
                Vector3 d;
                // Draws from a cube until the point falls inside the unit ball, which keeps the
                // density even. Points within 0.001 of the centre are drawn again because they
                // give no usable direction.
                do {
                    d = {signedUnit(), signedUnit(), signedUnit()};
                } while (d.SqrMagnitude() > 1 || d.SqrMagnitude() < 1e-6f);
                dir = d.Normalized();
                point = d * shape_.radius;
                break;
            }
            case ParticleSystemShapeType::Edge:
                point = {signedUnit() * shape_.radius, 0, 0};
                break;
        }
        // The point takes the shape's scale, rotation and position, but the direction only its
        // rotation, so scaling the shape moves the starting points without changing speed.
        Matrix3x4 shapeM =
            Matrix3x4::TRS(shape_.position, Quaternion::Euler(shape_.rotation), shape_.scale);
        point = shapeM.MultiplyPoint(point);
        dir = Quaternion::Euler(shape_.rotation) * dir;
    }

    Particle p;
    // Kept above zero because Collect divides by startLifetime; the override below has the same
    // floor.
    p.startLifetime = std::max(0.0001f, Draw(main_.startLifetime));
    p.startSize = Draw(main_.startSize);
    p.rotation = Draw(main_.startRotation);
    p.startColor = main_.startColor;
    Vector3 velocity = dir * Draw(main_.startSpeed);
    if (params != nullptr) {
        if (params->position)
            point = params->applyShapeToPosition ? *params->position + point : *params->position;
        if (params->velocity) velocity = *params->velocity;
        if (params->startSize) p.startSize = *params->startSize;
        if (params->startLifetime) p.startLifetime = std::max(0.0001f, *params->startLifetime);
        if (params->startColor) p.startColor = *params->startColor;
    }
    bool overridden = params != nullptr && params->position.has_value();
    if (InWorldSpace()) {
        // Shape points are in the system's space; an override is already in world space.
        if (!overridden || params->applyShapeToPosition) {
            // Only the shape's offset goes through the matrix. With an override of (10, 0, 0), an
            // offset of (1, 0, 0) and a system scaled by 2, point arrives as (11, 0, 0) and ends
            // as (12, 0, 0).
            point = overridden
                        ? *params->position + localToWorld.MultiplyVector(point - *params->position)
                        : localToWorld.MultiplyPoint(point);
        }
        // A velocity from params is used as a world velocity unchanged; one from the shape is
        // transformed with the system.
        if (!(params != nullptr && params->velocity))
            velocity = localToWorld.MultiplyVector(velocity);
    }
    p.position = point;
    p.velocity = velocity;
    p.remainingLifetime = p.startLifetime;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    if (GetTransform() == nullptr) return;
    float dt = seconds * std::max(0.0f, main_.simulationSpeed);
    // Written as a negation so that NaN returns too. At zero speed the stop action waits as well.
    if (!(dt > 0)) return;
    const Matrix3x4 world = Matrix3x4::LocalToWorld(GetTransform());

    // Age and move the live particles.
    Vector3 extra;
    // The extra velocity is turned into the space the particles are stored in. It is added to each
    // move but not to p.velocity, so it does not build up as gravity does.
    if (velocity_.enabled) {
        extra = {velocity_.xMultiplier, velocity_.yMultiplier, velocity_.zMultiplier};
        bool extraLocal = velocity_.space == ParticleSystemSimulationSpace::Local;
        if (InWorldSpace() && extraLocal) extra = GetTransform()->Rotation() * extra;
        if (!InWorldSpace() && !extraLocal)
            extra = Quaternion::Inverse(GetTransform()->Rotation()) * extra;
    }
    const float g = kGravity * main_.gravityModifier * dt;
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        // Velocity changes before position, so gravity already counts in this step: with modifier
        // 1 and dt 0.02, g is -0.1962 and a resting particle drops by about 0.0039.
        p.velocity.y += g;
        p.position += (p.velocity + extra) * dt;
    }
    // Done before emission so that expired particles free their places for new ones, which first
    // move in the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

    // Emission.
    if (playing_ && emitting_) {
        float t = dt;
        if (delayLeft_ > 0) {
            // The delay uses up simulated time first and the remainder still emits: a delay of
            // 0.03 and a step of 0.05 leave 0.02.
            float used = std::min(delayLeft_, t);
            delayLeft_ -= used;
            t -= used;
        }
        // The floor matters: with a duration of 0 and loop set, step would be 0 each time and the
        // loop below would never end.
        const float duration = std::max(0.0001f, main_.duration);
        while (t > 0 && emitting_) {
            // Cuts the step at the end of a cycle. With duration 1, time_ 0.9 and t 0.3, the first
            // pass covers 0.1 and, when looping, the second covers 0.2 of the next cycle.
            float step = std::min(t, duration - time_);
            float to = time_ + step;
            if (emission_.enabled) {
                // Fractions are carried over so that the rate holds on average: rate 30 and steps
                // of 0.05 give 1.5, so one particle now and 0.5 kept, then two in the next step.
                emitCarry_ += std::max(0.0f, emission_.rateOverTime) * step;
                // A huge rate (or a long frame) fills the system, no more.
                emitCarry_ =
                    std::min(emitCarry_, static_cast<float>(std::max(0, main_.maxParticles)) + 1);
                int n = static_cast<int>(emitCarry_);
                emitCarry_ -= static_cast<float>(n);
                for (int i = 0, room = Room(n); i < room; ++i) EmitOne(nullptr, world);
                // The burst list can change during play. Resizing keeps the counts of earlier
                // entries and starts new ones at 0.
                if (burstCyclesDone_.size() != emission_.bursts.size())
                    burstCyclesDone_.resize(emission_.bursts.size(), 0);
                for (std::size_t b = 0; b < emission_.bursts.size(); ++b) {
                    const Burst& burst = emission_.bursts[b];
                    int& done = burstCyclesDone_[b];
                    if (burst.count <= 0) continue;
                    const float interval = std::max(0.001f, burst.repeatInterval);
                    // Fires the repeats due by now, with done keeping each from firing twice in a
                    // cycle. With time 0, interval 0.5, cycleCount 3 and duration 1, bursts come
                    // at 0 and 0.5; the third, due at 1, is left out. A cycleCount of 0 or less
                    // repeats until the cycle ends, so interval needs its floor.
                    while (burst.cycleCount <= 0 || done < burst.cycleCount) {
                        float at = burst.time + static_cast<float>(done) * interval;
                        if (at > to || at >= duration) break;
                        for (int i = 0, n = Room(burst.count); i < n; ++i) EmitOne(nullptr, world);
                        ++done;
                    }
                }
            }
            time_ = to;
            t -= step;
            // The small tolerance stops rounding from leaving a sliver of a cycle. Ending a single
            // run clears emitting_ only; playing_ stays until the last particle is gone.
            if (time_ >= duration - 1e-6f) {
                if (main_.loop) {
                    time_ = 0;
                    burstCyclesDone_.assign(emission_.bursts.size(), 0);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    // everPlayed_ keeps a system used only through Emit from running its stop action, and
    // stopActionDone_ limits it to once per run started by Play.
    if (!playing_ && particles_.empty() && everPlayed_ && !stopActionDone_) Finished();
}

void ParticleSystem::Finished() {
    stopActionDone_ = true;
    GameObject* go = GetGameObject();
    if (go == nullptr) return;
    // Both actions affect the whole game object, not just this component.
    switch (main_.stopAction) {
        case ParticleSystemStopAction::Destroy:
            engine::Destroy(go);
            break;
        case ParticleSystemStopAction::Disable:
            go->SetActive(false);
            break;
        case ParticleSystemStopAction::None:
            break;
    }
}

// The buffer's size is the limit and it is not resized: 10 slots and 25 live particles give the 10
// oldest. Slots beyond the returned count keep their old contents.
int ParticleSystem::GetParticles(std::vector<Particle>& buffer) const {
    std::size_t n = std::min(buffer.size(), particles_.size());
    std::copy_n(particles_.begin(), n, buffer.begin());
    return static_cast<int>(n);
}

Bounds ParticleSystem::LocalBounds() const {
    if (particles_.empty()) return Bounds();
    Vector3 lo = particles_[0].position, hi = lo;
    float size = 0;
    for (const Particle& p : particles_) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y),
              std::min(lo.z, p.position.z)};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y),
              std::max(hi.z, p.position.z)};
        size = std::max(size, std::fabs(p.startSize));
    }
    Vector3 margin(size, size, 0);  // covers a rotated quad
    return Bounds((lo + hi) * 0.5f, hi - lo + margin);
}

// LocalBounds works on stored positions, so in world space its box is already a world box and must
// not be transformed again. An empty world-space system gives a zero-size box at its origin.
Bounds ParticleSystem::WorldBounds(const Matrix3x4& localToWorld) const {
    if (InWorldSpace()) {
        if (particles_.empty())
            return Bounds(localToWorld.MultiplyPoint(Vector3::Zero()), Vector3::Zero());
        return LocalBounds();
    }
    return localToWorld.TransformBounds(LocalBounds());
}

void ParticleSystem::Collect(DrawContext& ctx, const Matrix3x4& localToWorld) {
    if (particles_.empty()) return;
    const Material* m = MaterialAt(0, ctx);
    const Style s = ResolveStyle(m, Color::White(), ctx);
    const Texture* tex =
        m->MainTexture() ? m->MainTexture().get() : RenderModule::Get().ParticleTexture().get();
    const bool worldSpace = InWorldSpace();
    // World-space particles already include the system's transform, so only ctx.space is left to
    // apply.
    const Matrix3x4 M = worldSpace ? ctx.space : localToWorld.After(ctx.space);
    Float4 axes[4];  // the columns of M
    M.Columns(axes);
    const Float4 ax = axes[0], ay = axes[1];
    BeginItem(ctx, m, tex, s);
    // Copies of what the loop reads: it stores bytes, after which members would be read again.
    const Particle* const particles = particles_.data();
    const bool colorOverLife = colorOverLifetime_.enabled, sizeOverLife = sizeOverLifetime_.enabled;
    const Color colorStart = colorOverLifetime_.start, colorEnd = colorOverLifetime_.end;
    const float sizeStart = sizeOverLifetime_.start, sizeEnd = sizeOverLifetime_.end;
    // Listed in the order of q[0] to q[3]: lower left, lower right, upper right, upper left. v is
    // 1 at the bottom because drawing counts from the texture's top.
    static constexpr Vector2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    ctx.list->AddQuads(
        static_cast<std::uint32_t>(particles_.size()), kUv,
        [&](std::uint32_t i, Float4(&q)[4], Color& c) {
            const Particle& p = particles[i];
            // Runs from 0 at birth to 1 at the end: lifetime 4 with 1 left gives 0.75, so a size
            // factor going from 1 to 0 stands at 0.25.
            const float life = 1.0f - std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f);
            c = p.startColor * s.tint;
            if (colorOverLife) c = c * (colorStart + (colorEnd - colorStart) * life);
            float size = p.startSize;
            if (sizeOverLife) size *= sizeStart + (sizeEnd - sizeStart) * life;
            if (c.a <= 0 || size == 0) return false;
            const float h = size * 0.5f;
            // Corners around the centre along the system's x and y axes (rotated about z).
            const Float4 c0 =
                axes[0] * p.position.x + axes[1] * p.position.y + axes[2] * p.position.z + axes[3];
            Float4 rx, ry;
            // At 90 degrees cs is 0 and sn is h, so rx points along y and ry along minus x, a
            // quarter turn.
            if (p.rotation != 0) {
                const float cs = std::cos(p.rotation * kDeg2Rad) * h;
                const float sn = std::sin(p.rotation * kDeg2Rad) * h;
                rx = ax * cs + ay * sn;
                ry = ay * cs - ax * sn;
            } else {
                rx = ax * h;  // the terms of a zero sine are zeros
                ry = ay * h;
            }
            q[0] = c0 - rx - ry;
            q[1] = c0 + rx - ry;
            q[2] = c0 + rx + ry;
            q[3] = c0 - rx + ry;
            // Light is taken once, at the centre, for the whole quad, and leaves alpha alone.
            if (s.lightSpot) {
                const float l = LightAt(
                    *s.effects, worldSpace ? p.position : localToWorld.MultiplyPoint(p.position));
                c = {c.r * l, c.g * l, c.b * l, c.a};
            }
            return true;
        });
    ctx.list->EndItem();
}

bool FieldTraits<ParticleRange>::Set(ParticleRange& f, const Value& v) {
    if (auto* p = v.Get<Vector2>()) {
        f = {p->x, p->y};
        return true;
    }
    double d;
    if (!v.Is<bool>() && v.ToDouble(d)) {
        f = ParticleRange(static_cast<float>(d));
        return true;
    }
    return false;
}

bool FieldTraits<ParticleRange>::FromJson(ParticleRange& f, const nlohmann::json& j,
                                          JsonReadContext&) {
    if (j.is_number()) {
        f = ParticleRange(j.get<float>());
        return true;
    }
    float r[2];
    // Read into r first, so a failed read leaves f as it was.
    if (j.is_array() && j.size() == 2 && detail::ReadVector(j, r, 2)) {
        f = {r[0], r[1]};
        return true;
    }
    return false;
}

// Equal ends are written as one number and others as a pair, the two forms FromJson accepts.
nlohmann::json FieldTraits<ParticleRange>::ToJson(const ParticleRange& f, JsonWriteContext&) {
    if (f.min == f.max) return f.min;
    return nlohmann::json::array({f.min, f.max});
}

}  // namespace engine
