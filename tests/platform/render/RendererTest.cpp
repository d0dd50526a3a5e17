/*
 * Tests the renderer from widget tree to pixels, and how little it paints in doing so. Scenes are
 * built with the fixture's helpers, changed between steps and read back through Capture. Counters
 * tell apart frames drawn, frames painted and frames painted in part, so a test can require both
 * that a change shows and that nothing more than needed was painted. The strictest check draws the
 * scene again after ResizeOffscreen, which makes the renderer start from nothing, and requires the
 * same pixels. The last test swaps in a target that records what each present was told.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "RenderTestSupport.h"
#include "platform/render/CutoutCover.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {

using namespace rendertest;
namespace fs = std::filesystem;

class RendererTest : public RenderTest {
protected:
    RendererTest() {
        // The process id keeps test runs at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("velmira-render-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~RendererTest() override { fs::remove_all(dir); }

    // Binary mode keeps the image bytes as they are. A file that cannot be opened gives an empty
    // string, which the callers' checks then reject.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(RendererTest, TheDesignAreaKeepsItsAspectWithBlackBars) {
    auto* canvas = MakeCanvas();
    MakeImage(canvas, 0, 0, 640, 1136, ui::Color::red());
    struct Case {
        // Sizes at which the 640 by 1136 design is fitted in. In 1000 by 1000 the height decides:
        // the scale is 0.88, the content about 563 wide, and a bar of about 218 columns stands on
        // each side. In 640 by 1400 the scale stays 1 and bars of 132 rows remain above and below.
        int w, h;
        SDL_Point bar, content;
    } cases[] = {
        {1000, 1000, {100, 500}, {500, 500}},  // wider: bars left and right
        {640, 1400, {320, 50}, {320, 700}},    // taller: bars above and below
        {320, 568, {0, 0}, {160, 284}},        // the design aspect, smaller: no bars
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        renderer->ResizeOffscreen(c.w, c.h);
        auto frame = Frame();
        ASSERT_EQ(frame->width(), c.w);
        ASSERT_EQ(frame->height(), c.h);
        EXPECT_EQ(ui::Screen::width(), c.w);
        EXPECT_TRUE(Near(frame->GetPixel(c.content.x, c.content.y), kRed));
        // Compares the two aspects by cross-multiplying whole numbers, with no rounding: 320 *
        // 1136 equals 568 * 640, so the small frame has no bars.
        const bool bars = c.w * 1136 != c.h * 640;
        EXPECT_TRUE(Near(frame->GetPixel(c.bar.x, c.bar.y), bars ? kBlack : kRed));
        // The same point mirrored through the middle of the frame, so that a picture pushed to one
        // side, with a single wide bar, fails.
        EXPECT_TRUE(
            Near(frame->GetPixel(c.w - 1 - c.bar.x, c.h - 1 - c.bar.y), bars ? kBlack : kRed));
    }
}

// Paints the whole screen green before the camera clears its own, narrower viewport.
class GreenBars : public engine::Component, public ui::IPreCullHandler {
public:
    // A camera clears only its own viewport, so the hook widens it for one clear and puts it back.
    // Without the last line the camera's own clear would cover the green again.
    void OnPreCull() override {
        auto* cam = gameObject()->GetComponent<ui::Camera>();
        const ui::Rect own = cam->rect();
        cam->rect({0, 0, 1, 1});
        cam->Clear(ui::Color(0, 1, 0, 1));
        cam->rect(own);
    }
};

TEST_F(RendererTest, CamerasClearAfterTheirPreCullHooksAndBeforeTheCanvases) {
    auto* go = engine::GameObject::Create("Main Camera");
    auto* cam = go->AddComponent<ui::Camera>();
    cam->backgroundColor(ui::Color(0, 0, 1, 0));  // alpha does not show on a screen
    // The viewport takes columns 160 to 479. Column 80 is thus outside it and 320 inside.
    cam->rect({0.25f, 0, 0.5f, 1});
    auto frame = Frame();
    // Nobody has cleared this part, and it must be black rather than left over from anything else.
    EXPECT_TRUE(Near(frame->GetPixel(80, 500), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(320, 500), {0, 0, 255, 255}));

    go->AddComponent<GreenBars>();
    auto* canvas = MakeCanvas();
    // At half scale the design area is 320 by 568 inside the viewport, with 284 spare rows above.
    // The image therefore covers columns 310 to 329 and rows 284 to 303, which is where the pixel
    // at 320,294 is read.
    MakeImage(canvas, 300, 0, 40, 40, ui::Color::red());
    frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(80, 500), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(frame->GetPixel(560, 500), {0, 255, 0, 255}));
    // The design area is fitted into the camera's viewport (half the width: half the scale,
    // centred), so the image lands inside it and the viewport's spare rows keep its clear.
    EXPECT_TRUE(Near(frame->GetPixel(320, 294), kRed));
    EXPECT_TRUE(Near(frame->GetPixel(320, 20), {0, 0, 255, 255}));
}

TEST_F(RendererTest, ScreenshotsWriteTheFrameAsPngOrJpeg) {
    auto* canvas = MakeCanvas();
    MakeImage(canvas, 0, 0, 320, 1136, ui::Color::red());
    MakeImage(canvas, 320, 0, 320, 1136, ui::Color(0, 0, 1, 1));
    runtime.Step();

    std::string error;
    ASSERT_TRUE(renderer->SaveScreenshot((dir / "frame.png").string(), error)) << error;
    auto png = engine::Texture2D::Decode(Read(dir / "frame.png"), "frame.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 640);
    EXPECT_EQ(png->height(), 1136);
    // PNG keeps colours exactly, so there is no tolerance here; the JPEG further down gets 12
    // steps and is read well away from the edge between the two colours.
    EXPECT_EQ(png->GetPixel(10, 10), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(png->GetPixel(630, 1100), (Color32{0, 0, 255, 255}));

    // The capital letters matter: the format follows the extension whatever its case.
    ASSERT_TRUE(renderer->SaveScreenshot((dir / "frame.JPG").string(), error)) << error;
    const std::string jpeg = Read(dir / "frame.JPG");
    ASSERT_GE(jpeg.size(), 3u);
    // The bytes a JPEG file starts with, checked so that a PNG written under this name does not
    // pass just because it decodes.
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    auto decoded = engine::Texture2D::Decode(jpeg, "frame.jpg");
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(Near(decoded->GetPixel(100, 500), kRed, 12));
    EXPECT_TRUE(Near(decoded->GetPixel(540, 500), {0, 0, 255, 255}, 12));

    // The directory is not created on the way. The save has to fail and name the path in its
    // message.
    EXPECT_FALSE(renderer->SaveScreenshot((dir / "missing" / "frame.png").string(), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(RendererTest, ScreenCaptureReadsTheAttachedRenderersLastFrame) {
    auto* canvas = MakeCanvas();
    auto* image = MakeImage(canvas, 0, 0, 640, 1136, ui::Color::red());
    runtime.Step();
    image->color(ui::Color(0, 0, 1, 1));  // not drawn yet
    // No step has run since the colour changed, so the capture must still be red: it reads what
    // was drawn and does not draw again.
    auto shot = render::ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 640);
    EXPECT_TRUE(Near(shot->GetPixel(320, 568), kRed));
    EXPECT_EQ(shot->GetPixel(0, 0).a, 255);

    // With the renderer gone there is nothing to read from. The texture call answers with null,
    // the file call with false and a message.
    renderer.reset();
    EXPECT_EQ(render::ScreenCapture::CaptureScreenshotAsTexture(), nullptr);
    std::string error;
    EXPECT_FALSE(render::ScreenCapture::CaptureScreenshot((dir / "x.png").string(), error));
    EXPECT_FALSE(error.empty());
}

TEST_F(RendererTest, OnDemandDrawingDrawsOnlyWhenAFrameIsCaptured) {
    renderer->drawEveryFrame(false);
    auto* canvas = MakeCanvas();
    auto* image = MakeImage(canvas, 0, 0, 640, 1136, ui::Color::red());
    runtime.RunFrames(10);
    // Ten frames ran with the widgets in place, yet none was drawn. Capture then draws exactly
    // one, with the colour set after the last step.
    EXPECT_EQ(renderer->framesDrawn(), 0u);
    image->color(ui::Color(0, 0, 1, 1));
    auto shot = renderer->Capture();
    EXPECT_EQ(renderer->framesDrawn(), 1u);
    EXPECT_TRUE(Near(shot->GetPixel(320, 568), {0, 0, 255, 255}));
}

// Adds nothing to Graphic; it gives the cutout cover a component to hang its material on.
class Shape : public ui::Graphic {};

TEST_F(RendererTest, AStaticFrameIsNotPaintedAgainButAnythingThatShowsDifferentlyIs) {
    auto* canvas = MakeCanvas();
    auto* group = MakeRect("Group", canvas, 0, 0, 640, 1136)->AddComponent<ui::CanvasGroup>();
    auto sheet = SolidTexture(4, 4, kRed);
    auto* image = MakeImage(group->gameObject(), 10, 10, 100, 100);
    // Shows one quarter of the sheet, so that a later case can switch to another quarter of the
    // same texture.
    image->sprite(ui::Sprite::Create(sheet, {0, 0, 2, 2}));
    auto* raw =
        MakeRect("Raw", group->gameObject(), 200, 10, 100, 100)->AddComponent<ui::RawImage>();
    raw->texture(SolidTexture(4, 4, kWhite));
    auto* text = MakeText(group->gameObject(), 10, 200, 400, 100, "线索");
    auto mask = SolidTexture(4, 4, {200, 200, 200, 255});
    // The test keeps the texture, mask and material pointers and later changes them directly. No
    // widget is told of it, so the renderer has to notice by itself.
    auto material = std::make_shared<ui::Material>(render::CutoutCover::kShaderName);
    material->SetTexture(render::CutoutCover::kMaskTex, mask);
    material->SetFloat(render::CutoutCover::kRange, 0.5f);
    auto* cover = MakeRect("Cover", canvas, 0, 600, 640, 100)->AddComponent<Shape>();
    cover->material(material);
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<ui::Camera>();

    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a colour", [&] { image->color(ui::Color(0, 1, 0, 1)); }},
        {"a position",
         [&] {
             image->rectTransform()->anchoredPosition({12, 10});
         }},
        {"a picture's pixels", [&] { sheet->SetPixel(0, 0, kWhite); }},
        {"another part of the picture",
         [&] {
             image->sprite(ui::Sprite::Create(sheet, {2, 2, 2, 2}));
         }},
        {"another picture", [&] { raw->texture(SolidTexture(4, 4, kWhite)); }},
        {"a picture's part",
         [&] {
             raw->uvRect({0, 0, 0.5f, 0.5f});
         }},
        {"a text", [&] { text->text("真相"); }},
        {"a font size", [&] { text->fontSize(40); }},
        {"an alignment", [&] { text->alignment(ui::TextAnchor::LowerRight); }},
        {"a group's alpha", [&] { group->alpha(0.5f); }},
        {"the cover's range", [&] { material->SetFloat(render::CutoutCover::kRange, 0.9f); }},
        {"the cover's mask", [&] { mask->SetPixel(1, 1, kBlack); }},
        {"a camera's colour", [&] { camera->backgroundColor(ui::Color(0, 0, 1, 1)); }},
        {"an object hidden", [&] { raw->gameObject()->SetActive(false); }},
        {"an object added", [&] { MakeImage(canvas, 500, 500, 10, 10, ui::Color::red()); }},
    };
    runtime.Step();
    // Changes are not undone, so each case starts from the result of the ones before. That is why
    // the raw image is hidden only after its picture and its part have been changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets the previous change settle before counting. Three more frames must then add no
        // painting, and the change exactly one, even where the pixels come out the same, as with
        // another quarter of the all-red sheet.
        runtime.RunFrames(2);
        const auto painted = renderer->framesPainted();
        runtime.RunFrames(3);
        EXPECT_EQ(renderer->framesPainted(), painted);
        c.change();
        runtime.Step();
        EXPECT_EQ(renderer->framesPainted(), painted + 1);
    }
    // The captured picture is kept across the resize and must stay 640 wide: a capture does not
    // change with the frame it came from.
    const auto before = Frame();
    renderer->ResizeOffscreen(320, 568);
    runtime.Step();
    EXPECT_EQ(renderer->Capture()->width(), 320);
    EXPECT_GT(before->width(), 320);
}

// A frame after a change on a standing screen reuses what it can of the frames before; it must
// show the change and match, pixel for pixel, a frame drawn from nothing.
TEST_F(RendererTest, AChangeOnAStandingScreenDrawsWhatAFreshFrameDraws) {
    // Filled anew for each case and handed to the change, so cases do not build on each other. The
    // pointers own nothing; the widgets go when the two canvases are destroyed.
    struct Scene {
        engine::GameObject *canvas, *top, *panel, *plain;
        ui::Image *a, *b, *row;
        ui::CanvasGroup* group;
        ui::LayoutElement* element;
        ui::Text* text;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    } cases[] = {
        {"a rectangle moved",
         [](Scene& s) {
             s.a->rectTransform()->anchoredPosition({40, 30});
         }},
        {"a scale assigned",
         [](Scene& s) {
             s.panel->transform()->localScale = {0.5f, 0.5f, 1};
         }},
        {"a plain object shifted",
         [](Scene& s) {
             s.plain->transform()->localPosition = {30, 40, 0};
         }},
        {"a colour", [](Scene& s) { s.b->color(ui::Color(0, 0, 1, 1)); }},
        {"a text", [](Scene& s) { s.text->text("真相大白"); }},
        {"a text's colour over the picture",
         [](Scene& s) { s.text->color(ui::Color(1, 1, 1, 0.5f)); }},
        {"a group's alpha", [](Scene& s) { s.group->alpha(0.25f); }},
        {"a group ignoring its parents", [](Scene& s) { s.group->ignoreParentGroups(true); }},
        {"a graphic switched off", [](Scene& s) { s.a->enabled(false); }},
        {"an object hidden", [](Scene& s) { s.panel->SetActive(false); }},
        {"an object moved to another parent",
         [](Scene& s) { s.b->transform()->SetParent(s.canvas->transform()); }},
        {"the sibling order", [](Scene& s) { s.a->transform()->SetAsLastSibling(); }},
        {"a mask added", [](Scene& s) { s.panel->AddComponent<ui::RectMask2D>(); }},
        {"a canvas put on top",
         [](Scene& s) { s.top->GetComponent<ui::Canvas>()->sortingOrder(-1); }},
        {"a row's preferred height", [](Scene& s) { s.element->preferredHeight(90); }},
        {"an object destroyed", [](Scene& s) { engine::Object::Destroy(s.a->gameObject()); }},
        {"an object added",
         [](Scene& s) { MakeImage(s.panel, 50, 50, 60, 60, ui::Color(0, 0, 1, 1)); }},
    };
    // The counter runs on from test setup, so only the difference counts. Over all cases together
    // at least four frames must have been painted in part, otherwise the pixel checks could pass
    // with everything painted whole.
    const auto paintedInPart = renderer->framesPaintedInPart();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s{};
        s.canvas = MakeCanvas();
        // An alpha below 1 on the canvas is what makes the case of ignoring parent groups visible:
        // the panel then loses this 0.8.
        s.canvas->AddComponent<ui::CanvasGroup>()->alpha(0.8f);
        s.panel = MakeRect("Panel", s.canvas, 20, 20, 300, 300);
        s.a = MakeImage(s.panel, 0, 0, 200, 200, ui::Color::red());
        // Overlaps the red image in a square of 100 by 100, so the sibling order shows, and sticks
        // out of the 300 by 300 panel by 50 on two sides, so an added mask has something to cut
        // off.
        s.b = MakeImage(s.panel, 100, 100, 250, 250, ui::Color(0, 1, 0, 1));
        // Made without MakeRect, so it is placed and sized through its transform; the case that
        // shifts a plain object moves it by localPosition.
        s.plain = engine::GameObject::Create("Plain", s.b->gameObject());
        s.plain->AddComponent<ui::Image>()->color(ui::Color(1, 1, 0, 1));
        s.plain->transform()->localScale = {0.25f, 0.25f, 1};
        s.group = s.panel->AddComponent<ui::CanvasGroup>();
        // A picture scaled under the text: drawn again in part, it must sample as drawn whole.
        auto shade = std::make_shared<engine::Texture2D>(7, 5);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x)
                shade->SetPixel(x, y,
                                {static_cast<std::uint8_t>(x * 36), 90,
                                 static_cast<std::uint8_t>(y * 60), 255});
        }
        MakeRect("Shade", s.canvas, 10, 380, 423, 97)->AddComponent<ui::RawImage>()->texture(shade);
        s.text = MakeText(s.canvas, 20, 400, 400, 60, "线索");
        auto* list = MakeRect("List", s.canvas, 20, 500, 300, 400);
        auto* vlg = list->AddComponent<ui::VerticalLayoutGroup>();
        vlg->childForceExpandHeight(false);
        // After the loop the element is that of the second, red row. Raising its preferred height
        // from 40 to 90 changes what the layout group works out, not a rectangle the test sets.
        for (int i = 0; i < 2; ++i) {
            s.row = MakeImage(list, 0, 0, 10, 10, i ? ui::Color::red() : ui::Color::white());
            s.element = s.row->gameObject()->AddComponent<ui::LayoutElement>();
            s.element->preferredHeight(40);
        }
        // Overlaps the green image and is drawn above the first canvas. Lowering its sorting order
        // to -1 puts it underneath, which shows in the overlap.
        s.top = MakeCanvas("Top", 1);
        MakeImage(s.top, 250, 250, 200, 200, ui::Color(0.5f, 0, 0.5f, 1));

        // Several unchanged frames make this the standing screen whose earlier work the next frame
        // may reuse.
        runtime.RunFrames(3);
        const auto before = Frame();
        c.change(s);
        runtime.Step();
        const auto after = Frame();
        // Guards the check that follows: a change the renderer missed, or one that shows nothing,
        // would otherwise match the fresh frame as well.
        EXPECT_TRUE(after->pixels() != before->pixels());
        // From nothing: a new frame, no draw list kept, nothing remembered of the last frame.
        renderer->ResizeOffscreen(640, 1136);
        EXPECT_TRUE(Frame()->pixels() == after->pixels());

        // Clears the scene, and the step lets the removal take effect before the next case builds
        // its own. A widget the case itself destroyed is not touched again.
        engine::Object::Destroy(s.canvas);
        engine::Object::Destroy(s.top);
        runtime.Step();
    }
    // The colour, the text, the alpha and the moves changed a part of the screen only.
    EXPECT_GE(renderer->framesPaintedInPart() - paintedInPart, 4u);
}

// A mark that blinks by being shown and hidden over a scaled picture: each flip paints its own
// rectangle only, and shows what a frame drawn from nothing shows.
TEST_F(RendererTest, AnItemShownAndHiddenIsPaintedInPart) {
    auto* canvas = MakeCanvas();
    // A few texels of changing colour stretched over the whole screen, so that sampling which
    // starts afresh at the mark's rectangle would shift the colours there and show in the
    // comparison.
    auto shade = std::make_shared<engine::Texture2D>(5, 9);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 5; ++x)
            shade->SetPixel(
                x, y,
                {static_cast<std::uint8_t>(x * 50), 40, static_cast<std::uint8_t>(y * 30), 255});
    }
    MakeRect("Backdrop", canvas, 0, 0, 640, 1136)->AddComponent<ui::RawImage>()->texture(shade);
    // Partly transparent, so the backdrop has to be painted again below it. Painting the mark over
    // its old pixels would make it denser with each flip.
    auto* mark = MakeImage(canvas, 580, 1060, 30, 30, ui::Color(1, 1, 1, 0.7f));
    MakeText(canvas, 20, 1000, 600, 60, "线索");
    runtime.RunFrames(2);
    const auto shown = Frame();
    // The mark starts out shown, so each of the three values is a real change.
    for (bool visible : {false, true, false}) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        const auto inPart = renderer->framesPaintedInPart();
        mark->gameObject()->SetActive(visible);
        runtime.Step();
        // Exactly one partial paint per flip. The whole frame forced at the end of the last round
        // is not counted, since the counter is read again at the start of each.
        EXPECT_EQ(renderer->framesPaintedInPart(), inPart + 1);
        const auto now = Frame();
        // Shown again, the screen must equal the first capture to the last bit; hidden, it must
        // differ, or the mark was never removed.
        EXPECT_EQ(now->pixels() == shown->pixels(), visible);
        renderer->ResizeOffscreen(640, 1136);
        EXPECT_TRUE(Frame()->pixels() == now->pixels());
    }
}

TEST_F(RendererTest, ADetachedRendererNoLongerDraws) {
    MakeImage(MakeCanvas(), 0, 0, 640, 1136, ui::Color::red());
    runtime.Step();
    EXPECT_EQ(renderer->framesDrawn(), 1u);
    // The renderer object lives on and can still be asked for its counters, but the runtime's
    // steps no longer reach it and it is no longer the current one.
    renderer->Detach();
    runtime.RunFrames(3);
    EXPECT_EQ(renderer->framesDrawn(), 1u);
    EXPECT_EQ(render::Renderer::Current(), nullptr);
}

}  // namespace

namespace {

// Keeps what each present was told.
class RecordingTarget : public render::OffscreenTarget {
public:
    using OffscreenTarget::OffscreenTarget;
    // One present: whether the frame changed, and where. A change with an empty list means the
    // whole frame.
    struct Sent {
        bool changed;
        std::vector<SDL_Rect> damage;
    };
    // Copies the rectangles, so the test can look at them after later frames have been presented.
    void Present(bool changed, const std::vector<SDL_Rect>& damage) override {
        sent.push_back({changed, damage});
    }
    std::vector<Sent> sent;
};

TEST_F(RendererTest, ATargetIsToldWhichPartsOfTheFrameChanged) {
    auto target = std::make_unique<RecordingTarget>(640, 1136);
    // Taken before the target is moved into the renderer. The renderer owns it from then on, so
    // the pointer is good for as long as that renderer lives.
    RecordingTarget* sent = target.get();
    // Replaces the fixture's renderer. The new one is built first and the old one destroyed by the
    // assignment, so attaching has to wait until after this line.
    renderer = std::make_unique<render::Renderer>(std::move(target), render::FontLocator::Locate());
    renderer->Attach(runtime);
    auto* canvas = MakeCanvas();
    MakeImage(canvas, 0, 0, 640, 1136, ui::Color(0.2f, 0.2f, 0.2f, 1));
    auto* mark = MakeImage(canvas, 100, 200, 40, 30, ui::Color::red());
    runtime.Step();
    ASSERT_FALSE(sent->sent.empty());
    EXPECT_TRUE(sent->sent.back().changed);
    EXPECT_TRUE(sent->sent.back().damage.empty());  // the first frame: all of it

    mark->color(ui::Color::white());
    runtime.Step();
    // One design unit is one pixel at this size, so the damage must be exactly the mark's
    // rectangle, neither padded nor grown to the whole backdrop.
    ASSERT_EQ(sent->sent.back().damage.size(), 1u);
    const SDL_Rect r = sent->sent.back().damage[0];
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 200);
    EXPECT_EQ(r.w, 40);
    EXPECT_EQ(r.h, 30);

    // Two changes before one present: both parts, and nothing else.
    const std::size_t presents = sent->sent.size();
    runtime.Step();
    // A step without changes may present again or not. If it does, it must say that nothing
    // changed.
    EXPECT_TRUE(sent->sent.size() == presents || !sent->sent.back().changed);
    mark->color(ui::Color::red());
    MakeImage(canvas, 500, 900, 20, 20, ui::Color::white());
    runtime.Step();
    // Adds up areas rather than comparing rectangles, as neither their order nor their number is
    // fixed. The sum has to be 1200 + 400 = 1600; one box around both parts would be far larger.
    int area = 0;
    for (const SDL_Rect& d : sent->sent.back().damage) area += d.w * d.h;
    EXPECT_EQ(area, 40 * 30 + 20 * 20);
    // The damage may be small, but the frame itself must be up to date: the mark is red again
    // inside its rectangle.
    EXPECT_TRUE(Near(renderer->Capture()->GetPixel(110, 210), kRed));
}

}  // namespace
