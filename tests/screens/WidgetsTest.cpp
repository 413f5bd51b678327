// The small screen widgets on their own: counting numbers, icon rows, slide-in groups, key slots
// and the 3D fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/CanvasElement3D.h"
#include "support/CountingAllocator.h"
#include "game/screens/ImageCounter.h"
#include "game/screens/ImageFlash.h"
#include "game/screens/KeysCounter.h"
#include "game/screens/ModelStage.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "game/screens/TextCounter.h"
#include "game/screens/TextPopupAnimation.h"
#include "game/screens/UIAnimation.h"

using namespace engine;
using namespace skylane;

namespace {

// World state is shared by the whole process, so it is reset on both sides of each test: objects
// left by one test must not be updated in the next. Tests move time themselves through Frames,
// which makes their expectations a matter of counting steps.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetWorld();
        Canvas::SetScreenSize(1080, 1920);
    }
    void TearDown() override { FrameLoop::ResetWorld(); }
    // The frame counts in the tests are literals worked out from this step: a 0.5 s duration is 5
    // frames and a 0.8 s count is 8. Changing it shifts nearly every timed expectation.
    static constexpr float Dt = 0.1f;
    static void Frames(int n) { FrameLoop::Step(n, Dt); }

    // The Text is added before the TextCounter, and the format fields are filled in before any
    // value is set. No number is written here, so a test has to call SetCountForce or SetCount
    // first.
    TextCounter* NewCounter(bool money = false, const std::string& postfix = "") {
        GameObject* go = GameObject::Create("Counter");
        go->AddComponent<RectTransform>();
        go->AddComponent<Text>();
        auto* c = go->AddComponent<TextCounter>();
        c->applyMoneyFormatter = money;
        c->postfix = postfix;
        return c;
    }
};

TEST_F(Widgets, TextCounterCountsOverEightTenthsOfASecond) {
    TextCounter* c = NewCounter();
    c->SetCountForce(0);
    EXPECT_EQ(c->GetText()->text, "0");
    c->SetCount(500);
    std::vector<int> seen;
    // Two frames more than the count needs, so the checks after the loop also see that the value
    // stays at its target once it has arrived.
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        seen.push_back(c->CountVisual());
    }
    // Linear: 62.5 per tenth of a second, the last step lands on 500 at 0.8 s.
    EXPECT_EQ(seen[0], 62);
    // The fourth sample is taken at 0.4 s, half of 0.8 s, hence half of 500. The first one is 62.5
    // and must be shown as 62, not 63.
    EXPECT_EQ(seen[3], 250);
    EXPECT_LT(seen[6], 500);
    EXPECT_EQ(seen[7], 500);
    EXPECT_EQ(c->GetText()->text, "500");
    EXPECT_FALSE(c->IsCounting());
}

TEST_F(Widgets, TextCounterRestartsFromTheShownValue) {
    TextCounter* c = NewCounter();
    c->SetCountForce(0);
    c->SetCount(800);
    Frames(4);  // half way: 400 shown
    ASSERT_EQ(c->CountVisual(), 400);
    c->SetCount(0);  // back down from 400, again over 0.8 s
    Frames(4);
    // Four frames into the new count is half of 0.8 s, so half of 400 is left. A restart from the
    // old target of 800 would show 400 here, and one that kept the earlier speed would already be
    // at 0.
    EXPECT_EQ(c->CountVisual(), 200);
    Frames(4);
    EXPECT_EQ(c->CountVisual(), 0);
}

TEST_F(Widgets, TextCounterForceDuringACountIsOverwrittenByTheCount) {
    TextCounter* c = NewCounter();
    c->SetCountForce(0);
    c->SetCount(500);
    Frames(2);
    // The forced value shows at once but does not cancel the running count, whose later steps
    // write over it. Ten more frames are enough to reach the target, so the text ends at 500 and
    // not at 100.
    c->SetCountForce(100);
    EXPECT_EQ(c->GetText()->text, "100");
    Frames(10);
    EXPECT_EQ(c->GetText()->text, "500");
}

TEST_F(Widgets, TextCounterFormats) {
    // The money format shortens 2500 but leaves 999 as it is, and without it 12345 keeps all its
    // digits. The postfix is tried only with the money format off.
    const struct {
        bool money;
        const char* postfix;
        int value;
        const char* text;
    } cases[] = {{true, "", 2500, "2.5K"}, {false, "%", 42, "42%"}, {true, "", 999, "999"}, {false, "", 12345, "12345"}};
    for (const auto& k : cases) {
        TextCounter* c = NewCounter(k.money, k.postfix);
        c->SetCountForce(k.value);
        EXPECT_EQ(c->GetText()->text, k.text) << k.value;
    }
}

