#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>
#include <box2d/b2_shape.h>

#include <cstddef>
#include <memory>

class b2Body;

namespace engine {

class Collider2D;

// A piece of a trigger collider. The simulation never pairs triggers, so their pieces stay out
// of its broad phase (where they were most of what it sorted and paired each step) and live in
// the physics world's own tree, which only the trigger pass and the queries read. The shape is
// in its host body's frame, as a fixture's would be.
struct SensorPiece2D {
    Collider2D* collider = nullptr;
    b2Body* host = nullptr;
    std::unique_ptr<b2Shape> shape;
    int index = 0;   // its place among its collider's pieces
    int proxy = -1;  // in the world's tree of trigger pieces
    std::size_t listIndex = 0;
    // The host's pose and the tight box the tree last saw.
    b2Transform xf;
    b2AABB box;
};

}  // namespace engine
