#pragma once
// The museum: the list of documents the story earns. An entry whose chapter condition is met is
// unlocked by spending one point of the document counter; an empty counter is refilled by a
// rewarded video; an unlocked entry opens its picture at any time.

#include <memory>
#include <string>
#include <vector>

#include "game/state/MuseumData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class MuseumPanel;

class MuseumManager : public engine::Component {
public:
    static constexpr const char* kFooter = "完成条件可解锁资料（{0}/{1}）";
    static constexpr const char* kUnlockQuestion = "要看这份资料吗？（{0}/{1}）";
    static constexpr const char* kRefillQuestion = "要看视频增加资料解锁数吗？";
    static constexpr const char* kRefilled = "资料解锁数目已增加。（{0}/{1}）";
    static constexpr const char* kCondition = "-条件-\n{0}";
    static constexpr const char* kYes = "是";
    static constexpr const char* kNo = "否";
    static constexpr const char* kOk = "OK";
    static constexpr const char* kWatchPlace = "Museum";
    static constexpr const char* kWatchAction = "Unlock";

    // Set in the scene.
    engine::Ref<engine::Transform> _contentsParent;
    std::string _rowTemplate;  // the prefab each row is made from
    engine::Ref<MuseumPanel> _museumPanel;
    std::vector<std::shared_ptr<ui::Sprite>> _imageList;
    engine::Ref<engine::Transform> _dialogParent;
    engine::Ref<engine::Transform> _canvas;
    engine::Ref<ui::Text> _txtFooter;

    void Load();
    void Unlock(const MuseumData& data);

    void Start() override;

private:
    void OnRowPressed(const MuseumData& data);
    void Refill();
    void ShowPicture(const MuseumData& data);
    void ShowFooter();
    static std::string Counted(const char* pattern);
};
