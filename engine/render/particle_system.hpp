#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopAction { None, Disable, Destroy };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleSystemShapeType { Circle, Cone, Box, Sphere, Edge };

// A value drawn between two bounds for each particle (a constant when they are equal). In
// scene files a number or [min, max].
struct ParticleRange {
    float min = 0;
    float max = 0;
    constexpr ParticleRange() = default;
    constexpr ParticleRange(float v) : min(v), max(v) {}
    constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

// One live particle, in the system's simulation space.
struct Particle {
    Vector3 position;
    Vector3 velocity;         // units per second
    float startLifetime = 0;  // seconds
    float remainingLifetime = 0;
    float startSize = 1;  // world units
    float rotation = 0;   // degrees about z
    Color startColor = Color::White();
};

// Particles simulated in game time and drawn as small quads (the material's texture, else a soft
// round dot). Directions of the shapes lie in the x-y plane of the system: "Circle" outward,
// "Cone" within `angle` of +y from a base of `radius`, "Box" (a unit box scaled by the shape's
// scale) and "Edge" (along x) upward, "Sphere" outward in 3D.
//
// Play starts emission (a system that plays keeps playing); Stop ends emission and live
// particles finish. A non-looping system stops emitting after its duration. When a system that
// played has stopped and its last particle died, the stop action runs ("Destroy" destroys its
// object). Deactivating the object clears the particles; activating it plays again when
// `playOnAwake` is set.
//
// Scene fields: "main", "emission", "shape", "velocityOverLifetime", "colorOverLifetime",
// "sizeOverLifetime" (objects with the fields below) and the renderer's.
class ParticleSystem : public Renderer {
    ENGINE_CLASS(ParticleSystem)
  public:
    struct MainModule {
        ENGINE_CLASS(MainModule)
      public:
        float duration = 5;  // seconds
        bool loop = true;
        float startDelay = 0;
        ParticleRange startLifetime{5};
        ParticleRange startSpeed{5};
        ParticleRange startSize{1};
        ParticleRange startRotation{0};
        Color startColor = Color::White();
        float gravityModifier = 0;  // times the world gravity (−9.81 on y)
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1;
        bool playOnAwake = true;
        int maxParticles = 1000;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    };
    struct Burst {
        ENGINE_CLASS(Burst)
      public:
        float time = 0;  // seconds into the cycle
        int count = 0;
        int cycleCount = 1;  // 0: every interval for the rest of the duration
        float repeatInterval = 0.01f;
    };
    struct EmissionModule {
        ENGINE_CLASS(EmissionModule)
      public:
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        std::vector<Burst> bursts;

        int BurstCount() const { return static_cast<int>(bursts.size()); }
        void SetBursts(std::vector<Burst> b) { bursts = std::move(b); }
        void SetBurst(int index, Burst b);
        Burst GetBurst(int index) const;
    };
    struct ShapeModule {
        ENGINE_CLASS(ShapeModule)
      public:
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1;
        float angle = 25;  // degrees (cone)
        Vector3 position;
        Vector3 rotation;  // Euler degrees
        Vector3 scale = Vector3::One();
    };
    // A constant velocity added to every particle (units per second).
    struct VelocityOverLifetimeModule {
        ENGINE_CLASS(VelocityOverLifetimeModule)
      public:
        bool enabled = false;
        float xMultiplier = 0;
        float yMultiplier = 0;
        float zMultiplier = 0;
        ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;
    };
    // Colour and size multipliers that run from start to end over each particle's life.
    struct ColorOverLifetimeModule {
        ENGINE_CLASS(ColorOverLifetimeModule)
      public:
        bool enabled = false;
        Color start = Color::White();
        Color end = Color(1, 1, 1, 0);
    };
    struct SizeOverLifetimeModule {
        ENGINE_CLASS(SizeOverLifetimeModule)
      public:
        bool enabled = false;
        float start = 1;
        float end = 0;
    };
    // Overrides of one Emit call; unset values come from the system. A position is in the
    // simulation space and replaces the shape's point.
    struct EmitParams {
        std::optional<Vector3> position;
        std::optional<Vector3> velocity;
        std::optional<float> startSize;
        std::optional<float> startLifetime;
        std::optional<Color> startColor;
        bool applyShapeToPosition = false;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    MainModule& Main() { return main_; }
    EmissionModule& Emission() { return emission_; }
    ShapeModule& Shape() { return shape_; }
    VelocityOverLifetimeModule& VelocityOverLifetime() { return velocity_; }
    ColorOverLifetimeModule& ColorOverLifetime() { return colorOverLifetime_; }
    SizeOverLifetimeModule& SizeOverLifetime() { return sizeOverLifetime_; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Advances by `seconds` of simulation (the module calls it each frame with the game delta).
    void Simulate(float seconds);
    void Advance(float dt) override { Simulate(dt); }

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    bool IsStopped() const { return !playing_ && particles_.empty(); }
    // Playing or holding live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float Time() const { return time_; }

    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    // Copies up to buffer.size() live particles; returns how many were written.
    int GetParticles(std::vector<Particle>& buffer) const;
    const std::vector<Particle>& Particles() const { return particles_; }

    Bounds LocalBounds() const override;
    Bounds WorldBounds(const Matrix3x4& localToWorld) const override;
    void Collect(DrawContext& ctx, const Matrix3x4& localToWorld) override;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void EmitOne(const EmitParams* params, const Matrix3x4& localToWorld);
    void Finished();
    float Draw(const ParticleRange& r);
    // How many of `wanted` new particles fit under maxParticles.
    int Room(int wanted) const;
    bool InWorldSpace() const {
        return main_.simulationSpace == ParticleSystemSimulationSpace::World;
    }

    MainModule main_;
    EmissionModule emission_;
    ShapeModule shape_;
    VelocityOverLifetimeModule velocity_;
    ColorOverLifetimeModule colorOverLifetime_;
    SizeOverLifetimeModule sizeOverLifetime_;

    std::vector<Particle> particles_;
    std::vector<int> burstCyclesDone_;
    std::mt19937 random_;
    float time_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool everPlayed_ = false;
    bool stopActionDone_ = false;
};

template <>
struct FieldTraits<ParticleRange> {
    static constexpr bool supported = true;
    static constexpr FieldKind kind = FieldKind::EngineValue;
    static constexpr FieldKind elementKind = FieldKind::None;
    static constexpr bool serializable = false;
    static constexpr bool enumerable = false;
    static constexpr bool elementSerializable = true;
    static Value Get(const ParticleRange& r) { return Value(Vector2(r.min, r.max)); }
    static bool Set(ParticleRange& f, const Value& v);
    static bool FromJson(ParticleRange& f, const nlohmann::json& j, JsonReadContext& ctx);
    static nlohmann::json ToJson(const ParticleRange& f, JsonWriteContext& ctx);
};

}  // namespace engine
