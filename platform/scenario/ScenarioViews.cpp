// The scenario engine's widgets: message window, choices, history, stage, menu, and the builder
// that puts them on a canvas.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FileBytes.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/TextCatalog.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Time.h"
#include "platform/image/PictureHeader.h"
#include "platform/scenario/BacklogView.h"
#include "platform/scenario/ChoiceView.h"
#include "platform/scenario/LoadingView.h"
#include "platform/scenario/MainGameView.h"
#include "platform/scenario/MessageWindow.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioMenu.h"
#include "platform/scenario/ScenarioUi.h"
#include "platform/scenario/StageView.h"
#include "platform/scenario/TitleView.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Theme.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/voice/Voice.h"

namespace scenario {
namespace {

using engine::GameObject;
using engine::Vector2;

// Looked up on each call rather than stored, so a widget coloured later takes its colours from the
// theme that is current at that moment.
const ui::Theme& Look() { return ui::Theme::Current(); }
// The message window's size and its distance from the bottom of the safe area.
constexpr float kWindowWidth = 600, kWindowHeight = 290, kWindowBottom = 26;
// How long the skip notice stays.
constexpr float kNoticeSeconds = 2.0f;

// Positions in this builder run right and down from the parent's top left corner. The next-page
// mark, for example, sits at (560, 250) with size 32 by 38, so it ends at 592 and 288, just inside
// the 600 by 290 message window.
GameObject* MakeRect(const std::string& name, GameObject* parent, float x, float y, float w,
                     float h) {
    auto* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->SetFixed({0, 0}, {w, h});
    rt->anchoredPosition({x, y});
    return go;
}

GameObject* MakeStretch(const std::string& name, GameObject* parent) {
    auto* go = GameObject::Create(name, parent);
    go->AddComponent<ui::RectTransform>()->SetStretch();
    return go;
}

// A label fills its parent, so callers place the parent and the text follows. It takes no
// raycasts, so a press on a caption reaches the button image behind it.
ui::Text* MakeLabel(const std::string& name, GameObject* parent, const std::string& text, int size,
                    ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    auto* t = MakeStretch(name, parent)->AddComponent<ui::Text>();
    t->text(text);
    t->fontSize(size);
    t->alignment(align);
    t->color(Look().colors.light);
    t->raycastTarget(false);
    return t;
}

// The image is both the visible frame and the surface that takes the press, which is why it is
// given to the button as its target graphic. The caption child is named "Text", and Build looks it
// up by that name for the Auto and Skip buttons.
ui::Button* MakeButton(const std::string& name, GameObject* parent, float x, float y, float w,
                       float h, const std::string& caption, std::function<void()> onClick) {
    auto* go = MakeRect(name, parent, x, y, w, h);
    auto* image = go->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*image, ui::FrameSlot::NamePlate);
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = image;
    MakeLabel("Text", go, caption, 28);
    button->onClick.AddListener(std::move(onClick));
    return button;
}

// The next-page mark blinks as a cursor does, held on and then off rather than faded, so a page
// that waits for its tap needs a frame only at each flip.
std::shared_ptr<const ui::AnimatorController> NextMarkBlink() {
    // Built on first use and shared by later callers, so it must not be changed after this. The
    // two keys at 0.8 s hold different alphas, which makes the step sharp: the mark shows from 0
    // to 0.8 s, is gone from 0.8 to 1.2 s, then the state loops.
    static const auto controller = [] {
        auto c = std::make_shared<ui::AnimatorController>();
        auto& blink = c->AddLayer("Base Layer").AddState("Blink", 1.2f, true);
        blink.tracks.push_back({"",
                                ui::TrackProperty::Alpha,
                                {ui::Keyframe::Alpha(0, 1), ui::Keyframe::Alpha(0.8f, 1),
                                 ui::Keyframe::Alpha(0.8f, 0), ui::Keyframe::Alpha(1.2f, 0)}});
        return c;
    }();
    return controller;
}

}  // namespace

// --- message window -------------------------------------------------------------------------

void MessageWindow::OnTap() {
    if (Engine) Engine->Tap();
}

void MessageWindow::Update() {
    // Outside the Page state the keys do nothing here. During a choice in particular, Return
    // belongs to ChoiceView and must not also advance the story.
    if (!Engine || Engine->state() != RunState::Page) return;
    // Keys go to the top layer only: a popup or the history over the story keeps them.
    if (ui::Keys::Down(*this, ui::KeyCode::Space) || ui::Keys::Down(*this, ui::KeyCode::Return) ||
        ui::Keys::Down(*this, ui::KeyCode::KeypadEnter)) {
        Engine->Tap();
    }
}

