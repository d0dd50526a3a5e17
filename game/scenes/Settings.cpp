/*
 * Builds the settings scene from one static list of entries whose closures read, write or run a
 * setting. A row shows the choice nearest to what its entry reads; a press writes the next choice,
 * then reads again for the caption, so the row itself holds no copy of the value. ApplySettings
 * puts the stored look and volumes into effect without any row, and WipeData calls it after the
 * reset. RegisterSettings only names the builder; the screen is put together when the scene loads.
 */
#include "game/scenes/Settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/GameAdManager.h"
#include "game/scenes/Dialog.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/Reset.h"
#include "game/state/GameSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/scenario/AutoSave.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioMenu.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/voice/Voice.h"

namespace game {
namespace {

constexpr const char* kBackCaption = "返回";
constexpr const char* kWipeQuestion =
    "要清除全部数据吗？\n章节进度、提示、资料、设置\n和自动存档都会被删除，无法恢复。";
constexpr const char* kYes = "是";
constexpr const char* kNo = "否";
// Over the title, the story and their panels, under their dialogs and the fader.
constexpr int kSortingOrder = 120;
// Counted down from the top of the safe area: the heading spans 70 to 150, and a first row 80 high
// starts at 190.
constexpr float kFirstRowY = 230, kRowStep = 100;
// From the last row's centre to the safe area's bottom: half a row, a gap, the back button and
// its margin.
constexpr float kBackRoom = 40 + 20 + 80 + 30;

bool StoryIsOpen() {
    return engine::SceneManager::GetSceneByName(GameSettings::GameSceneName) != nullptr;
}

// The volume entries fall back to 1, which is the last choice here, so an unset preference shows
// as 100%.
std::vector<SettingChoice> Volumes() {
    return {{"0%", 0}, {"25%", 0.25f}, {"50%", 0.5f}, {"75%", 0.75f}, {"100%", 1}};
}

// A choice kept as a float in the player preferences; `apply` puts it into effect.
SettingEntry PrefEntry(std::string name, std::string label, const char* key, float fallback,
                       std::vector<SettingChoice> choices, std::function<void(float)> apply = {}) {
    SettingEntry entry;
    entry.name = std::move(name);
    entry.label = std::move(label);
    entry.choices = std::move(choices);
    // The closures keep the key's pointer, not a copy of its text, so it must point to storage
    // that lasts as long as the static entry list.
    entry.read = [key, fallback] { return engine::PlayerPrefs::GetFloat(key, fallback); };
    entry.write = [key, apply](float value) {
        // The value is stored and saved before it is applied. An entry without an apply function
        // just leaves it for a later reader.
        engine::PlayerPrefs::SetFloat(key, value);
        engine::PlayerPrefs::Save();
        if (apply) apply(value);
    };
    return entry;
}

// The order in which entries are pushed is the order of the rows on the screen.
std::vector<SettingEntry> MakeEntries() {
    std::vector<SettingEntry> entries;
    std::vector<SettingChoice> speeds;
    // The steps come from the scenario menu's own table, so a speed added there is offered here
    // too.
    for (const auto& s : scenario::ScenarioMenu::kSpeeds)
        speeds.push_back({s.name, s.charsPerSecond});
    // Supplies the fallbacks for both reading settings, so an unset preference counts as the
    // reader's own default and the row shows the step nearest to it.
    const scenario::PlaybackSettings defaults;
    // A story open below takes the new reading speeds at once.
    entries.push_back(PrefEntry("TextSpeed", "文字速度", scenario::ScenarioEngine::kTextSpeedKey,
                                defaults.charsPerSecond, speeds, [](float v) {
                                    // With no story loaded there is no engine to find, and the
                                    // speed simply waits in the preferences.
                                    if (auto* e =
                                            engine::FindObjectOfType<scenario::ScenarioEngine>())
                                        e->SetTextSpeed(v);
                                }));
    entries.push_back(PrefEntry(
        "AutoDelay", "自动翻页间隔", scenario::ScenarioEngine::kAutoDelayKey, defaults.autoDelay,
        {{"0.5 秒", 0.5f}, {"1 秒", 1}, {"2 秒", 2}, {"3 秒", 3}}, [](float v) {
            if (auto* e = engine::FindObjectOfType<scenario::ScenarioEngine>()) e->SetAutoDelay(v);
        }));
    entries.push_back(
        PrefEntry("MusicVolume", "音乐音量", kMusicVolumeKey, 1, Volumes(),
                  [](float v) { ui::AudioSource::SetChannelVolume(ui::AudioChannel::Music, v); }));
    entries.push_back(PrefEntry(
        "EffectsVolume", "音效音量", kEffectsVolumeKey, 1, Volumes(),
        [](float v) { ui::AudioSource::SetChannelVolume(ui::AudioChannel::Effects, v); }));

    // Kept by name; the screens built after the change show it.
    auto look = [](std::string name, std::string label, const char* key,
                   std::vector<std::string> names, std::vector<std::string> captions) {
        SettingEntry entry;
        entry.name = std::move(name);
        entry.label = std::move(label);
        // A choice's value is its index in names, so captions and names must match in length and
        // order: "大" is choice 1 and stores the second name.
        for (std::size_t i = 0; i < captions.size(); ++i)
            entry.choices.push_back({captions[i], static_cast<float>(i)});
        entry.read = [key, names] {
            // An unset key reads as the first name, and a stored name that is not in the list ends
            // at index 0 as well. The list of names must therefore not be empty.
            const std::string stored = engine::PlayerPrefs::GetString(key, names.front());
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == stored) return static_cast<float>(i);
            return 0.0f;
        };
        entry.write = [key, names](float value) {
            // Turns the float back into an index, and the min below holds it inside the list: with
            // three names, 5 would become 2.
            const auto i = static_cast<std::size_t>(std::lround(value));
            // ApplyLook takes the look from the preferences, not from an argument, so the name has
            // to be stored before it runs.
            engine::PlayerPrefs::SetString(key, names.at(std::min(i, names.size() - 1)));
            engine::PlayerPrefs::Save();
            ApplyLook();
        };
        return entry;
    };
    entries.push_back(look("TextSize", "文字大小", kTextSizeKey,
                           {ui::NameOf(ui::TextSize::Standard), ui::NameOf(ui::TextSize::Large),
                            ui::NameOf(ui::TextSize::ExtraLarge)},
                           {"标准", "大", "特大"}));
    entries.push_back(look("Contrast", "高对比度", kContrastKey,
                           {ui::NameOf(ui::Contrast::Normal), ui::NameOf(ui::Contrast::High)},
                           {"关", "开"}));

