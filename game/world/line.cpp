#include "game/world/line.hpp"

namespace game {

ENGINE_REGISTER(Line, "Assets.Scripts.BezierLines.Line", engine::kScriptComponentClassName);

void Line::Reflect(engine::ClassBuilder<Line>& c) {
    c.Field("p0", &Line::p0).Field("p1", &Line::p1);
}

}  // namespace game
