#pragma once
// One line of the museum's list: the entry's title once it is unlocked, otherwise whether it can
// be unlocked, on a background that is grey until then.

#include "game/state/MuseumData.h"
#include "platform/engine/Component.h"
#include "platform/rx/CompositeDisposable.h"
#include "platform/rx/Observable.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class MuseumRow : public engine::Component {
public:
    static constexpr const char* kUnlockable = "可以解锁";
    static constexpr const char* kLocked = "未完成条件";

    // Set in the template.
    engine::Ref<ui::Button> _btnContents;
    engine::Ref<ui::Text> _textTitle;
    engine::Ref<ui::Image> _imageBackgound;
    ui::Color _disabledColor{0.5f, 0.5f, 0.5f, 1};

    rx::ReactiveProperty<MuseumData> MuseumDataProperty;

    // Each press yields the row's entry as it is at the time.
    rx::Observable<MuseumData> OnClickButtonAsObservable();

    void Start() override;

private:
    void Show(const MuseumData& data);

    rx::CompositeDisposable _subscriptions;
};
