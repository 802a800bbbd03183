// Once a frame like the last has been drawn, drawing it again allocates nothing: counted
// by replacing the global operator new for this test program.
#include <atomic>
#include <cstdlib>
#include <new>

#include <glm/gtc/matrix_transform.hpp>

#include "gl_session.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_draw.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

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

  void drawFrame(int frameNumber) {
    renderer->beginFrame(window().fullViewport());
    renderer->setCamera(Camera::lookingAt({0, 8, 12}, {0, 0, 0}));
    for (int i = 0; i < 120; ++i) {
      const glm::vec3 position(float(i % 12) - 6.0f, 0.5f, float(i / 12) * -2.0f);
      const MeshKind mesh = MeshKind(i % kMeshKindCount);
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
  drawFrame(0);
  drawFrame(1);
  allocations = 0;
  counting = true;
  drawFrame(2);
  drawFrame(3);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace platform::render