// Pulls the state of the playback once a frame and writes to a widget only where it differs from
// what is on screen. It runs after Update, so a tap handled in the same frame is already
// reflected.
void MessageWindow::LateUpdate() {
    if (!Engine) return;
    const TextPlayback& p = Engine->playback();
    bool showing = p.active();
    if (Panel && Panel->activeSelf() != showing) Panel->SetActive(showing);
    if (!showing) {
        // No real text has this size, so the next page to appear counts as changed even if it has
        // no visible character yet. Without the reset, the old body text or speaker could show
        // again when the panel comes back.
        shownBytes_ = static_cast<std::size_t>(-1);
        return;
    }
    // Texts change only when a character appears: an idle frame touches nothing.
    std::string_view visible = p.visibleText();
    // The byte count catches typing within a page. The address of the full text catches a new page
    // whose visible part happens to be as long as the old one, such as two pages that both start
    // at 0 bytes. The address is only compared, not read through.
    if (visible.size() != shownBytes_ || p.fullText().data() != shownText_) {
        shownBytes_ = visible.size();
        shownText_ = p.fullText().data();
        if (BodyText) BodyText->text(std::string(visible));
        if (NameText && NameText->text() != p.speaker()) NameText->text(p.speaker());
        // True exactly when the plate is in the wrong state: shown with no speaker, or hidden with
        // one. Narration therefore has no plate, and SetActive is called only on a change.
        if (NamePlate && NamePlate->activeSelf() == p.speaker().empty())
            NamePlate->SetActive(!p.speaker().empty());
    }
    // The mark means that the whole page is out and a tap will move on, so it stays hidden while
    // characters are still appearing.
    bool waiting = !p.typing();
    if (NextMark && NextMark->activeSelf() != waiting) NextMark->SetActive(waiting);
}

// --- choices ---------------------------------------------------------------------------------

void ChoiceView::Clear() {
    // A button may already be gone, for example with its canvas, so each reference is tested
    // first. The list is emptied at once, and the empty list is what tells LateUpdate to build
    // again.
    for (auto& b : buttons_) {
        if (b) engine::Object::Destroy(b.Get());
    }
    buttons_.clear();
}

void ChoiceView::Update() {
    // The list can still be empty in the first frame of a choice, because the buttons are made in
    // LateUpdate, after this runs. The test also keeps n above zero for the modulo below.
    if (!Engine || Engine->state() != RunState::Choice || buttons_.empty()) return;
    const int n = static_cast<int>(buttons_.size());
    int step = 0;
    if (ui::Keys::Down(*this, ui::KeyCode::DownArrow) ||
        ui::Keys::Down(*this, ui::KeyCode::RightArrow))
        step = 1;
    if (ui::Keys::Down(*this, ui::KeyCode::UpArrow) ||
        ui::Keys::Down(*this, ui::KeyCode::LeftArrow))
        step = -1;
    if (step != 0) {
        // The first arrow picks out the first (or last) choice; nothing is chosen by accident.
        Select(selected_ < 0 ? (step > 0 ? 0 : n - 1) : (selected_ + step + n) % n);
        return;
    }
    // Enter works here only after an arrow has picked a choice. The click goes through the button
    // itself, so the keyboard and the pointer end in the same handler.
    if (selected_ >= 0 && (ui::Keys::Down(*this, ui::KeyCode::Return) ||
                           ui::Keys::Down(*this, ui::KeyCode::KeypadEnter))) {
        if (auto* go = buttons_[static_cast<std::size_t>(selected_)].Get())
            ui::ClickIfUsable(go->GetComponent<ui::Button>());
    }
}

// The index is a position in the list, not an option number. Buttons are made in the order of the
// engine's choices, so the same index serves both lists: one for the text to speak, the other for
// the frame to light.
void ChoiceView::Select(int index) {
    selected_ = index;
    if (Engine && index >= 0 && static_cast<std::size_t>(index) < Engine->choices().size())
        voice::Voice::Speak({Engine->choices()[static_cast<std::size_t>(index)].text});
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* go = buttons_[i].Get();
        auto* image = go ? go->GetComponent<ui::Image>() : nullptr;
        if (!image) continue;
        ui::Theme::ApplyFrame(*image, static_cast<int>(i) == index ? ui::FrameSlot::ButtonPressed
                                                                   : ui::FrameSlot::NamePlate);
        // A theme without a picture for the pressed frame would leave the picked choice hard to
        // tell from the others, so the accent colour marks it instead.
        if (static_cast<int>(i) == index && !ui::Theme::PictureOf(ui::FrameSlot::ButtonPressed))
            image->color(Look().colors.accent);
    }
}

void ChoiceView::LateUpdate() {
    if (!Engine || !Container) return;
    bool choosing = Engine->state() == RunState::Choice;
    if (!choosing) {
        if (!buttons_.empty()) Clear();
        return;
    }
    // The serial tells one choice from the next even when the engine goes from choice to choice
    // with no other state between, in which case the buttons of the first would still be standing.
    // The test for an empty list covers buttons cleared since then.
    if (shownSerial_ == Engine->choiceSerial() && !buttons_.empty()) return;
    Clear();
    // The old index belonged to the buttons just removed and could lie beyond the end of the new
    // list, so the selection starts from none.
    selected_ = -1;
    shownSerial_ = Engine->choiceSerial();
    engine::Ref<ScenarioEngine> engineRef = Engine;
    for (const ChoiceItem& item : Engine->choices()) {
        // The click reports the option number carried by the item, not the button's position in
        // the list, so the two may differ. The handler holds its own copy of the number and tests
        // the engine reference when it is pressed.
        std::size_t option = item.option;
        auto* b = MakeButton("Choice" + std::to_string(option), Container.Get(), 0, 0, 500, 90,
                             item.text, [engineRef, option] {
                                 if (engineRef) engineRef->Choose(option);
                             });
        b->gameObject()->AddComponent<ui::LayoutElement>()->preferredHeight(90);
        b->gameObject()->AddComponent<ui::FocusStart>();  // the keyboard lands on the first choice
        buttons_.emplace_back(b->gameObject());
    }
}