    SettingEntry skip;
    skip.name = "SkipUnread";
    skip.label = "跳过未读文字";
    skip.choices = {{"关", 0}, {"开", 1}};
    skip.read = [] {
        // Kept as an integer, unlike the float settings; when the key is unset, skipping unread
        // text counts as on.
        return static_cast<float>(
            engine::PlayerPrefs::GetInt(scenario::ScenarioMenu::kSkipUnreadKey, 1));
    };
    skip.write = [](float value) {
        engine::PlayerPrefs::SetInt(scenario::ScenarioMenu::kSkipUnreadKey, value > 0.5f ? 1 : 0);
        engine::PlayerPrefs::Save();
    };
    entries.push_back(std::move(skip));

    SettingEntry speech;
    speech.name = "SelfVoicing";
    speech.label = "自动朗读";
    speech.choices = {{"关", 0}, {"开", 1}};
    speech.read = [] { return voice::Voice::Enabled() ? 1.0f : 0.0f; };
    speech.write = [](float value) {
        // Toggle can only flip the state, so it is called just when the wanted state differs.
        // Writing 1 while speech is already on does nothing.
        if ((value > 0.5f) != voice::Voice::Enabled()) voice::Voice::Toggle();
    };
    entries.push_back(std::move(speech));

    SettingEntry speechVoice;
    speechVoice.name = "SelfVoicingVoice";
    speechVoice.label = "朗读语音";
    speechVoice.choices = {{"普通话", 0}, {"粤语", 1}};
    speechVoice.read = [] {
        // Any stored value other than "yue" shows as the first choice.
        return engine::PlayerPrefs::GetString(voice::Voice::kLanguageKey, "cmn") == "yue" ? 1.0f : 0.0f;
    };
    speechVoice.write = [](float value) {
        engine::PlayerPrefs::SetString(voice::Voice::kLanguageKey, value > 0.5f ? "yue" : "cmn");
        engine::PlayerPrefs::Save();
    };
    entries.push_back(std::move(speechVoice));

    // Kept in the checksummed store by the advertising layer, as a purchase would be.
    SettingEntry ads;
    ads.name = "AdRemove";
    ads.label = "关闭广告";
    ads.choices = {{"关", 0}, {"开", 1}};
    ads.read = [] { return GameAdManager::Instance().IsAdRemoved() ? 1.0f : 0.0f; };
    // The setting means removal, so "开" (1) turns adverts off.
    ads.write = [](float value) { GameAdManager::Instance().SetAdRemove(value > 0.5f); };
    entries.push_back(std::move(ads));

