#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/material.hpp"

namespace engine {

// The shared material assets of a run, by name: read from assets/resources/Materials/<Name>.json on
// first use and kept until the engine ends, so that changes to them last across scene loads.
class MaterialLibrary {
  public:
    std::shared_ptr<Material> Find(std::string_view name);
    // The material every renderer without one uses ("Sprites-Default").
    std::shared_ptr<Material> Default();
    std::size_t Count() const { return materials_.size(); }

  private:
    std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
};

}  // namespace engine
