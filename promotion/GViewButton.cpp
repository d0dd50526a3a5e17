/*
 * Builds picture buttons, fetches their pictures and opens their links on a tap. HttpFetch starts
 * the download; its success callback activates the object and passes texture and link to
 * SetWebData, which sizes the button and stores the address that OnPointerClick opens. fetchId_
 * ties the component to its running request, so that destroying the button cancels it.
 */
#include "promotion/GViewButton.h"

#include <exception>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "promotion/feed/NorvelAdAdc.h"
#include "promotion/SimpleWebview.h"

namespace {

// The format must hold both placeholders, as the positions found go straight into replace.
std::string TapLine(const std::string& url, bool clickable) {
    std::string line = GViewButton::kTapLogFormat;
    line.replace(line.find("{0}"), 3, url);
    line.replace(line.find("{1}"), 3, clickable ? "True" : "False");
    return line;
}

}  // namespace

GViewButton* GViewButton::Create(const std::string& name, engine::Transform* parent) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* rt = ui::RectTransform::GetOrAdd(go);
    rt->anchorMin({0, 0});
    rt->anchorMax({0, 0});
    rt->pivot({0, 0});
    // A stand-by size of 800 by 400 until SetWebData knows the real proportions.
    rt->sizeDelta({static_cast<float>(BaseWidth), static_cast<float>(BaseWidth) / 2});
    auto* picture = go->AddComponent<ui::RawImage>();
    auto* button = go->AddComponent<GViewButton>();
    button->webTexture = picture;
    return button;
}

GViewButton* GViewButton::CopyOf(const GViewButton& sample, const std::string& name,
                                 engine::Transform* parent) {
    GViewButton* copy = Create(name, parent);
    auto* from = sample.GetComponent<ui::RectTransform>();
    auto* to = copy->GetComponent<ui::RectTransform>();
    if (from && to) to->sizeDelta(from->sizeDelta());
    if (sample.webTexture) copy->webTexture->color(sample.webTexture->color());
    return copy;
}

void GViewButton::OnDestroy() {
    NorvelAdAdc::CancelFetch(fetchId_);
    fetchId_ = 0;
}

void GViewButton::HttpFetch(const AdItem& item, std::shared_ptr<NorvelAdAdc::PixelBudget> budget) {
    // Copied, because the callback may run after the caller's item is gone.
    const std::string link = item.Link;
    fetchId_ = NorvelAdAdc::HTTPFetchTexture(
        engine::Ref<engine::GameObject>(gameObject()), item.Image,
        [link](engine::Ref<engine::GameObject> parent, std::shared_ptr<engine::Texture2D> tex) {
            if (!parent) return;  // the panel closed before the picture came
            try {
                parent->SetActive(true);
                if (auto* button = parent->GetComponent<GViewButton>())
                    button->SetWebData(tex, link);
            } catch (const std::exception&) {
                // One picture that cannot be shown must not take the rest of the list with it.
            }
        },
        // The fetch has logged why; the button just stays hidden.
        [](const std::string&) {}, std::move(budget));
}

void GViewButton::SetWebData(std::shared_ptr<engine::Texture2D> tex, const std::string& clickUrl) {
    if (tex && tex->width() > 0) {
        // A 400 by 300 picture becomes 300 * 800 / 400 = 600 high; the width test above keeps the
        // division from hitting zero.
        const int height = tex->height() * BaseWidth / tex->width();
        if (auto* rt = GetComponent<ui::RectTransform>()) {
            rt->sizeDelta({static_cast<float>(BaseWidth), static_cast<float>(height)});
        }
    }
    webTexture->texture(std::move(tex));
    pUrl = clickUrl;
}

void GViewButton::OnPointerClick(const ui::PointerEventData&) {
    const auto now = static_cast<float>(engine::Time::unscaledTime());
    // A dropped tap does not move lastTime: of taps at 10.0, 10.3 and 10.6 seconds the first and
    // third pass. One that passes but opens nothing still starts the interval.
    if (now - lastTime < invertTime) return;
    lastTime = now;
    if (!pUrl.empty() && IsClickable) {
        if (SimpleWebview::IsOpenableLink(pUrl)) SimpleWebview::openHPLink(pUrl);
        return;
    }
    // Reached only without a link or before the panel unlocks taps; a link with another scheme
    // returns above without a log line.
    engine::Debug::Log(TapLine(pUrl, IsClickable));
}