// A bomb row whose icons are named in the order they are made.
static ImageCounter* NewBombCounter(int& made) {
    GameObject* go = GameObject::Create("Bombs");
    go->AddComponent<RectTransform>();
    auto* bombs = go->AddComponent<ImageCounter>();
    bombs->item = [&made](Transform* parent) {
        ++made;
        GameObject* icon = GameObject::Create("Bomb " + std::to_string(made), parent);
        icon->AddComponent<RectTransform>();
        return icon;
    };
    return bombs;
}

TEST_F(Widgets, ImageCounterKeepsOneIconPerUnit) {
    int made = 0;
    ImageCounter* bombs = NewBombCounter(made);
    GameObject* go = bombs->gameObject();
    bombs->SetCount(3);
    EXPECT_EQ(bombs->Shown(), 3);
    bombs->SetCount(1);  // the first two go: the newest icon stays
    ASSERT_EQ(bombs->Shown(), 1);
    // Read before any frame has run: the removed icons must have left the child list by the time
    // SetCount returns, otherwise child 0 would still be Bomb 1.
    EXPECT_EQ(go->transform()->GetChild(0)->gameObject()->name, "Bomb 3");
    bombs->SetCount(2);
    EXPECT_EQ(bombs->Shown(), 2);
    // Growing again builds a new icon behind the one that stayed. Bomb 1 and Bomb 2 do not come
    // back.
    EXPECT_EQ(go->transform()->GetChild(1)->gameObject()->name, "Bomb 4");
    bombs->SetCount(0);
    EXPECT_EQ(bombs->Shown(), 0);
    Frames(1);
    // Three icons for the first count and one for the step from 1 to 2. The frame before this
    // check shows that updating the row makes no others.
    EXPECT_EQ(made, 4);
}

TEST_F(Widgets, APreparedImageCounterShowsItsIconsInsteadOfMakingThem) {
    int made = 0;
    ImageCounter* bombs = NewBombCounter(made);
    GameObject* go = bombs->gameObject();
    bombs->Prepare(4);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(bombs->Shown(), 0);
    bombs->SetCount(3);
    EXPECT_EQ(bombs->Shown(), 3);
    // Only the calls inside the lambda are measured, so whatever the first SetCount(3) allocates
    // does not count. The values stay within the four icons made ahead, which is the condition for
    // needing no memory.
    long allocs = alloc_count::During([&] {
        bombs->SetCount(1);
        bombs->SetCount(4);
        bombs->SetCount(2);
    });
    EXPECT_EQ(allocs, 0);
    EXPECT_EQ(bombs->Shown(), 2);
    EXPECT_EQ(made, 4);
    // The shown icons are the last children, in the order they were shown.
    Transform* t = go->transform();
    // Hidden icons stay in the child list here, unlike in a row that was not prepared. A child's
    // index is therefore not its place among the shown ones: with 2 of 4 shown, the first shown
    // icon is child 4 - 2 = 2.
    ASSERT_EQ(t->childCount(), 4);
    EXPECT_TRUE(t->GetChild(2)->gameObject()->activeSelf());
    EXPECT_TRUE(t->GetChild(3)->gameObject()->activeSelf());
    EXPECT_FALSE(t->GetChild(0)->gameObject()->activeSelf());
    bombs->SetCount(5);  // past what was made ahead: one more is built
    EXPECT_EQ(bombs->Shown(), 5);
    EXPECT_EQ(made, 5);
}