    SettingEntry wipe;
    wipe.name = "WipeData";
    wipe.label = "清除数据";
    // With choices left empty this is an action entry: its button shows this caption, and a press
    // calls run instead of stepping a value.
    wipe.actionCaption = "清除";
    wipe.run = [](engine::Transform* parent) {
        // The caller must pass a transform whose object carries a Reset, as the dialog canvas in
        // BuildSettings does. The Ref is tested again when the answer comes, since the screen may
        // have closed by then.
        engine::Ref<Reset> wiper(parent->gameObject()->GetComponent<Reset>());
        // Only the Yes button's clicks are passed on, so answering No leaves the data untouched.
        Dialog::ShowAsObservable(parent, kWipeQuestion, kYes, kNo)
            .SelectMany([](Dialog* d) { return d->OnClickYesAsObservable(); })
            .Subscribe([wiper](rx::Unit) {
                if (wiper) WipeData(*wiper);
            });
    };
    // Not under a running chapter, which would go on saving over the fresh record.
    wipe.available = [] { return !StoryIsOpen(); };
    entries.push_back(std::move(wipe));
    return entries;
}

ui::Text* AddText(engine::GameObject* parent, const char* name, const std::string& value, int size,
                  ui::TextAnchor anchor) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* text = go->AddComponent<ui::Text>();
    text->text(value);
    text->fontSize(size);
    text->color(ui::Theme::Current().colors.ink);
    text->alignment(anchor);
    // Text often lies over a button, and must not catch the presses meant for it.
    text->raycastTarget(false);
    return text;
}

// captionOut hands back the caption's text for callers that change it later, as the setting rows
// do after each press; the screen's back button leaves it null.
ui::Button* AddButton(engine::GameObject* parent, const char* name, const std::string& caption,
                      engine::Vector2 center, engine::Vector2 size,
                      ui::Text** captionOut = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    ui::RectTransform::PlaceCentered(go, center, size);
    auto* image = go->AddComponent<ui::Image>();
    ui::Theme::ApplyFrame(*image, ui::FrameSlot::Button);
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = image;
    ui::Text* text = AddText(go, "Caption", caption, ui::Theme::Current().fonts.button,
                             ui::TextAnchor::MiddleCenter);
    // Replaces the ink colour that AddText gives, since this text stands on the button's frame.
    text->color(ui::Theme::Current().colors.light);
    ui::RectTransform::GetOrAdd(text->gameObject())->SetStretch();
    if (captionOut) *captionOut = text;
    return button;
}

}  // namespace

// Built on the first call and kept unchanged afterwards; the closures fetch current values, so the
// list never goes stale when a setting changes.
const std::vector<SettingEntry>& SettingEntries() {
    static const std::vector<SettingEntry> entries = MakeEntries();
    return entries;
}

// A stored value need not equal a choice: a volume of 0.6 is 0.1 from 50% and 0.15 from 75%, so
// index 2 is returned. On a tie the earlier choice stays, because the comparison is strict.
// Without choices the result is 0, which is then no valid index.
std::size_t CurrentChoice(const SettingEntry& entry) {
    if (entry.choices.empty() || !entry.read) return 0;
    const float value = entry.read();
    std::size_t best = 0;
    for (std::size_t i = 1; i < entry.choices.size(); ++i) {
        if (std::fabs(entry.choices[i].value - value) <
            std::fabs(entry.choices[best].value - value))
            best = i;
    }
    return best;
}

void ApplyLook() {
    // Both start at the ordinary look because the results of the parse calls are not checked. The
    // theme takes size and contrast together, so a change to either one reads the other from the
    // preferences too.
    ui::TextSize size = ui::TextSize::Standard;
    ui::Contrast contrast = ui::Contrast::Normal;
    ui::ParseTextSize(engine::PlayerPrefs::GetString(kTextSizeKey, "standard"), size);
    ui::ParseContrast(engine::PlayerPrefs::GetString(kContrastKey, "normal"), contrast);
    ui::Theme::Use(size, contrast);
}

void ApplySettings() {
    ApplyLook();
    // The fallback of 1 here and below must agree with that of the volume entries, or an unset
    // volume would play at one level and show another.
    ui::AudioSource::SetChannelVolume(ui::AudioChannel::Music,
                                      engine::PlayerPrefs::GetFloat(kMusicVolumeKey, 1));
    ui::AudioSource::SetChannelVolume(ui::AudioChannel::Effects,
                                      engine::PlayerPrefs::GetFloat(kEffectsVolumeKey, 1));
}

void WipeData(Reset& wiper) {
    // The chapter left to continue goes with the rest; Reset wipes the preferences and the record.
    const auto& dir = engine::Application::persistentDataPath();
    // With an empty data directory there is no path to build, and the deletion is passed over.
    if (!dir.empty()) scenario::AutoSave(scenario::AutoSave::DefaultPath(dir)).Delete();
    wiper.OnResetButton();
    // Has to follow the reset: it then reads the wiped preferences and brings the running app back
    // to full volume and the ordinary look.
    ApplySettings();
}

