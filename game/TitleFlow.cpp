/*
 * Builds two full-screen overlays in code and answers two questions that decide what the title
 * offers. Both overlays start as a separate root canvas holding a black image and a transparent
 * plate, and both give a tap and Back the same handler. The logo counts its own seconds and
 * removes itself; the intro is one animator state whose tracks find the text lines by object path,
 * and skipping it means jumping to that state's end. The questions read different sources: the
 * first-play test looks at the stored progress, the continue test at the automatic save on disk.
 */
#include "game/TitleFlow.h"

#include <algorithm>
#include <memory>

#include "game/scenes/ChangeScenarioScene.h"
#include "game/scenes/Pictures.h"
#include "game/state/Storage.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/scenario/AutoSave.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

// Over the title and the panels opened on it, under the fader.
constexpr int kOverlaySortingOrder = 150;
// Names the state both where IntroController adds it and where the skip handler plays it, so the
// two must agree.
constexpr const char* kIntroState = "Intro";

// The number of lines sets both the text objects and the fade timing; a further line shortens the
// interval between all of them.
constexpr const char* kIntroLines[] = {
    "雾港。",
    "十年前码头上的那场大火，\n镇上的人早已不再提起。",
    "今夜的雨，已经下了三天。",
};
constexpr const char* kSkipHint = "点击跳过";

const ui::Color kInk(0.93f, 0.89f, 0.80f, 1);

// Created without a parent, so the overlay is ordered by its own canvas and not by the title's.
engine::GameObject* AddOverlay(const char* name) {
    auto* root = engine::GameObject::Create(name);
    ui::RectTransform::GetOrAdd(root);
    root->AddComponent<ui::Canvas>()->sortingOrder(kOverlaySortingOrder);
    return root;
}

// A black screen, and a plate over the part of it clear of the banner that takes the tap meant
// to skip what it shows.
ui::Button* AddSkipPlate(engine::GameObject* root) {
    auto* black = engine::GameObject::Create("Black", root);
    ui::RectTransform::GetOrAdd(black)->SetStretch();
    black->AddComponent<ui::Image>()->color(ui::Color::black());
    auto* plate = engine::GameObject::Create("Plate", ui::SafeAreaFitter::Create(root));
    ui::RectTransform::GetOrAdd(plate)->SetStretch();
    auto* image = plate->AddComponent<ui::Image>();
    // Fully transparent: the image is there as the button's graphic, and the black below shows
    // through.
    image->color(ui::Color::clear());
    auto* button = plate->AddComponent<ui::Button>();
    button->targetGraphic = image;
    return button;
}

// Returns the text so that callers can replace the default ink colour. It takes no taps itself,
// which leaves them to the skip plate.
ui::Text* AddLine(engine::GameObject* parent, const char* name, const char* value, int size,
                  float y, float height) {
    auto* go = engine::GameObject::Create(name, parent);
    ui::RectTransform::PlaceCentered(go, {320, y}, {600, height});
    auto* text = go->AddComponent<ui::Text>();
    text->text(value);
    text->fontSize(size);
    text->color(kInk);
    text->alignment(ui::TextAnchor::MiddleCenter);
    text->lineSpacing(1.3f);
    text->raycastTarget(false);
    return text;
}

// Holds the logo for its time, then takes it away.
class LogoScreen : public engine::Component {
public:
    void Update() override {
        // Unscaled time keeps the logo's two seconds running even if the game's time scale is
        // zero.
        shown_ += engine::Time::unscaledDeltaTime();
        if (shown_ >= kLogoSeconds) {
            Close();
        } else {
            // Passes on only the time left: after 0.5 s on screen that is 1.5 s.
            engine::Runtime::WakeWithinUnscaled(kLogoSeconds - shown_);
        }
    }
    // Gone, not only hidden: its picture is the size of the screen and is not shown again. The
    // picture is let go at once, before this frame decodes the title's own in its place.
    void Close() {
        for (ui::Image* image : gameObject()->GetComponentsInChildren<ui::Image>(true))
            image->sprite(nullptr);
        gameObject()->SetActive(false);
        engine::Object::Destroy(gameObject());
    }

private:
    float shown_ = 0;
};