TEST_F(Widgets, UIAnimationShowsAfterItsDelayAndHidesAfterItsAction) {
    GameObject* go = GameObject::Create("Group");
    UIAnimation a;
    a.transform = go->AddComponent<RectTransform>();
    a.positionStart = {0.f, -500.f};
    a.positionFinish = {0.f, 100.f};
    a.showDuration = 0.5f;
    a.showDelay = 0.3f;
    a.hideDuration = 0.2f;
    // Prepare puts the group into its hidden state at once: inactive and at positionStart, with no
    // frame needed.
    a.Prepare();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(a.transform->anchoredPosition, Vector2(0.f, -500.f));
    bool shown = false;
    // The callback refers to a local, so the animation has to finish within the test. Delay and
    // duration add up to 0.8 s, and the steps below run 0.2, 0.4 and finally 0.9 s.
    a.Show(Ease::OutQuad, [&] { shown = true; });
    Frames(2);
    EXPECT_FALSE(go->activeSelf()) << "still in its delay";
    Frames(2);
    EXPECT_TRUE(go->activeSelf());
    Frames(5);
    EXPECT_TRUE(shown);
    EXPECT_EQ(a.transform->anchoredPosition, Vector2(0.f, 100.f));

    std::vector<std::string> order;
    // The callback records the group's state at the moment it is called, which pins the order: the
    // action runs first, the group is switched off after it. An action may thus still rely on an
    // active group.
    a.Hide(Ease::OutQuad, [&] { order.push_back(go->activeSelf() ? "action while active" : "action after"); });
    Frames(3);
    // One entry after 0.3 s, against a hide time of 0.2 s, shows that the action ran exactly once.
    // It also guards the index below.
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "action while active");
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(a.transform->anchoredPosition, Vector2(0.f, -500.f));
}

TEST_F(Widgets, KeysCounterRules) {
    std::vector<GameObject*> slots;
    GameObject* go = GameObject::Create("Keys");
    auto* keys = go->AddComponent<KeysCounter>();
    keys->startSize = 1.5f;
    for (int i = 0; i < 3; ++i) {
        slots.push_back(GameObject::Create("Key", go->transform()));
        slots.back()->SetActive(false);
    }
    keys->images = slots;
    // One digit per slot from left to right, so a single comparison checks the whole row.
    auto active = [&] {
        std::string s;
        for (GameObject* g : slots) s += g->activeSelf() ? '1' : '0';
        return s;
    };
    keys->SetCount(1, true);
    EXPECT_EQ(active(), "100");
    // No frame has passed and the scale is already 1: with force the key appears without the pop.
    EXPECT_FLOAT_EQ(slots[0]->transform()->localScale().x, 1.f);
    keys->SetCount(2, false);  // slot 1 pops
    EXPECT_EQ(active(), "110");
    Frames(2);
    EXPECT_GT(slots[1]->transform()->localScale().x, 1.2f);
    // Only the newly lit slot pops. Slot 0 was on before and keeps its size.
    EXPECT_FLOAT_EQ(slots[0]->transform()->localScale().x, 1.f);
    Frames(5);
    EXPECT_FLOAT_EQ(slots[1]->transform()->localScale().x, 1.f);
    // The same value does nothing, not even with force.
    slots[0]->SetActive(false);
    // Slot 0 was switched off behind the counter's back and stays off, so the counter compares
    // with the number it remembers and not with the state of its slots.
    keys->SetCount(2, true);
    EXPECT_EQ(active(), "010");
    keys->SetCount(0, false);
    EXPECT_EQ(active(), "000");
    // A changed number sets the slots afresh, which also brings back slot 0.
    keys->SetCount(3, true);
    EXPECT_EQ(active(), "111");
}

TEST_F(Widgets, PopupRisesFadesAndRemovesItself) {
    GameObject* go = GameObject::Create("Popup");
    auto* rt = go->AddComponent<RectTransform>();
    go->AddComponent<Text>()->text = "+200";
    auto* pop = go->AddComponent<TextPopupAnimation>();
    pop->animationHeight = 100.f;
    pop->duration = 0.5f;
    // The weak handle can still be asked after the object is gone. The raw pointers go and rt must
    // not be used after the last step.
    Weak<GameObject> alive(go);
    // At 0.3 of 0.5 s an even rise would stand at 60 of 100, above the 50 asked for. Nothing calls
    // Play here: the popup starts by itself, with the fields set before its first frame.
    Frames(3);
    ASSERT_TRUE(alive);
    EXPECT_GT(rt->anchoredPosition.y, 50.f);
    EXPECT_LT(go->GetComponent<Text>()->color.a, 1.f);
    Frames(5);
    EXPECT_FALSE(alive);
}

