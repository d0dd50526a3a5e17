/*
 * The hint icon's look and touch handling are checked against the progress record and the hint
 * viewer. Show takes the row for DataManager::ChapterNumber, reads its hint level and picks one of
 * the viewer's button pictures, while Hide dims the icon and lets touches through. Each test
 * starts from the hidden state that SetUp leaves. The asset root and the chapter number are static
 * and are put back in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/scenario/HintIcon.h"
#include "game/scenes/GameManager.h"
#include "game/scenes/SpineContent.h"
#include "game/screens/HintManager.h"
#include "game/state/DataManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "support/SourceTree.h"

namespace {

using testsupport::SourceDir;

// Each call makes a new sprite, so comparing pointers is enough to tell which picture the icon
// took.
std::shared_ptr<ui::Sprite> Picture() {
    return ui::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4));
}

// A fresh progress record seeded from the shipped tables, and a hint viewer with three
// hint-button pictures.
class HintIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before it is replaced. The new root must be in place before the game manager is
        // added, because the progress record is filled from tables under it.
        previousAssets = engine::Resources::AssetRoot();
        engine::Resources::SetAssetRoot(SourceDir() / "assets");
        game::AddGameManager();
        hints = engine::GameObject::Create("Hints")->AddComponent<HintManager>();
        hints->HintButtonImages = {Picture(), Picture(), Picture()};
        image = engine::GameObject::Create("HintIcon")->AddComponent<ui::Image>();
        icon = image->gameObject()->AddComponent<HintIcon>();
        // The icon draws through the Image on its own object, so tests can read the outcome from
        // image.
        icon->icon = image;
        runtime.Step();
        ASSERT_FALSE(GameManager::Storage().HintDataList.empty());
        // Starts the tests from a known state: the hidden colour, no touches and no picture.
        icon->Hide();
    }
    void TearDown() override {
        DataManager::ChapterNumber = 1;
        engine::Resources::SetAssetRoot(previousAssets);
    }
    // A reference to the live rows, so a level written through it is what Show reads next.
    std::vector<Hint>& Rows() { return GameManager::Storage().HintDataList; }

    std::filesystem::path previousAssets;
    engine::Runtime runtime;
    HintManager* hints = nullptr;
    ui::Image* image = nullptr;
    HintIcon* icon = nullptr;
};

}  // namespace

TEST_F(HintIconTest, HideDimsTheIconAndLetsTouchesThrough) {
    // Makes the icon visible and touchable first, since SetUp has already hidden it and Hide would
    // otherwise have nothing to change.
    image->color(icon->ShowColor);
    image->raycastTarget(true);
    icon->Hide();
    EXPECT_EQ(image->color(), icon->HideColor);
    EXPECT_FALSE(image->raycastTarget());
}

TEST_F(HintIconTest, ShowPicksThePictureOfTheChaptersHintLevel) {
    struct Case {
        std::int32_t level;
        std::size_t picture;
    };
    // Level 0 takes picture 0, while levels 1 and 2 both take picture 2. The level is therefore
    // not simply an index into the pictures.
    for (Case c : {Case{0, 0}, Case{1, 2}, Case{2, 2}}) {
        SCOPED_TRACE(c.level);
        DataManager::ChapterNumber = 3;
        // Rows are indexed by chapter number, so chapter 3 reads Rows()[3].
        Rows()[3].Level = c.level;
        // Hidden again in each round, so the colour and touch checks cannot pass on what the
        // previous round left.
        icon->Hide();
        icon->Show();
        EXPECT_EQ(image->color(), icon->ShowColor);
        EXPECT_TRUE(image->raycastTarget());
        EXPECT_EQ(image->sprite(), hints->HintButtonImages[c.picture]);
    }
}

TEST_F(HintIconTest, ShowForAChapterWithoutAHintRowChangesNothing) {
    // The two nearest numbers outside the list: size() is the first past the end, and -1 lies just
    // before the start.
    for (std::int32_t n : {static_cast<std::int32_t>(Rows().size()), -1}) {
        SCOPED_TRACE(n);
        DataManager::ChapterNumber = n;
        icon->Show();
        EXPECT_EQ(image->color(), icon->HideColor);
        EXPECT_FALSE(image->raycastTarget());
        // Still null because no successful Show has run in this test, so even the picture is left
        // alone.
        EXPECT_EQ(image->sprite(), nullptr);
    }
}