// --- history ---------------------------------------------------------------------------------

void BacklogView::Open() {
    // Activated before the rows are made, since they are measured and laid out below in this same
    // call. The rows are a snapshot of the backlog: lines added later appear at the next Open.
    gameObject()->SetActive(true);
    if (!Content || !Engine) return;
    // Walks a copy of the child list, so that taking children out does not disturb the loop.
    for (engine::Transform* child :
         std::vector<engine::Transform*>(Content->transform()->children())) {
        // Out of the layout now, not at the end of the frame: the rows below are measured at once.
        child->gameObject()->SetActive(false);
        engine::Object::Destroy(child->gameObject());
    }
    int row = 0;
    for (const auto& entry : Engine->backlog().entries()) {
        std::string text =
            entry.speaker.empty() ? entry.text : "【" + entry.speaker + "】" + entry.text;
        auto* go = MakeRect("Row" + std::to_string(row++), Content.Get(), 0, 0, 560, 60);
        auto* t = MakeLabel("Text", go, text, 26, ui::TextAnchor::UpperLeft);
        t->raycastTarget(false);
        // As tall as its lines at the row's width (the view port less the list's padding), measured
        // in the font they are drawn in, so no line is cut.
        ui::RectTransform* view = Scroll ? Scroll->viewRect() : nullptr;
        // The measured width has to match the width the layout will give the row, or the lines
        // would wrap differently from the measurement. The 512 is used only when there is no
        // scroll view to ask.
        const float width =
            view ? ui::RectTransform::PlacementOf(*view->gameObject()).local.width - kRowInset * 2
                 : 512;
        const float height = ui::TextMetrics::Of(*t, width, 1e6f).height;
        // Rounded up so a fraction of a unit cannot cut the last line, plus 12 for air between
        // entries. A measured height of 67.3 gives 68 + 12 = 80.
        go->AddComponent<ui::LayoutElement>()->preferredHeight(std::ceil(height) + 12);
    }
    // Laid out before scrolling, so the view opens at the newest lines and not at the top.
    ui::LayoutRebuilder::RebuildAll();
    if (Scroll) Scroll->verticalNormalizedPosition(0);
}

void BacklogView::Close() { gameObject()->SetActive(false); }
bool BacklogView::IsOpen() const { return gameObject()->activeInHierarchy(); }

// Destroyed rows stay among the children until the end of the frame, so just after a second Open
// both the old and the new rows are present. Only those not waiting for destruction are counted.
std::size_t BacklogView::rowCount() const {
    if (!Content) return 0;
    std::size_t n = 0;
    for (auto* child : Content->transform()->children())
        n += !child->gameObject()->IsDestroyPending();
    return n;
}

// --- menu ------------------------------------------------------------------------------------

void ScenarioMenu::OnBacklog() {
    if (Backlog) Backlog->Open();
}

void ScenarioMenu::OnAuto() {
    if (Engine) Engine->UiManager().autoMode(!Engine->UiManager().autoMode());
}

void ScenarioMenu::OnSkip() {
    if (!Engine) return;
    // Off, then read pages only, then everything (unless the player keeps skipping to read
    // pages), then off again.
    auto& m = Engine->UiManager();
    // Unset counts as 1, so a player who has not touched the setting gets the full cycle of Off,
    // ReadOnly, All, Off. With 0 stored, ReadOnly goes straight back to Off.
    const bool unread = engine::PlayerPrefs::GetInt(kSkipUnreadKey, 1) != 0;
    m.skip(m.skip() == SkipMode::Off                  ? SkipMode::ReadOnly
           : m.skip() == SkipMode::ReadOnly && unread ? SkipMode::All
                                                      : SkipMode::Off);
    SayIfNothingToSkip();
}

void ScenarioMenu::SayIfNothingToSkip() {
    // Skipping read pages on a page not read yet does nothing; the player is told why.
    if (!Engine || Engine->UiManager().skip() != SkipMode::ReadOnly || Engine->playback().read())
        return;
    ShowNotice(kNothingToSkip);
}

void ScenarioMenu::ShowNotice(const std::string& text) {
    if (!Notice) return;
    if (NoticeText) NoticeText->text(text);
    Notice->SetActive(true);
    // A notice raised while one is showing replaces its text and starts the full time again.
    noticeLeft_ = kNoticeSeconds;
}

