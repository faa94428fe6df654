/*
 * Carries a row's or blocker's index back to its drop-down on a click; the drop-down is held by a
 * handle and checked for null before each call.
 */
#include "engine/ui/dropdown_item.hpp"

#include "engine/ui/dropdown.hpp"

namespace engine {

ENGINE_REGISTER(DropdownItem, "Engine.DropdownItem", kComponentClassName);

void DropdownItem::Reflect(ClassBuilder<DropdownItem>& c) {
    c.Field("dropdown", &DropdownItem::dropdown_);
    c.Field("index", &DropdownItem::index_);
}

void DropdownItem::Set(Dropdown* dropdown, int index) {
    dropdown_ = dropdown;
    index_ = index;
}

void DropdownItem::OnPointerClick(PointerEventData&) {
    if (Dropdown* d = dropdown_.Get()) d->OnItemClicked(index_);
}

}  // namespace engine
