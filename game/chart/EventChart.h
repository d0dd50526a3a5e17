#pragma once
// A chapter node on the flow chart: a button with the chapter's title and, on main-arc nodes, a
// completion mark, a dead-end mark and a character picture. It draws itself from the progress row
// the chart binds to it and hands that row back on each press; the chart decides what a press does.

#include <optional>

#include "game/state/Progress.h"
#include "platform/engine/Component.h"
#include "platform/rx/Observable.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class EventChart : public engine::Component {
public:
    // Four full-width question marks: the title of a chapter not yet open.
    static constexpr const char* kHiddenTitle = "？ ？ ？ ？";

    // The node's row; empty until the chart binds it. Every setting redraws the node.
    rx::ReactiveProperty<std::optional<Progress>> ChapterData;

    // Set in the scene; the marks and the picture may be absent.
    engine::Ref<ui::Button> _button;
    engine::Ref<ui::Text> _txtTitle;
    engine::Ref<ui::Text> _txtCondition;
    engine::Ref<ui::Text> _txtClear;
    engine::Ref<ui::Text> _txtDeadEnd;
    engine::Ref<ui::Image> _imgCharacter;

    // The current row at each press of the button (nothing while unbound).
    rx::Observable<Progress> OnClickButtonAsObservable();

    void Start() override;

private:
    void Draw(const Progress& row);
};