TEST_F(Widgets, AReusablePopupHidesAndRisesAgainFromItsStart) {
    GameObject* go = GameObject::Create("Popup");
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = Vector2(10.f, 20.f);
    Text* text = go->AddComponent<Text>();
    text->text = "+200";
    auto* pop = go->AddComponent<TextPopupAnimation>();
    pop->animationHeight = 100.f;
    pop->duration = 0.5f;
    pop->reusable = true;
    Weak<GameObject> alive(go);
    // The first round rises by itself, the second through the Play call that ends the first. The
    // start height is 20, so the bound of 70 again means more than 50 units of rise.
    for (int round = 0; round < 2; ++round) {
        Frames(3);
        ASSERT_TRUE(alive);
        EXPECT_TRUE(go->activeSelf()) << round;
        EXPECT_GT(rt->anchoredPosition.y, 70.f) << round;
        EXPECT_LT(text->color.a, 1.f) << round;
        Frames(5);
        ASSERT_TRUE(alive);  // kept, hidden
        EXPECT_FALSE(go->activeSelf()) << round;
        go->SetActive(true);
        // The object is activated before Play, and Play resets position and alpha immediately:
        // both are checked without a frame in between.
        pop->Play();
        EXPECT_EQ(rt->anchoredPosition, Vector2(10.f, 20.f)) << round;  // back at its start
        EXPECT_FLOAT_EQ(text->color.a, 1.f) << round;
    }
}

TEST_F(Widgets, ImageFlashPulsesBetweenItsColours) {
    GameObject* go = GameObject::Create("Flash");
    go->AddComponent<RectTransform>();
    auto* img = go->AddComponent<Image>();
    // Start and flash colour differ in red alone, so the red channel reads directly as the
    // progress of the pulse from 0 to 1.
    img->color = Color(0.f, 0.f, 0.f, 1.f);
    auto* flash = go->AddComponent<ImageFlash>();
    flash->flashColor = Color(1.f, 0.f, 0.f, 1.f);
    flash->duration = 0.5f;
    // Sampled every tenth of a second: red at 1 once per pulse, back at 0 half a second later.
    std::vector<int> peaks, troughs;
    for (int i = 1; i <= 25; ++i) {
        Frames(1);
        if (img->color.r > 0.99f) peaks.push_back(i);
        if (img->color.r < 0.01f) troughs.push_back(i);
    }
    ASSERT_GE(peaks.size(), 2u);
    ASSERT_GE(troughs.size(), 1u);
    // A full pulse takes 0.5 s each way, 10 frames from peak to peak and 5 from peak to trough.
    // Comparing differences leaves the frame of the first peak open.
    EXPECT_EQ(peaks[1] - peaks[0], 10);
    EXPECT_EQ(troughs[0] - peaks[0], 5);
    // The remembered start colour must not follow the image, whose own colour is changing all the
    // time.
    EXPECT_EQ(flash->StartColor().r, 0.f);
}

TEST_F(Widgets, CanvasElement3DFits) {
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>()->Stretch();
    auto* canvas = canvasGo->AddComponent<Canvas>();
    GameObject* stage = GameObject::Create("Stage");
    // The model hangs under the stage and the slot under the canvas, two separate trees. Only the
    // pointers set on the CanvasElement3D below connect them.
    stage->transform()->SetPosition({0.f, -5000.f, 0.f});
    GameObject* model = GameObject::Create("Model", stage->transform());
    GameObject* slot = GameObject::Create("Slot", canvasGo->transform());
    slot->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.f, 0.f}, {300.f, 200.f});
    auto* fit = slot->AddComponent<CanvasElement3D>();
    fit->parentTransform = model->transform();
    fit->stage = stage->transform();
    // With this off, the scale changes only where the test calls ScaleRenderer.
    fit->scaleOnStart = false;
    canvas->Rebuild();

    // No renderers: the model's box has no size, the factor is infinite and the scale stays.
    model->transform()->SetLocalScale(Vector3(2.f));
    EXPECT_FLOAT_EQ(fit->FittingScaleFactor(), 1.f);
    fit->ScaleRenderer(1.f);
    EXPECT_EQ(model->transform()->localScale(), Vector3(2.f));

    // A unit cube at scale 2 in a 300 x 200 box: height decides for the best fit (200 / 2).
    GameObject* cube = GameObject::Create("Cube", model->transform());
    auto* renderer = cube->AddComponent<MeshRenderer>();
    renderer->sharedMesh = Primitives::Box();
    fit->rendererToScale = {renderer};
    const struct {
        // At scale 2 the cube is 2 wide and 2 high. Width gives a factor of 300 / 2 = 150 and a
        // scale of 2 * 150 = 300; height gives 100 and a scale of 200. The best fit takes the
        // smaller factor so that neither side overflows.
        CanvasElement3D::Fit fit;
        float scale;
    } cases[] = {{CanvasElement3D::Fit::best, 200.f}, {CanvasElement3D::Fit::height, 200.f}, {CanvasElement3D::Fit::width, 300.f}};
    for (const auto& k : cases) {
        // The factor multiplies the current scale, so each case starts from 2 again and not from
        // the previous result.
        model->transform()->SetLocalScale(Vector3(2.f));
        fit->fit = k.fit;
        fit->ScaleRenderer(1.f);
        EXPECT_NEAR(model->transform()->localScale().x, k.scale, 0.01f) << (int)k.fit;
        // Fitting again changes nothing.
        fit->ScaleRenderer(1.f);
        EXPECT_NEAR(model->transform()->localScale().x, k.scale, 0.01f) << (int)k.fit;
    }
    // A disabled renderer counts as none.
    renderer->SetEnabled(false);
    // The renderer is still in rendererToScale, yet the factor falls back to 1 as it did with an
    // empty list.
    EXPECT_FLOAT_EQ(fit->FittingScaleFactor(), 1.f);
}

