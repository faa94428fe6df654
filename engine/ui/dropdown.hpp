#pragma once

#include <string>
#include <vector>

#include "engine/core/containers.hpp"
#include "engine/core/designer_event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/selectable.hpp"

namespace engine {

class Text;

// A control showing its selected option (by index) in its caption text. A click opens the list
// of options under it (above it when there is no room below), over everything else on its
// canvas; a click on an option selects it and closes the list, a click anywhere else only
// closes it. Every change of the selected index, by the list or from code, raises
// `onValueChanged(index)` (SetValueWithoutNotify does not).
//
// The list is built when it opens, under the root canvas: a panel in `listColor` with a row
// per option (`itemColor`, the selected one `selectedItemColor`), `itemHeight` canvas units high
// (0: the control's own height), its text in the caption's font, size and colour.
//
// Scene fields: "options" (texts), "value", "captionText", "itemHeight", "listColor",
// "itemColor", "selectedItemColor", "onValueChanged" and the selectable's.
class Dropdown : public Selectable, public IPointerClickHandler {
    ENGINE_CLASS(Dropdown)
  public:
    // Clamped to the options (0 without any).
    int Value() const { return value_; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    const List<std::string>& Options() const { return options_; }
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();
    Text* CaptionText() const { return captionText_.Get(); }
    void SetCaptionText(Text* t);
    // Writes the selected option into the caption.
    void RefreshShownValue();
    DesignerEvent<int>& OnValueChanged() { return onValueChanged_; }

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // A row of the open list was clicked (−1: outside the list).
    void OnItemClicked(int index);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Set(int index, bool notify);
    int ClampIndex(int index) const;

    List<std::string> options_;
    int value_ = 0;
    Handle<Text> captionText_;
    float itemHeight_ = 0;
    Color listColor_ = Color::White();
    Color itemColor_ = Color::White();
    Color selectedItemColor_{0.78f, 0.78f, 0.78f, 1};
    DesignerEvent<int> onValueChanged_;
    Handle<GameObject> list_;
    Handle<GameObject> blocker_;
};

}  // namespace engine