void ScenarioMenu::Update() {
    if (!Engine) return;
    // The countdown runs only while the notice is up, and closing it here is what ends it.
    if (Notice && Notice->activeSelf()) {
        noticeLeft_ -= engine::Time::deltaTime();
        if (noticeLeft_ <= 0) {
            Notice->SetActive(false);
        } else {
            // Frames are drawn on demand, so with nothing else moving the notice would stay past
            // its time. This asks for a frame no later than the moment it runs out.
            engine::Runtime::WakeWithin(noticeLeft_);
        }
    }
    // Up opens the history except while choosing, when the arrows move between the choices.
    bool choosing = Engine->state() == RunState::Choice;
    if (ui::Keys::Down(*this, ui::KeyCode::PageUp) ||
        (!choosing && ui::Keys::Down(*this, ui::KeyCode::UpArrow))) {
        // Opening the history ends this frame's key handling, so the Control keys are not looked
        // at until the next one.
        OnBacklog();
        return;
    }
    // Control skips read pages while it is held, and the mode before it comes back on release.
    bool held = ui::Keys::Held(*this, ui::KeyCode::LeftControl) ||
                ui::Keys::Held(*this, ui::KeyCode::RightControl);
    auto& m = Engine->UiManager();
    // The first frame of the hold. The current mode is stored once here, before it is changed, and
    // a mode already on is left alone: holding Control during All keeps skipping everything.
    if (held && !controlSkip_) {
        controlSkip_ = true;
        skipBefore_ = m.skip();
        if (m.skip() == SkipMode::Off) m.skip(SkipMode::ReadOnly);
        SayIfNothingToSkip();
    } else if (held && m.skip() == SkipMode::Off) {
        m.skip(SkipMode::ReadOnly);  // on again after the page that stopped it
    } else if (!held && controlSkip_) {
        controlSkip_ = false;
        // Restores the mode from before the hold, whatever the mode has become meanwhile. A page
        // that stopped the skip therefore does not change what the player gets back.
        m.skip(skipBefore_);
    }
}

void ScenarioMenu::OnSpeed() {
    if (!Engine) return;
    float now = Engine->UiManager().textSpeed();
    // Finds the current speed in the table and moves to the next entry, wrapping at the end. A
    // speed that matches no entry leaves the position at 0, so the press selects the second one.
    // The exact float comparison works for speeds that were set from this same table.
    std::size_t n = std::size(kSpeeds), at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (kSpeeds[i].charsPerSecond == now) at = i;
    }
    Engine->SetTextSpeed(kSpeeds[(at + 1) % n].charsPerSecond);
}

void ScenarioMenu::LateUpdate() {
    if (!Engine) return;
    auto& m = Engine->UiManager();
    const auto& c = Look().colors;
    if (AutoMark) AutoMark->color(m.autoMode() ? c.lit : c.unlit);
    // One mark tells three modes apart: unlit for off, lit for read pages only, and a colour of
    // its own for skipping everything.
    if (SkipMark)
        SkipMark->color(m.skip() == SkipMode::Off        ? c.unlit
                        : m.skip() == SkipMode::ReadOnly ? c.lit
                                                         : c.litAll);
    if (SpeedValue) {
        const char* name = "";
        for (const auto& s : kSpeeds) {
            if (s.charsPerSecond == m.textSpeed()) name = s.name;
        }
        // Compared in translated form because that is what the label holds after it is set.
        // Comparing the raw name would find a difference every frame in a translated game and
        // write the label again each time. A speed outside the table shows an empty label.
        if (SpeedValue->text() != engine::TextCatalog::Translate(name)) SpeedValue->text(name);
    }
}

// --- stage -----------------------------------------------------------------------------------

void StageView::Start() {
    if (!Engine) return;
    // The listener holds a checked reference rather than a bare pointer, so a command that arrives
    // after the view is gone is dropped.
    engine::Ref<StageView> self(this);
    listener_ = Engine->AddStageListener([self](const StageCommand& c) {
        if (self) self.Get()->Apply(c);
    });
}

void StageView::OnDestroy() {
    // The engine may go first when a scene is torn down, so it is tested before the listener is
    // taken off. Zero means that no listener is registered, which also covers a view destroyed
    // before Start.
    if (Engine && listener_) Engine->RemoveStageListener(listener_);
    listener_ = 0;
}

engine::GameObject* StageView::CharacterObject(const std::string& id) const {
    auto it = characters_.find(id);
    return it == characters_.end() ? nullptr : it->second.Get();
}

// Finds the picture in the scenario pack, then reuses a live texture or loads a new one. It
// returns null after logging an error, and Apply copes with that: a missing background turns
// black, and a missing character keeps a place with the default shape.
std::shared_ptr<engine::Texture2D> StageView::Picture(int kind, const std::string& name) {
    const ScenarioPack* pack = Engine ? Engine->pack() : nullptr;
    auto path = pack ? pack->FindResource(static_cast<ResourceKind>(kind), name) : std::nullopt;
    if (!path) {
        engine::Debug::LogError("[StageView] no picture " + name + " in the scenario pack");
        return nullptr;
    }
    // The cache holds weak references, so a texture lives only as long as something else, such as
    // a sprite, keeps it. An expired entry falls through, and the file is read again.
    if (auto it = pictures_.find(path->string()); it != pictures_.end()) {
        if (auto shared = it->second.lock()) return shared;
    }
    auto bytes = engine::ReadFileBytes(*path);
    std::string why = "cannot be read";
    // The size is checked on the raw bytes before any decoding starts, so an oversized picture is
    // refused without the memory its pixels would take.
    if (!bytes || !image::CheckPictureSize(*bytes, kMaxPictureSide, &why)) {
        engine::Debug::LogError("[StageView] picture " + path->string() + " refused: " + why);
        return nullptr;
    }
    auto texture = engine::Texture2D::DecodeLater(std::move(*bytes), name);
    if (!texture)
        engine::Debug::LogError("[StageView] picture " + path->string() + " could not be decoded");
    pictures_[path->string()] = texture;
    return texture;
}

