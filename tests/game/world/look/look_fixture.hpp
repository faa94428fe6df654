#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace look_test {

// A Tiled map text of width x height cells; `solid` lists the filled cells (x, y from the bottom).
std::string MapText(int width, int height, const std::vector<engine::Vector2>& solid = {},
                    const std::string& tilesetImage = "");

// The object tagged "Map" with a tile map read from MapText.
engine::Tilemap* MakeMap(engine::testing::Harness& h, int width, int height,
                         const std::vector<engine::Vector2>& solid = {},
                         engine::Vector3 origin = {});

// An orthographic main camera at (x, y, -10).
engine::Camera* MakeCamera(engine::testing::Harness& h, engine::Vector2 at, float size);

}  // namespace look_test
