/*
 * Keeps an index into a list of options and builds, on demand, the pop-up from which another one
 * is picked. Show puts a full-canvas blocker and then a list panel with its rows under the root
 * canvas; the DropdownItem on each hands its click to OnItemClicked, which selects and calls Hide.
 * SetValue and a clicked row both go through Set, which clamps, refreshes the caption and then
 * notifies. Whether the list is open is read from its handle alone, so Show and Hide keep that
 * handle in step with the objects.
 */
#include "engine/ui/dropdown.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown_item.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine {

ENGINE_REGISTER(Dropdown, "Engine.Dropdown", "Engine.Selectable");

void Dropdown::Reflect(ClassBuilder<Dropdown>& c) {
    c.Field("options", &Dropdown::options_);
    c.Field("value", &Dropdown::value_);
    c.Field("captionText", &Dropdown::captionText_);
    c.Field("itemHeight", &Dropdown::itemHeight_);
    c.Field("listColor", &Dropdown::listColor_);
    c.Field("itemColor", &Dropdown::itemColor_);
    c.Field("selectedItemColor", &Dropdown::selectedItemColor_);
    c.Field("onValueChanged", &Dropdown::onValueChanged_);
}

namespace {

constexpr float kTextPadding = 10;  // canvas units each side of a row's text

// On an axis where both anchors are equal, `size` is the rectangle's size; where they span the
// parent, it is added to the parent's size, so 0 fills it and a negative value insets it.
RectTransform* AddRect(GameObject* go, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 pivot, Vector2 position, Vector2 size) {
    go->GetTransform()->SetParent(parent, false);
    auto* rt = go->GetComponent<RectTransform>();
    if (rt == nullptr) rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

}  // namespace

int Dropdown::ClampIndex(int index) const {
    const int count = options_.Count();
    // The empty case comes first because std::clamp needs its low bound not to exceed its high
    // one, and count - 1 would be −1.
    return count == 0 ? 0 : std::clamp(index, 0, count - 1);
}

void Dropdown::Set(int index, bool notify) {
    const int v = ClampIndex(index);
    // Compared after clamping: with 3 options and index 2 selected, a request for 9 becomes 2 and
    // raises nothing.
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    for (const auto& o : options) options_.Add(o);
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.Clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::SetCaptionText(Text* t) {
    captionText_ = t;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText_.Get();
    if (caption == nullptr) return;
    const int v = ClampIndex(value_);
    // Without options v is 0 and so is the count, so the caption is emptied instead of reading
    // past the list.
    caption->SetText(v < options_.Count() ? options_[v] : std::string());
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    value_ = ClampIndex(value_);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The list and blocker hang under the root canvas, not under this object, so they would stay
    // on screen if not removed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::OnItemClicked(int index) {
    // Listeners run inside SetValue, while the list is still open; Hide does nothing more if one
    // of them has already closed it.
    if (index >= 0) SetValue(index);
    Hide();
}

void Dropdown::Hide() {
    if (GameObject* l = list_.Get()) Destroy(l);
    if (GameObject* b = blocker_.Get()) Destroy(b);
    // Cleared at once, so IsExpanded is false from here on, whenever the destruction itself takes
    // effect.
    list_ = nullptr;
    blocker_ = nullptr;
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable() || options_.Empty()) return;
    auto* own = GetComponent<RectTransform>();
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>();
    if (own == nullptr || canvas == nullptr) return;
    Canvas* root = canvas->RootCanvas();
    Transform* rootT = root->GetTransform();

    // The control's rectangle in canvas units from the canvas's lower-left corner.
    const Matrix3x4 toScreen = own->LocalToScreen();
    const Rect r = own->GetRect();
    const Vector3 a = toScreen.MultiplyPoint({r.x, r.y, 0});
    const Vector3 b = toScreen.MultiplyPoint({r.x + r.width, r.y + r.height, 0});
    // The smaller and larger coordinates are sorted out first, since a negative scale can swap the
    // two corners.
    const Vector2 lo = root->ScreenToCanvasPoint({std::min(a.x, b.x), std::min(a.y, b.y)});
    const Vector2 hi = root->ScreenToCanvasPoint({std::max(a.x, b.x), std::max(a.y, b.y)});
    const float width = hi.x - lo.x;
    const float rowHeight = itemHeight_ > 0 ? itemHeight_ : hi.y - lo.y;
    const int count = options_.Count();
    const float height = rowHeight * static_cast<float>(count);
    float bottom = lo.y - height;
    // A control from y 40 to 70 with three rows of 30 would put the bottom at −50; if the canvas
    // is at least 160 high, the list starts at 70 and grows upward. With too little room on both
    // sides it stays below.
    if (bottom < 0 && hi.y + height <= root->Size().y) bottom = hi.y;

    // Made before the list, so as the earlier sibling it lies under the list and over what the
    // canvas already held. Its clear image is there to be hit, not seen.
    GameObject* blocker = GameObject::Create("Dropdown Blocker");
    AddRect(blocker, rootT, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    blocker->AddComponent<Image>()->SetColor(Color::Clear());
    blocker->AddComponent<DropdownItem>()->Set(this, -1);
    blocker_ = blocker;

    GameObject* list = GameObject::Create("Dropdown List");
    AddRect(list, rootT, {0, 0}, {0, 0}, {0, 0}, {lo.x, bottom}, {width, height});
    list->AddComponent<Image>()->SetColor(listColor_);
    list_ = list;

    Text* caption = captionText_.Get();
    for (int i = 0; i < count; ++i) {
        GameObject* row = GameObject::Create("Item " + std::to_string(i));
        // Rows hang from the panel's top edge and span its width: with rows 30 high, row 2 has its
        // top at −60.
        AddRect(row, list->GetTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -rowHeight * i},
                {0, rowHeight});
        row->AddComponent<Image>()->SetColor(i == value_ ? selectedItemColor_ : itemColor_);
        row->AddComponent<DropdownItem>()->Set(this, i);

        GameObject* label = GameObject::Create("Item Label");
        AddRect(label, row->GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                {-2 * kTextPadding, 0});
        auto* text = label->AddComponent<Text>();
        text->SetText(options_[i]);
        text->SetAlignment(TextAnchor::MiddleLeft);
        // Leaves the row's own object as the one hit, not its label.
        text->SetRaycastTarget(false);
        if (caption != nullptr) {
            text->SetFont(caption->Font());
            text->SetFontSize(caption->FontSize());
            text->SetColor(caption->GetColor());
        } else {
            text->SetColor(Color::Black());
        }
    }
}

}  // namespace engine
