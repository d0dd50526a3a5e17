#include "game/scenes/Dialog.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefabs.h"
#include "platform/engine/Resources.h"
#include "platform/rx/Disposable.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/voice/Voice.h"

rx::Observable<Dialog*> Dialog::ShowAsObservable(engine::Transform* parent, std::string title,
                                                 std::optional<std::string> yes, std::optional<std::string> no) {
    Request request{engine::Ref<engine::Transform>(parent), parent != nullptr, std::move(title), std::move(yes),
                    std::move(no)};
    return rx::Observable<Dialog*>([request](const rx::Observer<Dialog*>& observer) {
        if (templateLoaded_) {
            Show(request, observer);
            return rx::Disposable();
        }
        auto wanted = std::make_shared<bool>(true);
        engine::Resources::LoadPrefabAsync(kTemplate, [request, observer, wanted](bool found) {
            if (!found) {
                observer.OnError(std::make_exception_ptr(std::runtime_error("Dialog: cannot load " + std::string(kTemplate))));
                return;
            }
            templateLoaded_ = true;
            if (*wanted) Show(request, observer);
        });
        return rx::Disposable([wanted] { *wanted = false; });
    });
}

void Dialog::Show(const Request& request, const rx::Observer<Dialog*>& observer) {
    // A dialog lives no longer than its parent; one whose parent went while the template loaded
    // would otherwise appear on a screen that is no longer there.
    if (request.hasParent && !request.parent) {
        observer.OnCompleted();
        return;
    }
    engine::GameObject* go = engine::Prefabs::Instantiate(kTemplate, request.parent.Get());
    Dialog* dialog = go ? go->GetComponent<Dialog>() : nullptr;
    if (!dialog) {
        if (go) engine::Object::Destroy(go);
        templateLoaded_ = false;
        observer.OnError(std::make_exception_ptr(std::runtime_error(std::string("Dialog: ") + kTemplate + " holds no Dialog")));
        return;
    }
    go->transform()->localScale = {1, 1, 1};
    dialog->_txtTitle->text(request.title);

    if (request.yes && !request.yes->empty()) {
        dialog->_btnYes->TitleString(*request.yes);
        dialog->CloseOnClick(*dialog->_btnYes);
    }
    if (request.no) {
        if (!request.no->empty()) dialog->_btnNo->TitleString(*request.no);
        dialog->CloseOnClick(*dialog->_btnNo);
    } else {
        dialog->_btnNo->gameObject()->SetActive(false);
        // A lone button sits in the middle.
        if (auto* rt = dialog->_btnYes->GetComponent<ui::RectTransform>()) {
            rt->anchorMin({0.5f, rt->anchorMin().y});
            rt->anchorMax({0.5f, rt->anchorMax().y});
        }
    }
    // Back answers as the way out does: "否" when there is one, else the lone button.
    if (auto* modal = go->GetComponent<ui::Modal>()) {
        modal->speaksForItself = true;
        modal->backButton = request.no ? static_cast<ui::Button*>(dialog->_btnNo.Get())
                                       : static_cast<ui::Button*>(dialog->_btnYes.Get());
    }
    // Self-voicing reads the message, then the buttons there are to press.
    std::vector<std::string> spoken{request.title, dialog->_btnYes->TxtTitle()->text()};
    if (request.no) spoken.push_back(dialog->_btnNo->TxtTitle()->text());
    voice::Voice::Speak(spoken);
    observer.OnNext(dialog);
    observer.OnCompleted();
}

void Dialog::CloseOnClick(DialogButton& button) {
    // Subscribed before the dialog is handed out, so a click schedules the close first and then
    // reaches the caller, whose reaction runs in the same frame.
    engine::Ref<engine::GameObject> self(gameObject());
    button.OnClickAsObservable()
        .Subscribe([self](rx::Unit) {
            voice::Voice::Stop();
            if (self) engine::Object::Destroy(self.Get(), kCloseDelay);
        })
        .AddTo(this);
}
