#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace engine {

class Dropdown;

// A row of an open drop-down's list (index ≥ 0), or the screen-wide catcher under it (−1):
// passes its clicks to the drop-down.
//
// Scene fields: "dropdown", "index".
class DropdownItem final : public Component, public IPointerClickHandler {
    ENGINE_CLASS(DropdownItem)
  public:
    void Set(Dropdown* dropdown, int index);
    int Index() const { return index_; }

    void OnPointerClick(PointerEventData& eventData) override;

  private:
    Handle<Dropdown> dropdown_;
    int index_ = -1;
};

}  // namespace engine
