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
    int proxy = -1;  // in the world's tree of trigger pieces, while it is there
    bool inTree = false;
    int still = 0;  // the looks it was found unmoved since it last moved
    std::size_t listIndex = 0;
    std::size_t moverIndex = 0;  // in the world's list of moving pieces, while out of the tree
    // The host's pose the piece was last placed at, its tight box there, and the wider box the
    // tree holds for it (the piece moves in the tree once it leaves that).
    b2Transform xf;
    b2AABB box;
    b2AABB held;
};

}  // namespace engine
