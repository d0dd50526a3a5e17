#include "platform/ui/WidgetQuery.h"

#include <map>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ui {

namespace {

using engine::GameObject;

std::vector<DrawItem> VisibleItems() {
    LayoutRebuilder::RebuildAll();
    std::vector<DrawItem> items;
    DrawList::Build(items, false);
    return items;
}

std::string CaptionOf(const GameObject& go) {
    if (const auto* own = go.GetComponent<Text>(); own && own->enabled()) return own->text();
    for (const Text* t : go.GetComponentsInChildren<Text>(false)) {
        if (t->enabled()) return t->text();
    }
    return {};
}

// The nearest usable button or toggle at or above `go`.
Selectable* ControlAbove(GameObject* go) {
    for (GameObject* o = go; o; o = o->ParentObject()) {
        for (Selectable* s : o->GetComponents<Selectable>()) {
            if (!s->IsAlive() || !s->isActiveAndEnabled()) continue;
            if (dynamic_cast<Button*>(s) || dynamic_cast<Toggle*>(s)) return s;
        }
    }
    return nullptr;
}

std::optional<VisibleControl> Best(const std::vector<VisibleControl>& matches) {
    // Top-most reachable, else top-most.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        if (it->reachable) return *it;
    }
    if (!matches.empty()) return matches.back();
    return std::nullopt;
}

}  // namespace

std::vector<VisibleText> WidgetQuery::VisibleTexts() {
    std::vector<VisibleText> out;
    for (const DrawItem& item : VisibleItems()) {
        if (!item.text || item.text->text().empty()) continue;
        const Text* text = item.text;
        out.push_back({text->transform()->Path(), text->text(), item.rect, engine::Ref<const Text>(text)});
    }
    return out;
}

std::vector<VisibleControl> WidgetQuery::VisibleControls() {
    LayoutRebuilder::RebuildAll();
    std::vector<DrawItem> items;
    DrawList::Build(items, true);
    std::vector<VisibleControl> out;
    std::map<const Selectable*, std::size_t> index;  // position in `out`
    for (const DrawItem& item : items) {
        bool inside = !Rect::Intersect(item.rect, item.clip).empty();
        bool shows = inside && item.alpha > 0;
        bool catches = inside && item.graphic->raycastTarget() && item.blocksRaycasts;
        if (!shows && !catches) continue;
        Selectable* control = ControlAbove(item.graphic->gameObject());
        if (!control || !control->IsInteractable()) continue;
        if (auto it = index.find(control); it != index.end()) {
            out[it->second].visible = out[it->second].visible || shows;
            continue;
        }
        index[control] = out.size();
        VisibleControl v;
        auto* toggle = dynamic_cast<Toggle*>(control);
        v.kind = toggle ? ControlKind::Toggle : ControlKind::Button;
        v.isOn = toggle && toggle->isOn();
        v.path = control->transform()->Path();
        v.caption = CaptionOf(*control->gameObject());
        v.rect = RectTransform::PlacementOf(*control->gameObject()).world();
        v.reachable = EventSystem::ClickTargetAt(v.rect.center()) == control->gameObject();
        v.visible = shows;
        v.widget = engine::Ref<engine::Component>(control);
        out.push_back(std::move(v));
    }
    return out;
}

std::optional<VisibleControl> WidgetQuery::FindControlByCaption(const std::string& caption) {
    std::vector<VisibleControl> matches;
    for (auto& c : VisibleControls()) {
        if (c.caption == caption) matches.push_back(c);
    }
    return Best(matches);
}

std::optional<VisibleControl> WidgetQuery::FindControlByPath(const std::string& path) {
    std::vector<VisibleControl> matches;
    for (auto& c : VisibleControls()) {
        if (c.path == path) matches.push_back(c);
    }
    return Best(matches);
}

std::optional<VisibleControl> WidgetQuery::FindControl(const std::string& captionOrPath) {
    if (auto byPath = FindControlByPath(captionOrPath)) return byPath;
    return FindControlByCaption(captionOrPath);
}

std::optional<VisibleText> WidgetQuery::FindText(const std::string& textOrPath) {
    for (auto& t : VisibleTexts()) {
        if (t.text == textOrPath || t.path == textOrPath) return t;
    }
    return std::nullopt;
}

std::optional<VisibleText> WidgetQuery::FindTextContaining(const std::string& fragment) {
    for (auto& t : VisibleTexts()) {
        if (t.text.find(fragment) != std::string::npos) return t;
    }
    return std::nullopt;
}

bool WidgetQuery::Click(const VisibleControl& control) {
    if (!control.widget) return false;
    Input::QueueClickAtDesign(control.rect.center());
    return true;
}

bool WidgetQuery::ClickControl(const std::string& captionOrPath) {
    auto control = FindControl(captionOrPath);
    return control && Click(*control);
}

void WidgetQuery::ClickAt(engine::Vector2 designPoint) { Input::QueueClickAtDesign(designPoint); }

}  // namespace ui
