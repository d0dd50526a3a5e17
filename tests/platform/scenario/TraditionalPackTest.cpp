// The story in Traditional Chinese is a second pack converted from the shipped one. It must keep
// every label and statement of the original, so a save made in one language plays on in the
// other, and it must find its pictures and sounds in the shipped pack it names instead of copies.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "ScenarioTestSupport.h"
#include "platform/scenario/ScenarioPack.h"
#include "support/SourceTree.h"

namespace scenario {
namespace {

using testing::Harness;

constexpr const char* kRegenerate = " (the Simplified scripts changed: run scripts/convert-zh-tw)";

struct Packs {
    ScenarioPack simplified, traditional;
};

Packs LoadBoth() {
    std::string why;
    auto root = testsupport::SourceDir() / "assets/Resources";
    auto simplified = ScenarioPack::Load(root / "Scenario", why);
    EXPECT_TRUE(simplified) << why;
    auto traditional = ScenarioPack::Load(root / "Scenario_zh_TW", why);
    EXPECT_TRUE(traditional) << why;
    if (!simplified || !traditional) return {};
    return {std::move(*simplified), std::move(*traditional)};
}

std::string Words(const Statement& s) {
    std::string out;
    if (const auto* t = std::get_if<TextStmt>(&s)) {
        for (const auto& p : t->speaker) out += p.text;
        for (const auto& p : t->text) out += p.text;
    }
    return out;
}

// Drift: the writer edits the Simplified scripts; the converted pack must be regenerated with them
// (scripts/convert-zh-tw), else the labels or pages no longer line up.
TEST(TraditionalPackTest, HasTheShippedPacksLabelsAndStatementsWithOtherWords) {
    Packs p = LoadBoth();
    const auto& a = p.simplified.program().scripts();
    const auto& b = p.traditional.program().scripts();
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size()) << kRegenerate;
    EXPECT_TRUE(p.traditional.errors().empty());
    EXPECT_EQ(p.traditional.manifest().entry, p.simplified.manifest().entry);
    std::size_t texts = 0, converted = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].fileName(), b[i].fileName()) << kRegenerate;
        ASSERT_EQ(a[i].statements.size(), b[i].statements.size()) << a[i].fileName() << kRegenerate;
        EXPECT_EQ(a[i].prologueHash, b[i].prologueHash) << a[i].fileName() << kRegenerate;
        ASSERT_EQ(a[i].labels.size(), b[i].labels.size()) << a[i].fileName() << kRegenerate;
        for (std::size_t l = 0; l < a[i].labels.size(); ++l) {
            EXPECT_EQ(a[i].labels[l].name, b[i].labels[l].name) << a[i].fileName() << kRegenerate;
            EXPECT_EQ(a[i].labels[l].start, b[i].labels[l].start) << a[i].labels[l].name << kRegenerate;
            EXPECT_EQ(a[i].labels[l].hash, b[i].labels[l].hash) << a[i].labels[l].name << kRegenerate;
        }
        for (std::size_t s = 0; s < a[i].statements.size(); ++s) {
            EXPECT_EQ(a[i].statements[s].index(), b[i].statements[s].index()) << a[i].fileName() << " #" << s;
            if (!std::holds_alternative<TextStmt>(a[i].statements[s])) continue;
            ++texts;
            if (Words(a[i].statements[s]) != Words(b[i].statements[s])) ++converted;
        }
    }
    // Most pages hold a character that differs between the scripts; a copied pack would hold none.
    EXPECT_GT(converted, texts / 2);
}

TEST(TraditionalPackTest, FindsItsPicturesAndSoundsInTheShippedPack) {
    Packs p = LoadBoth();
    EXPECT_EQ(p.traditional.manifest().media, "Scenario");
    for (const auto& f : p.traditional.manifest().files()) EXPECT_EQ(f.name.find('/'), std::string::npos) << f.name;
    auto own = p.simplified.FindResource(ResourceKind::Background, "洋馆大厅");
    ASSERT_TRUE(own);
    EXPECT_EQ(p.traditional.FindResource(ResourceKind::Background, "洋馆大厅"), own);
    EXPECT_EQ(p.traditional.FindResource(ResourceKind::Sound, "knock"), p.simplified.FindResource(ResourceKind::Sound, "knock"));
    EXPECT_FALSE(p.traditional.FindResource(ResourceKind::Background, "没有这张"));
}

// A save taken in Simplified Chinese, a few pages into a label, resumes in Traditional Chinese on
// the same page, not at the label's start.
TEST(TraditionalPackTest, ASimplifiedSaveResumesOnTheSamePageInTraditional) {
    Packs p = LoadBoth();
    const std::string label = "0大厅";
    constexpr int kPagesIn = 3;
    auto pageAfter = [&](Harness& run) {
        EXPECT_TRUE(run.interpreter.StartAtLabel(label));
        run.interpreter.Run();
        for (int i = 0; i < kPagesIn; ++i) {
            while (run.interpreter.IsRunning() && run.interpreter.state() != RunState::Page) {
                if (run.interpreter.state() == RunState::Message) run.interpreter.ReleaseMessage();
                run.interpreter.Run();
            }
            run.interpreter.Advance();
            run.interpreter.Run();
        }
        while (run.interpreter.IsRunning() && run.interpreter.state() == RunState::Message) {
            run.interpreter.ReleaseMessage();
            run.interpreter.Run();
        }
        EXPECT_EQ(run.interpreter.state(), RunState::Page);
        return run.host.events.back();
    };
    Harness simplified(p.simplified.TakeProgram());
    const std::string simplifiedPage = pageAfter(simplified);
    const SavePoint save = simplified.interpreter.Position();
    ASSERT_EQ(save.label, label);
    ASSERT_GT(save.index, 0u);

    Harness reference(p.traditional.program());
    const std::string traditionalPage = pageAfter(reference);
    EXPECT_NE(traditionalPage, simplifiedPage);
    // Resuming at the label's start instead would show this page.
    const auto& labelStart = reference.host.pages.front();

    Harness resumed(p.traditional.TakeProgram());
    std::string why;
    ASSERT_TRUE(resumed.interpreter.Resume(save, {}, why)) << why;
    resumed.interpreter.Run();
    ASSERT_FALSE(resumed.host.pages.empty());
    EXPECT_EQ(resumed.host.events.back(), traditionalPage);
    EXPECT_EQ(resumed.host.pages.back().id, simplified.host.pages.back().id);
    EXPECT_NE(resumed.host.pages.back().segments, labelStart.segments);
}

}  // namespace
}  // namespace scenario
