#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The sorting layers, drawn first to last. Built in: "Background", "Default", "Foreground";
// assets/resources/Settings/SortingLayers.json ({"layers": ["Far", "Default", ...]}) replaces
// them. An unknown name sorts with "Default" and is logged once.
class SortingLayers {
  public:
    SortingLayers();
    // Reads the settings resource of the current engine (once; later calls do nothing).
    void Load();
    int Order(std::string_view name);
    const std::vector<std::string>& Names() const { return names_; }

  private:
    std::vector<std::string> names_;
    std::vector<std::string> reported_;
    bool loaded_ = false;
};

}  // namespace engine