// Availability is judged while the rows are built; an entry left out then does not appear until
// the scene is built again.
void BuildSettings(engine::Scene&) {
    auto* root = engine::GameObject::Create("SettingsCanvas");
    ui::RectTransform::GetOrAdd(root);
    root->AddComponent<ui::Canvas>()->sortingOrder(kSortingOrder);
    auto* modal = root->AddComponent<ui::Modal>();

    auto* background = engine::GameObject::Create("Background", root);
    ui::RectTransform::GetOrAdd(background)->SetStretch();
    background->AddComponent<ui::Image>()->color(ui::Theme::Current().colors.screen);

    auto* safe = ui::SafeAreaFitter::Create(root);
    ui::RectTransform::PlaceCentered(
        AddText(safe, "Heading", kSettingsCaption, 48, ui::TextAnchor::MiddleCenter)->gameObject(),
        {320, 110}, {600, 80});

    // Dialogs go on a layer of their own over the rows, outside the screen's modal.
    auto* dialogs = engine::GameObject::Create("SettingsDialogCanvas");
    ui::RectTransform::GetOrAdd(dialogs)->SetStretch();
    dialogs->AddComponent<ui::Canvas>()->sortingOrder(kSortingOrder + 1);
    // The wipe entry looks for this component on the object of the transform it is given, so it
    // belongs on this canvas.
    dialogs->AddComponent<Reset>();
    engine::Ref<engine::Transform> dialogParent(dialogs->transform());
    // The rows share the room between the heading and the back button, at most kRowStep apart.
    std::size_t shown = 0;
    // Counted before any row is placed because the spacing depends on the total; the test must
    // stay the same as in the loop that builds the rows.
    for (const SettingEntry& entry : SettingEntries())
        if (!entry.available || entry.available()) ++shown;
    // For a safe area 1136 high the room is 1136 - 230 - 170 = 736. Eleven rows have ten gaps,
    // giving a step of 73.6, rows 69.6 high and buttons 63.6 high; six rows would keep the full
    // step of 100.
    const float room = ui::SafeArea::Get().height - kFirstRowY - kBackRoom;
    // A single row has no gap to share, and the test also avoids dividing by zero.
    const float step =
        shown > 1 ? std::min(kRowStep, room / static_cast<float>(shown - 1)) : kRowStep;
    const float rowHeight = std::min(80.0f, step - 4), buttonHeight = std::min(72.0f, step - 10);
    float y = kFirstRowY;
    for (const SettingEntry& entry : SettingEntries()) {
        if (entry.available && !entry.available()) continue;
        auto* row = engine::GameObject::Create(entry.name.c_str(), safe);
        ui::RectTransform::PlaceCentered(row, {320, y}, {600, rowHeight});
        ui::RectTransform::PlaceCentered(
            AddText(row, "Label", entry.label, 32, ui::TextAnchor::MiddleLeft)->gameObject(),
            {150, rowHeight / 2}, {300, rowHeight});
        ui::Text* value = nullptr;
        const std::string caption =
            entry.choices.empty() ? entry.actionCaption : entry.choices[CurrentChoice(entry)].label;
        ui::Button* button =
            AddButton(row, "Value", caption, {480, rowHeight / 2}, {240, buttonHeight}, &value);
        engine::Ref<ui::Text> valueRef(value);
        // The listener outlives this loop, so it keeps a pointer into the static list, whose
        // elements do not move.
        const SettingEntry* e = &entry;
        button->onClick.AddListener([e, valueRef, dialogParent] {
            if (e->choices.empty()) {
                if (e->run && dialogParent) e->run(dialogParent.Get());
                return;
            }
            // Steps on from the stored value and wraps: from 100%, index 4 of five, (4 + 1) % 5
            // gives 0%.
            const std::size_t next = (CurrentChoice(*e) + 1) % e->choices.size();
            e->write(e->choices[next].value);
            // Reads the setting back after the write, so the caption shows what was really kept.
            if (valueRef) valueRef->text(e->choices[CurrentChoice(*e)].label);
        });
        y += step;
    }

    // The centre given here is provisional; Pin sets the final place at the bottom edge.
    ui::Button* back = AddButton(safe, "BackButton", kBackCaption, {320, 0}, {240, 80});
    ui::anchors::Pin(back->gameObject(), ui::anchors::kBottom, {0, -30}, {240, 80});
    // Unloads this scene alone, so the title or story it was opened over stays as it was.
    back->onClick.AddListener([] { engine::SceneManager::UnloadSceneAsync(kSettingsScene); });
    modal->backButton = back;
}

void RegisterSettings() { engine::SceneManager::RegisterScene(kSettingsScene, BuildSettings); }

}  // namespace game
