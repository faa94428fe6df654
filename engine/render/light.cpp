/*
 * Keeps an enabled light registered with the render module, drops it on disable if a module can be
 * found, and exposes its two scene fields.
 */
#include "engine/render/light.hpp"

#include "engine/render/render_module.hpp"

namespace engine {

ENGINE_REGISTER(Light, "Engine.Light", kComponentClassName);

void Light::Reflect(ClassBuilder<Light>& c) {
    c.Field("intensity", &Light::intensity_);
    c.Field("color", &Light::color_);
}

void Light::OnEnable() {
    RenderModule::Get().Register(this);
}
void Light::OnDisable() {
    if (RenderModule* m = RenderModule::Find()) m->Unregister(this);
}

}  // namespace engine