// Each line fades in after the one before and stays; the whole state plays once.
std::shared_ptr<ui::AnimatorController> IntroController() {
    auto controller = std::make_shared<ui::AnimatorController>();
    auto& state = controller->AddLayer("Base Layer").AddState(kIntroState, kIntroSeconds);
    // One more interval than there are lines, so the last has time to be read: 8 s over 3 + 1
    // gives 2 s, the fades start at 0.3, 2.3 and 4.3 s, and the last ends at 5.5 s.
    const float step = kIntroSeconds / (std::size(kIntroLines) + 1);
    for (std::size_t i = 0; i < std::size(kIntroLines); ++i) {
        const float from = step * static_cast<float>(i) + 0.3f;
        // The path must match the "Lines" object and the "Line" names made in ShowIntro. The
        // second zero key holds a line dark until its turn.
        state.tracks.push_back({"Lines/Line" + std::to_string(i),
                                ui::TrackProperty::Alpha,
                                {ui::Keyframe::Alpha(0, 0), ui::Keyframe::Alpha(from, 0),
                                 ui::Keyframe::Alpha(from + 1.2f, 1)}});
    }
    return controller;
}

}  // namespace

engine::GameObject* AddLogoScreen() {
    auto* root = AddOverlay(kLogoCanvasName);
    ui::Button* plate = AddSkipPlate(root);
    if (auto logo = FindPicture(kLogoPicture)) {
        auto* picture = engine::GameObject::Create("Logo", root);
        ui::RectTransform::GetOrAdd(picture)->SetStretch();
        auto* image = picture->AddComponent<ui::Image>();
        image->sprite(std::move(logo));
        image->color(ui::Color::white());
        // The picture lies over the plate, so it must let taps through or the logo could not be
        // skipped.
        image->raycastTarget(false);
    } else {
        AddLine(root, "Logo", "VELMIRA", 96, 568, 140);
    }
    auto* screen = root->AddComponent<LogoScreen>();
    // The handlers hold a checked reference because the timer may have closed the screen before a
    // tap or Back arrives.
    engine::Ref<LogoScreen> ref(screen);
    plate->onClick.AddListener([ref] {
        if (ref) ref->Close();
    });
    root->AddComponent<ui::Modal>()->onBack = [ref] {
        if (ref) ref->Close();
    };
    return root;
}

// A dead end counts as a finished chapter here. With no rows at all and the tutorial flag unset,
// the answer is true.
bool IsFirstPlay(const Storage& storage) {
    if (storage.TutorialUnlock) return false;
    return std::none_of(storage.ProgressDataList.begin(), storage.ProgressDataList.end(),
                        [](const Progress& row) { return row.IsCompleted || row.IsDeadEnd; });
}

engine::GameObject* ShowIntro() {
    auto* root = AddOverlay(kIntroName);
    ui::Button* plate = AddSkipPlate(root);
    auto* lines = engine::GameObject::Create("Lines", root);
    ui::RectTransform::GetOrAdd(lines)->SetStretch();
    for (std::size_t i = 0; i < std::size(kIntroLines); ++i) {
        const std::string name = "Line" + std::to_string(i);
        // Starts at zero alpha so no line shows before its track raises it. The centres come out
        // at 400, 540 and 680.
        AddLine(lines, name.c_str(), kIntroLines[i], 36, 400 + 140 * static_cast<float>(i), 120)
            ->color(ui::Color(kInk.r, kInk.g, kInk.b, 0));
    }
    // Has no track in the controller, so it stays visible from the first frame.
    AddLine(lines, "SkipHint", kSkipHint, 24, 960, 50)->color(ui::Color(0.55f, 0.55f, 0.6f, 1));

    auto* animator = root->AddComponent<ui::Animator>();
    animator->runtimeAnimatorController(IntroController());
    root->AddComponent<ChangeScenarioScene>();
    // A tap or Back runs the intro to its end, where ChangeScenarioScene starts the story.
    engine::Ref<ui::Animator> ref(animator);
    // Does nothing once the state has reached its end, so repeated taps do not play the end again.
    auto skip = [ref] {
        if (ref && ref->GetCurrentAnimatorStateInfo(0).normalizedTime < 1.0f)
            ref->Play(kIntroState, 0, 1.0f);
    };
    plate->onClick.AddListener(skip);
    root->AddComponent<ui::Modal>()->onBack = skip;
    return root;
}

// An empty data path means no save. Only the file's existence is tested, not its content.
bool HasContinue() {
    const auto& dir = engine::Application::persistentDataPath();
    return !dir.empty() && scenario::AutoSave(scenario::AutoSave::DefaultPath(dir)).Exists();
}

}  // namespace game