// Returns null after logging when the pack has no such sound. Apply then leaves the current music
// playing, or plays no effect.
std::shared_ptr<engine::AudioClip> StageView::Clip(int kind, const std::string& name) {
    const ScenarioPack* pack = Engine ? Engine->pack() : nullptr;
    auto path = pack ? pack->FindResource(static_cast<ResourceKind>(kind), name) : std::nullopt;
    if (!path) {
        engine::Debug::LogError("[StageView] no sound " + name + " in the scenario pack");
        return nullptr;
    }
    return clips_.Load(path->string(), name, *path);
}

void StageView::StartFade(ui::Image* image, float from, float to, float seconds,
                          bool destroyAtEnd) {
    // An image has at most one fade. A character hidden while still appearing would otherwise be
    // pulled two ways, with its old 0 to 1 fade and the new 1 to 0 fade both writing the alpha
    // each frame.
    std::erase_if(fades_, [image](const Fade& f) { return f.image.Get() == image; });
    bool skipping = Engine && Engine->UiManager().skip() != SkipMode::Off;
    // A zero length must not reach the list, because Update divides by the duration. While
    // skipping, the end state is applied at once, including the destruction, so fades do not pile
    // up behind the pages.
    if (seconds <= 0 || skipping) {
        ui::Color c = image->color();
        c.a = to;
        image->color(c);
        if (destroyAtEnd) engine::Object::Destroy(image->gameObject());
        return;
    }
    // The starting alpha is set now, not at the next Update, so the image is not drawn for one
    // frame at its old alpha.
    ui::Color c = image->color();
    c.a = from;
    image->color(c);
    fades_.push_back({image, from, to, seconds, 0, destroyAtEnd});
}

void StageView::Apply(const StageCommand& c) {
    switch (c.kind) {
        case StageCommand::Kind::Background: {
            if (!Background) return;
            auto texture = c.picture.empty()
                               ? nullptr
                               : Picture(static_cast<int>(ResourceKind::Background), c.picture);
            // An empty name clears the stage to black. The colour multiplies the picture, so white
            // shows it unchanged, and the fade then alters only the alpha.
            Background->sprite(ui::Sprite::Create(texture));
            Background->color(texture ? ui::Color::white() : ui::Color::black());
            if (texture) StartFade(Background.Get(), 0, 1, c.fade, false);
            break;
        }
        case StageCommand::Kind::Show: {
            if (!Characters) return;
            auto texture = Picture(static_cast<int>(ResourceKind::Character), c.picture);
            GameObject* go = CharacterObject(c.id);
            // Showing an id already on stage reuses its object: the new picture and place take
            // effect at once, and only a newcomer fades in.
            bool fresh = !go;
            if (fresh) {
                go = GameObject::Create(c.id, Characters.Get());
                go->AddComponent<ui::RectTransform>();
                go->AddComponent<ui::Image>()->raycastTarget(false);
                characters_[c.id] = go;
            }
            auto* image = go->GetComponent<ui::Image>();
            image->sprite(ui::Sprite::Create(texture));
            // Keeps the picture's proportions at a fixed height: one of 600 by 1200 gives 0.5, so
            // the width is half of kCharacterHeight. Without a texture the same 0.5 stands in.
            float aspect = texture ? static_cast<float>(texture->width()) /
                                         static_cast<float>(texture->height())
                                   : 0.5f;
            auto* rt = go->GetComponent<ui::RectTransform>();
            // Standing on the line above the message window, centred on its place.
            rt->anchorMin({c.x, 0});
            rt->anchorMax({c.x, 0});
            // The pivot is the middle of the lower edge, since y runs downward here. The feet
            // therefore stay at 800 whatever the height, and c.x is a fraction of the stage's
            // width, with 0.5 for the centre.
            rt->pivot({0.5f, 1.0f});
            rt->sizeDelta({kCharacterHeight * aspect, kCharacterHeight});
            rt->anchoredPosition({0, 800});
            if (fresh) StartFade(image, 0, 1, c.fade, false);
            break;
        }
        case StageCommand::Kind::Hide: {
            std::vector<std::string> ids;
            if (c.id.empty()) {
                // An empty id hides everyone. The ids are copied first because the loop below
                // erases from the same map.
                for (const auto& [id, ref] : characters_) ids.push_back(id);
            } else {
                ids.push_back(c.id);
            }
            for (const auto& id : ids) {
                if (GameObject* go = CharacterObject(id))
                    StartFade(go->GetComponent<ui::Image>(), 1, 0, c.fade, true);
                // Forgotten at once, while the object may still be fading out. If the same id is
                // shown again during the fade, it gets a fresh object rather than one about to be
                // destroyed.
                characters_.erase(id);
            }
            break;
        }
        case StageCommand::Kind::Music: {
            if (!Music) return;
            if (c.picture.empty()) {
                if (c.fade > 0 && Music->isPlaying()) {
                    // Fades from the present volume, not from 1, so stopping music that is still
                    // rising does not make it jump. At 0.4 it goes from 0.4 down to 0, and then
                    // the source is stopped.
                    musicFade_ = VolumeFade{Music->volume(), 0, c.fade, 0, true};
                } else {
                    Music->Stop();
                }
                break;
            }
            auto clip = Clip(static_cast<int>(ResourceKind::Music), c.picture);
            if (!clip) break;
            Music->clip(clip);
            Music->loop(c.loop);
            Music->volume(c.fade > 0 ? 0.0f : 1.0f);
            Music->Play();
            if (c.fade > 0)
                musicFade_ = VolumeFade{0, 1, c.fade, 0, false};
            else
                musicFade_.reset();
            break;
        }
        case StageCommand::Kind::Sound: {
            if (!Sound) return;
            if (auto clip = Clip(static_cast<int>(ResourceKind::Sound), c.picture))
                Sound->PlayOneShot(clip);
            break;
        }
    }
}