TEST_F(Widgets, ACroppedStageShowsItsModelsWhereTheFullStageDid) {
    Canvas* canvas = Canvas::Create("Screen");
    ModelStage stage = ModelStage::Build(nullptr, canvas->transform(), Color::Black());
    // Canvas points (x from the left, y from the bottom) on the stage plane.
    auto world = [](float x, float y) {
        // Offsets are taken from the middle of the canvas, so the canvas centre lies at Origin on
        // the stage plane.
        return ModelStage::Origin + Vector3((x - Canvas::ReferenceWidth * 0.5f) * ModelStage::UnitScale,
                                            (y - Canvas::ReferenceHeight * 0.5f) * ModelStage::UnitScale, 0.f);
    };
    // All three points lie within the top 900 units, so the same list serves before and after the
    // crop.
    const Vector2 points[] = {{540.f, 1500.f}, {100.f, 1100.f}, {1000.f, 1880.f}};
    for (Vector2 p : points) {
        Vector3 v = stage.camera->WorldToViewportPoint(world(p.x, p.y));
        EXPECT_NEAR(v.x, p.x / Canvas::ReferenceWidth, 1e-3f);
        EXPECT_NEAR(v.y, p.y / Canvas::ReferenceHeight, 1e-3f);
    }
    // The top 900 units only: the same points, now in the band's own picture.
    stage.Crop(0.f, 900.f, 360);
    ASSERT_TRUE(stage.camera->targetTexture);
    EXPECT_EQ(stage.camera->targetTexture->Width(), 360);
    // Only the width is passed in; the height follows the band's proportions: 360 * 900 / 1080 =
    // 300.
    EXPECT_EQ(stage.camera->targetTexture->Height(), 300);
    // Camera and image must hold the same texture after the crop, or the screen would show a
    // picture the camera no longer draws into.
    EXPECT_EQ(stage.image->texture, stage.camera->targetTexture);
    const float bandBottom = Canvas::ReferenceHeight - 900.f;
    for (Vector2 p : points) {
        Vector3 v = stage.camera->WorldToViewportPoint(world(p.x, p.y));
        EXPECT_NEAR(v.x, p.x / Canvas::ReferenceWidth, 1e-3f) << p.x << "," << p.y;
        // Height is now measured from the band's lower edge. With a reference height of 1920 that
        // edge is at 1020, so a point at 1500 lands at 480 / 900, about 0.53. The band keeps the
        // full width, so x is unchanged.
        EXPECT_NEAR(v.y, (p.y - bandBottom) / 900.f, 1e-3f) << p.x << "," << p.y;
    }
    // The image covers that band alone, the whole picture stretched over it.
    canvas->Rebuild();
    Vector2 corners[4];
    stage.image->rectTransform()->GetWorldCorners(corners);
    // The corners come in screen units, so lengths in reference units are multiplied by this
    // factor before comparing.
    const float k = Canvas::ScaleFactor();
    EXPECT_NEAR(corners[0].y, bandBottom * k, 0.5f);
    EXPECT_NEAR(corners[1].y, Canvas::ReferenceHeight * k, 0.5f);
    EXPECT_NEAR(corners[2].x - corners[1].x, Canvas::ReferenceWidth * k, 0.5f);
    // The size of one spans the whole texture, and the minus sign turns it upside down when it is
    // drawn.
    EXPECT_EQ(stage.image->uvRect.height, -1.f);
}

}  // namespace
