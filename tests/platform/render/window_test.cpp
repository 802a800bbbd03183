/*
 * Checks that a window of zero width is refused with a message, and that an opened off-screen one
 * reports its size, context, pixels and multisampling consistently.
 */
#include "platform/render/window.h"

#include "gl_session.h"

namespace platform::render {
namespace {

TEST(WindowTest, RefusesASizeThatCannotBeDrawn) {
  WindowSettings settings;
  settings.offscreen = true;
  settings.width = 0;
  std::string error;
  EXPECT_EQ(Window::open(settings, error), nullptr);
  // Only the width was changed, so the message must show the default height, 720.
  EXPECT_NE(error.find("0x720"), std::string::npos) << error;
}

class OffscreenWindowTest : public testing::GlTest {};

TEST_F(OffscreenWindowTest, ReportsItsSizeAndContext) {
  EXPECT_EQ(window().width(), testing::kTestWidth);
  EXPECT_EQ(window().height(), testing::kTestHeight);
  EXPECT_TRUE(window().isOffscreen());
  EXPECT_FALSE(window().glDescription().empty());
  // Four bytes a pixel, with no row padding.
  EXPECT_EQ(window().readPixels().size(), std::size_t(testing::kTestWidth) * testing::kTestHeight * 4);
}

// Opened with the default settings: multisampling as the renderer warrants.
TEST_F(OffscreenWindowTest, TakesNoMultisamplesOnASoftwareRenderer) {
  const std::string& gl = window().glDescription();
  const bool mesaOnTheCpu = gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos;
  // llvmpipe and softpipe are Mesa's CPU rasterisers, so the window must recognise at least these
  // two.
  if (mesaOnTheCpu) EXPECT_TRUE(window().softwareRenderer()) << gl;
  if (window().softwareRenderer()) EXPECT_EQ(window().multisamples(), 0) << gl;
}

}  // namespace
}  // namespace platform::render
