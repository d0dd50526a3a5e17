#pragma once
// The yes/no dialog: a message and one or two captioned buttons, made from the template
// "Prefabs/Dialog" under a canvas of the calling screen. Each wired button closes the dialog,
// 0.01 s after the click, once the caller's own reaction to the click has run.
//
//   Dialog::ShowAsObservable(canvas, "要重新开始吗？", "是", "否")
//       .SelectMany([](Dialog* d) { return d->OnClickYesAsObservable(); })
//       .Subscribe([](rx::Unit) { Restart(); });
//
// The template is loaded asynchronously the first time a dialog is shown and then kept for the
// rest of the run, so the first dialog appears a few frames later and every later one at once.

#include <optional>
#include <string>

#include "game/scenes/DialogButton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Unit.h"
#include "platform/ui/Text.h"

class Dialog : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefabs/Dialog";
    static constexpr float kCloseDelay = 0.01f;

    // Set in the template.
    engine::Ref<ui::Text> _txtTitle;
    engine::Ref<DialogButton> _btnYes;
    engine::Ref<DialogButton> _btnNo;

    // Shows a dialog under `parent` on subscription and yields it once, then ends. `yes` absent or
    // empty keeps the template's caption and leaves the yes button unwired (it does not close);
    // `no` absent hides the no button, empty keeps its template caption. When `parent` is gone by
    // the time the template has loaded, nothing is shown and the stream just ends. A template that
    // cannot be loaded or holds no Dialog ends the stream with an error.
    static rx::Observable<Dialog*> ShowAsObservable(engine::Transform* parent, std::string title,
                                                    std::optional<std::string> yes,
                                                    std::optional<std::string> no = std::nullopt);

    rx::Observable<rx::Unit> OnClickYesAsObservable() const { return _btnYes->OnClickAsObservable(); }
    rx::Observable<rx::Unit> OnClickNoAsObservable() const { return _btnNo->OnClickAsObservable(); }

    static bool IsTemplateLoaded() { return templateLoaded_; }
    // Forgets the loaded template (a new runtime, a test): the next dialog loads it again.
    static void UnloadTemplate() { templateLoaded_ = false; }

private:
    struct Request {
        engine::Ref<engine::Transform> parent;
        bool hasParent = false;
        std::string title;
        std::optional<std::string> yes;
        std::optional<std::string> no;
    };
    static void Show(const Request& request, const rx::Observer<Dialog*>& observer);
    void CloseOnClick(DialogButton& button);

    static inline bool templateLoaded_ = false;
};