void StageView::Update() {
    float dt = engine::Time::deltaTime();
    for (auto& f : fades_) {
        f.elapsed += dt;
        if (!f.image) continue;
        // Clamped so that a long frame lands exactly on the end value. For a 0.5 s fade from 0 to
        // 1, 0.25 s gives alpha 0.5, and 0.6 s gives 1 rather than 1.2.
        float t = std::min(1.0f, f.elapsed / f.duration);
        ui::Color c = f.image->color();
        c.a = f.from + (f.to - f.from) * t;
        f.image->color(c);
        if (t >= 1 && f.destroyAtEnd) engine::Object::Destroy(f.image->gameObject());
    }
    // Finished fades go in the same Update that applied their last value, so the destruction above
    // is requested once per fade. Entries whose image has vanished go too.
    std::erase_if(fades_, [](const Fade& f) { return !f.image || f.elapsed >= f.duration; });
    // Asks for the next frame without delay while a fade is running, since an idle screen draws
    // none by itself. When the list is empty the request stops.
    if (!fades_.empty()) engine::Runtime::WakeWithin(0);
    if (musicFade_ && Music) {
        engine::Runtime::WakeWithin(0);
        musicFade_->elapsed += dt;
        float t = std::min(1.0f, musicFade_->elapsed / musicFade_->duration);
        Music->volume(musicFade_->from + (musicFade_->to - musicFade_->from) * t);
        if (t >= 1) {
            if (musicFade_->stopAtEnd) Music->Stop();
            musicFade_.reset();
        }
    }
}

// --- the builder -----------------------------------------------------------------------------

