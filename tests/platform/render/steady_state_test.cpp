// Once a frame like the last has been drawn, drawing it again allocates nothing: counted
// by replacing the global operator new for this test program.
#include <glm/gtc/matrix_transform.hpp>

#include "gl_session.h"
#include "support/allocation_counter.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_draw.h"

using testing_support::allocationCount;
using testing_support::countingAllocations;

namespace platform::render {
namespace {

class SteadyStateTest : public testing::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    std::string error;
    renderer = Renderer::create(error);
    ASSERT_NE(renderer, nullptr) << error;
    ui = UiDraw::create(UiFonts{}, error);
    ASSERT_NE(ui, nullptr) << error;
  }

  // Covers the 3D passes and the UI with the same amount of work in each call. It makes no
  // assertions, so it can run while allocations are counted.
  void drawFrame(int frameNumber) {
    renderer->beginFrame(window().fullViewport());
    renderer->setCamera(Camera::lookingAt({0, 8, 12}, {0, 0, 0}));
    for (int i = 0; i < 120; ++i) {
      // Twelve columns and ten rows: i = 25 gives x = -5 and z = -4.
      const glm::vec3 position(float(i % 12) - 6.0f, 0.5f, float(i / 12) * -2.0f);
      const MeshKind mesh = MeshKind(i % kMeshKindCount);
      // One object in ten is see-through, so opaque and blended drawing are both exercised.
      const float alpha = i % 10 == 0 ? 0.5f : 1.0f;
      renderer->submit(mesh, glm::translate(glm::mat4(1.0f), position), glm::vec4(0.8f, 0.4f, 0.2f, alpha));
    }
    renderer->submitBlobShadow({0, 0, 0}, 2.0f, 0.5f);
    renderer->endFrame();
    PassOptions minimap;
    minimap.drawSky = false;
    minimap.clearColour = glm::vec4(0.2f, 0.5f, 0.2f, 1.0f);
    renderer->beginFrame({200, 10, 100, 80}, minimap);
    renderer->submit(MeshKind::Box, glm::mat4(1.0f), glm::vec4(1.0f));
    renderer->endFrame();

    ui->begin(window().fullViewport());
    ui->drawSprite("panel", {10, 10, 200, 80});
    // Only this angle changes from frame to frame, so the frames are alike but not identical.
    ui->drawSprite("wheel", {20, 100, 100, 100}, glm::vec4(1.0f), float(frameNumber));
    ui->fillRoundedRect({130, 120, 120, 40}, 12, glm::vec4(0.2f, 0.5f, 1.0f, 1.0f));
    ui->drawText("Time 01:30", {20, 20}, 24, glm::vec4(1.0f), TextAlign::TopLeft, FontWeight::Bold);
    ui->drawText("Ready?", {190, 140}, 18, glm::vec4(1.0f), TextAlign::Center);
    ui->end();
  }

  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiDraw> ui;
};

TEST_F(SteadyStateTest, AFrameLikeTheLastAllocatesNothing) {
  // Two frames run uncounted, so that whatever is created on first use or grows to fit the scene
  // has done so before the count starts.
  drawFrame(0);
  drawFrame(1);
  allocationCount = 0;
  // The flag brackets just the two drawFrame calls. The check comes after it is cleared, so what
  // the test framework allocates is left out.
  countingAllocations = true;
  drawFrame(2);
  drawFrame(3);
  countingAllocations = false;
  EXPECT_EQ(allocationCount.load(), 0);
}

}  // namespace
}  // namespace platform::render
