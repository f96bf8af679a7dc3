#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/runtime/content.h"
#include "platform/runtime/transform.h"
#include "platform/ui/particles.h"
#include "platform/ui/ui_tweens.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class UiRender : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(Renderer::Get().OpenOffscreen(540, 960));
  }
  void TearDown() override {
    Renderer::Get().Close();
    UiTest::TearDown();
  }
  static void ExpectColour(int x, int y, Color want) {
    Color c = Renderer::Get().ReadPixel(x, y);
    EXPECT_NEAR(c.r, want.r, 0.02) << "at " << x << "," << y;
    EXPECT_NEAR(c.g, want.g, 0.02) << "at " << x << "," << y;
    EXPECT_NEAR(c.b, want.b, 0.02) << "at " << x << "," << y;
  }
};

TEST_F(UiRender, TemplateDrawsItsColoursWhereTheLayoutPutsThem) {
  auto tmpl = Resources::Load<Template>("Screens/Tests/Colours");
  ASSERT_NE(tmpl, nullptr);
  Instantiate(*tmpl);
  Frames(1);
  const Color black = Color::Black(), red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  ExpectColour(50, 50, red);            // top-left square, 100 px
  ExpectColour(150, 50, black);
  ExpectColour(100, 480, green);        // the left half of the half-filled bar
  ExpectColour(400, 480, black);
  ExpectColour(270, 800, {0.5f, 0.5f, 0.5f, 1});  // white at group alpha 0.5 over black
  ExpectColour(500, 50, blue);          // inside the mask
  ExpectColour(400, 50, black);         // the same bar, cut off by the mask
}

TEST_F(UiRender, FillAndAlphaTweensShowOnScreen) {
  GameObject* canvas = NewCanvas();
  Solid(canvas->GetComponent<RectTransform>(), Color::Black());
  RectTransform* bar = Element(canvas, "Bar", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 100}, {0, 0});
  Image* img = Solid(bar, {1, 1, 0, 1});
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Vertical;
  UiTweens::FillAmount(*img, 0.5f, 0.5f).SetEase(Ease::Linear);
  RectTransform* label = Element(canvas, "Label", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {600, 200}, {0, 100});
  Text* text = label->gameObject().AddComponent<Text>();
  text->text = "Level 12";
  text->fontSize = 80;
  text->color.a = 0;
  UiTweens::Fade(*text, 1, 0.5f);
  Frames(31);
  ExpectColour(270, 490, {1, 1, 0, 1});  // the lower half of the bar stays
  ExpectColour(270, 470, Color::Black());
  // The label's box (canvas y -860..-660) is px y 810..910; some of it is now text.
  int lit = 0;
  for (int y = 810; y < 910; y += 2)
    for (int x = 120; x < 420; x += 2)
      if (Renderer::Get().ReadPixel(x, y).r > 0.5f) lit++;
  EXPECT_GT(lit, 20);
}

TEST_F(UiRender, ParticlesDrawInTheWorldAndOnACanvas) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->tag = "MainCamera";
  camGo->transform().SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->backgroundColor = Color::Black();
  auto* world = GameObject::Create("Boom")->AddComponent<ParticleEmitter>();
  world->transform().SetPosition({-2, 0, 0});  // screen x 270 - 2 * 96 = 78
  world->burstCount = 1;
  world->speed = 0;
  world->startSize = world->endSize = 1;  // 96 px at 5 units half-height on 960 px
  world->startColor = world->endColor = {1, 0, 0, 1};
  world->Play();

  GameObject* canvas = NewCanvas();
  RectTransform* holder = Element(canvas, "Fx", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {300, 0});
  auto* ui = holder->gameObject().AddComponent<ParticleEmitter>();
  ui->burstCount = 1;
  ui->speed = 0;
  ui->startSize = ui->endSize = 100;  // canvas units: 50 px
  ui->startColor = ui->endColor = {0, 1, 0, 1};
  Frames(1);  // laid out: the emitter is in place
  ui->Play();
  Frames(1);
  ExpectColour(78, 480, {1, 0, 0, 1});
  ExpectColour(78 + 60, 480, Color::Black());
  ExpectColour(420, 480, {0, 1, 0, 1});  // canvas x 300 is screen x 420
  ExpectColour(420 + 30, 480, Color::Black());
}

}  // namespace