ScenarioUi ScenarioUi::Build(ScenarioEngine& engineRef, GameObject* parent, int sortingOrder) {
    // Builds the whole tree and returns references to its parts. Siblings are drawn in the order
    // they are made, so the stage comes first, then the story screen, title and loading screen.
    // Only the title starts visible above the stage; the story screen, loading screen and history
    // start inactive.
    ScenarioUi out;
    engine::Ref<ScenarioEngine> eng(&engineRef);
    GameObject* root = GameObject::Create(kCanvasName, parent);
    out.canvas = root->AddComponent<ui::Canvas>();
    out.canvas->sortingOrder(sortingOrder);

    // Stage, at the back.
    GameObject* stageObject = MakeStretch("Stage", root);
    out.stage = stageObject->AddComponent<StageView>();
    out.stage->Engine = eng;
    auto* bg = MakeStretch("Background", stageObject)->AddComponent<ui::Image>();
    bg->color(ui::Color::black());
    bg->raycastTarget(false);
    out.stage->Background = bg;
    out.stage->Characters = MakeStretch("Characters", stageObject);
    out.stage->Music = GameObject::Create("Music", stageObject)->AddComponent<ui::AudioSource>();
    out.stage->Music->channel(ui::AudioChannel::Music);
    out.stage->Sound = GameObject::Create("Sound", stageObject)->AddComponent<ui::AudioSource>();

    // The story screen, kept to the safe area: the message window stands on its bottom edge, so
    // a banner below never hides the window's last line or its next-page mark.
    GameObject* main = MakeStretch("MainGame", root);
    main->AddComponent<ui::SafeAreaFitter>();
    out.mainGame = main->AddComponent<MainGameView>();
    out.mainGame->Engine = eng;

    // The window's component stays on the always-active story screen: it hides and shows the
    // panel, which would stop its own updates if it lived there.
    GameObject* windowObject = GameObject::Create("MessageWindow", main);
    ui::anchors::Pin(windowObject, ui::anchors::kBottom, {0, -kWindowBottom},
                     {kWindowWidth, kWindowHeight});
    out.message = main->AddComponent<MessageWindow>();
    out.message->Engine = eng;
    out.message->Panel = windowObject;
    auto* panel = windowObject->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*panel, ui::FrameSlot::MessageWindow);
    auto* tap = windowObject->AddComponent<ui::Button>();
    tap->targetGraphic = panel;
    tap->clickSound = false;  // tapped for every line: a click each time would tire
    windowObject->AddComponent<ui::FocusStart>();  // Return and Space turn the page
    // The handler looks the window up through a checked reference, so a tap after the component is
    // gone does nothing.
    engine::Ref<MessageWindow> window(out.message);
    tap->onClick.AddListener([window] {
        if (window) window->OnTap();
    });
    // Placed above the window: it starts at -56 and is 52 high, so it ends 4 units over the top
    // edge. The body below runs from 20 to 250, where the next-page mark begins.
    GameObject* namePlate = MakeRect("NamePlate", windowObject, 0, -56, 240, 52);
    ui::Theme::ApplyFrame(*namePlate->AddComponent<ui::Image>(), ui::FrameSlot::NamePlate);
    out.message->NamePlate = namePlate;
    out.message->NameText = MakeLabel("Name", namePlate, "", 28);
    GameObject* body = MakeRect("Body", windowObject, 24, 20, 552, 230);
    out.message->BodyText = MakeLabel("Text", body, "", 30, ui::TextAnchor::UpperLeft);
    GameObject* next = MakeRect("Next", windowObject, 560, 250, 32, 38);
    MakeLabel("Text", next, MessageWindow::kNextMark, 24);
    out.message->NextMark = next;
    // The group carries the alpha that the blink changes, so both the glyph in the child and a
    // drawn mark on this object blink with it.
    next->AddComponent<ui::CanvasGroup>();
    next->AddComponent<ui::Animator>()->runtimeAnimatorController(NextMarkBlink());
    windowObject->SetActive(false);
    // The skin's drawn mark stands in for the glyph when there is one.
    if (ui::Theme::PictureOf(ui::FrameSlot::NextPage)) {
        // The window was made inactive just above, so the search must include inactive objects to
        // find the glyph.
        if (auto* glyph = next->GetComponentInChildren<ui::Text>(true))
            glyph->gameObject()->SetActive(false);
        auto* mark = next->AddComponent<ui::Image>();
        ui::Theme::ApplyFrame(*mark, ui::FrameSlot::NextPage);
        mark->raycastTarget(false);
    }

    // Choices in the middle of what the window leaves above it.
    GameObject* choices = GameObject::Create("Choices", main);
    ui::anchors::Pin(choices, ui::anchors::kCenter, {0, -120}, {500, 480});
    out.choices = choices->AddComponent<ChoiceView>();
    out.choices->Engine = eng;
    auto* layout = choices->AddComponent<ui::VerticalLayoutGroup>();
    // With buttons 90 high, four choices take 4 * 90 + 3 * 24 = 432 of the container's 480 and are
    // centred in it. Expansion is off so that fewer buttons keep their height.
    layout->spacing(24);
    layout->childAlignment(ui::TextAnchor::MiddleCenter);
    layout->childForceExpandHeight(false);
    out.choices->Container = choices;

    // The history is a layer of its own above everything else of the story (the game's plates
    // and buttons included), and takes all input while it is open.
    GameObject* backlogCanvas = GameObject::Create(kBacklogCanvasName, parent);
    backlogCanvas->AddComponent<ui::RectTransform>();
    backlogCanvas->AddComponent<ui::Canvas>()->sortingOrder(sortingOrder + kBacklogSortingOffset);
    GameObject* backlogObject = MakeStretch("Backlog", backlogCanvas);
    out.backlog = backlogObject->AddComponent<BacklogView>();
    out.backlog->Engine = eng;
    backlogObject->AddComponent<ui::Image>()->color(Look().colors.panel);
    GameObject* backlogSafe = ui::SafeAreaFitter::Create(backlogObject);
    GameObject* backlogTitle = GameObject::Create("Title", backlogSafe);
    ui::anchors::TopStrip(backlogTitle, 20, 60, 20);
    MakeLabel("Title", backlogTitle, BacklogView::kTitle, 34);
    GameObject* viewport = GameObject::Create("Viewport", backlogSafe);
    // The 96 left free below is for the Close button: 20 from the edge, 60 high and a gap of 16.
    // The 100 above clears the title strip, which ends at 80.
    ui::anchors::Band(viewport, 100, 20 + 60 + 16, 40);
    viewport->AddComponent<ui::RectMask2D>();
    ui::Theme::ApplyFrame(*viewport->AddComponent<ui::Image>(), ui::FrameSlot::MessageWindow);
    auto* scroll = viewport->AddComponent<ui::ScrollRect>();
    scroll->horizontal(false);
    GameObject* content = GameObject::Create("Content", viewport);
    auto* contentRect = content->AddComponent<ui::RectTransform>();
    // The list hangs from the top of the viewport, spans its width and grows downward. Its height
    // starts at 0 and is set by the size fitter from the rows, which is what gives the scroll view
    // its range.
    contentRect->anchorMin({0, 0});
    contentRect->anchorMax({1, 0});
    contentRect->pivot({0.5f, 0});
    contentRect->sizeDelta({0, 0});
    auto* rows = content->AddComponent<ui::VerticalLayoutGroup>();
    rows->spacing(8);
    rows->padding(
        {BacklogView::kRowInset, BacklogView::kRowInset, 20, 20});  // inside the frame's rim
    rows->childForceExpandHeight(false);
    content->AddComponent<ui::ContentSizeFitter>()->verticalFit(ui::FitMode::PreferredSize);
    scroll->content(contentRect);
    scroll->viewport(viewport->GetComponent<ui::RectTransform>());
    out.backlog->Scroll = scroll;
    out.backlog->Content = content;
    engine::Ref<BacklogView> backlogRef(out.backlog);
    auto* closeBacklog =
        MakeButton("Close", backlogSafe, 0, 0, 140, 60, BacklogView::kClose, [backlogRef] {
            if (backlogRef) backlogRef->Close();
        });
    ui::anchors::Pin(closeBacklog->gameObject(), ui::anchors::kBottomRight, {-20, -20}, {140, 60});
    // The modal is given the Close button as its way back, so leaving by either route runs the
    // same handler.
    backlogObject->AddComponent<ui::Modal>()->backButton = closeBacklog;
    backlogObject->SetActive(false);

    // The menu bar along the top; ScenarioMenu::kIconSlot is left free for the game's icon.
    GameObject* menuObject = MakeRect("Menu", main, 0, 0, 640, 90);
    out.menu = menuObject->AddComponent<ScenarioMenu>();
    out.menu->Engine = eng;
    out.menu->Backlog = out.backlog;
    engine::Ref<ScenarioMenu> menu(out.menu);
    // Turns a menu method into a click handler. The menu is tested at each press, and all four
    // buttons share this one form.
    auto call = [menu](void (ScenarioMenu::*f)()) {
        return [menu, f] {
            if (menu) (menu.Get()->*f)();
        };
    };
    MakeButton("Speed", menuObject, 20, 18, 140, 54, ScenarioMenu::kSpeed,
               call(&ScenarioMenu::OnSpeed));
    out.menu->SpeedValue =
        MakeLabel("SpeedValue", MakeRect("SpeedValue", menuObject, 164, 18, 80, 54), "", 26);
    MakeButton("Backlog", menuObject, 330, 18, 90, 54, ScenarioMenu::kBacklog,
               call(&ScenarioMenu::OnBacklog));
    auto* autoButton = MakeButton("Auto", menuObject, 430, 18, 90, 54, ScenarioMenu::kAuto,
                                  call(&ScenarioMenu::OnAuto));
    auto* skipButton = MakeButton("Skip", menuObject, 530, 18, 90, 54, ScenarioMenu::kSkip,
                                  call(&ScenarioMenu::OnSkip));
    // A strip 4 high along the bottom of the 54 high button, from 50 to 54. It serves as a lamp:
    // ScenarioMenu::LateUpdate recolours it to show the mode.
    out.menu->AutoMark =
        MakeRect("Mark", autoButton->gameObject(), 0, 50, 90, 4)->AddComponent<ui::Image>();
    out.menu->SkipMark =
        MakeRect("Mark", skipButton->gameObject(), 0, 50, 90, 4)->AddComponent<ui::Image>();
    // The caption keeps above its mark, however large the text is drawn.
    for (ui::Button* b : {autoButton, skipButton})
        ui::RectTransform::GetOrAdd(b->transform()->Find("Text")->gameObject())
            ->SetStretch(0, 0, 0, 5);
    // A short notice in the middle of the screen ("nothing read to skip").
    GameObject* notice = GameObject::Create("Notice", main);
    ui::anchors::Pin(notice, ui::anchors::kCenter, {0, 0}, {480, 72});
    auto* noticeImage = notice->AddComponent<ui::Image>();
    noticeImage->color(Look().colors.panel);
    // The plain panel colour set above is the fallback for a theme that has no plate picture.
    if (ui::Theme::PictureOf(ui::FrameSlot::NamePlate))
        ui::Theme::ApplyFrame(*noticeImage, ui::FrameSlot::NamePlate);
    noticeImage->raycastTarget(false);
    out.menu->NoticeText = MakeLabel("Text", notice, "", 28);
    out.menu->Notice = notice;
    notice->SetActive(false);
    // Until this screen is activated, the message window, choices and menu do not update, since
    // their components live on it or under it.
    main->SetActive(false);

    // Title and loading screens, over the story.
    GameObject* titleObject = MakeStretch("Title", root);
    out.title = titleObject->AddComponent<TitleView>();
    titleObject->AddComponent<ui::Image>()->color(ui::Color::black());

    // Made after the title, so it covers both the title and the story when it is switched on. Its
    // black is 0.7 opaque, which leaves the screen below faintly visible.
    GameObject* loadingObject = MakeStretch("Loading", root);
    out.loading = loadingObject->AddComponent<LoadingView>();
    loadingObject->AddComponent<ui::Image>()->color({0, 0, 0, 0.7f});
    MakeLabel("Text", MakeRect("Label", loadingObject, 120, 540, 400, 60), kLoadingText, 32);
    loadingObject->SetActive(false);
    return out;
}

}  // namespace scenario
