#pragma once

// One picture of the recommendation panel: hidden until its picture has arrived, then a tap opens
// the recommended game's page, once the panel lets it and not twice within half a second.

#include <limits>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "promotion/feed/NorvelAdAdc.h"
#include "platform/engine/Texture2D.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/RawImage.h"
#include "promotion/feed/AdItem.h"

class GViewButton : public engine::Component, public ui::IPointerClickHandler {
public:
    static constexpr int BaseWidth = 800;
    static constexpr const char* kTapLogFormat =
        "Open http Url OnPointerClick, args:pUrl->{0}, IsClickable->{1}";

    // Minimum time between two accepted taps, in seconds.
    static inline float invertTime = 0.5f;

    engine::Ref<ui::RawImage> webTexture;
    std::string pUrl;
    bool IsClickable = false;
    // Unscaled time of the last accepted tap; the first tap is always accepted.
    float lastTime = -std::numeric_limits<float>::infinity();

    // A picture button object under `parent`: a RawImage that catches taps, with this component.
    static GViewButton* Create(const std::string& name, engine::Transform* parent);
    // A new button under `parent` that looks like `sample` (its size and tint).
    static GViewButton* CopyOf(const GViewButton& sample, const std::string& name,
                               engine::Transform* parent);

    // Fetches the item's picture; the button shows when it arrives and stays hidden otherwise.
    // Fetches the item's picture within the panel's pixel budget; the fetch ends with the button.
    void HttpFetch(const AdItem& item, std::shared_ptr<NorvelAdAdc::PixelBudget> budget = nullptr);
    void OnDestroy() override;
    // Shows `tex` BaseWidth wide, keeping its proportions, and remembers the address to open.
    void SetWebData(std::shared_ptr<engine::Texture2D> tex, const std::string& clickUrl);

    void OnPointerClick(const ui::PointerEventData& eventData) override;

private:
    int fetchId_ = 0;
};
