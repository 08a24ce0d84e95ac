// The window and the renderer's passes under a private Xvfb: the frame is cleared, passes run
// in their order with the GL context current, a failing pass costs only itself.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/log.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/renderer.hpp"
#include "tests/engine/render/xvfb_display.hpp"

namespace {

// Opens a real window on a virtual display for each test. Members are destroyed in reverse order,
// so the window goes before the display it is shown on.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the body can use the window
    // without checking it.
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    engine::WindowSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.hidden = false;
    std::string error;
    window = engine::Window::Open(settings, error);
    ASSERT_TRUE(window) << error;
  }
  void TearDown() override {
    // Passes are registered with the renderer itself and outlive the test body, while their
    // lambdas hold references to its locals. Removing them here keeps a later frame from calling
    // into dead variables.
    for (int id : passes) engine::Renderer::RemovePass(id);
  }

  testing_support::XvfbDisplay xvfb;
  std::unique_ptr<engine::Window> window;
  std::vector<int> passes;
};

TEST_F(RendererTest, PassesRunInOrderOverTheClearedFrameAndAFailingOneCostsOnlyItself) {
  engine::PixelSize size = window->drawableSize();
  EXPECT_EQ(size, (engine::PixelSize{320, 180}));
  // Each pass appends its name, so the vector records the order of execution.
  std::vector<std::string> ran;
  // Added out of order: the world is drawn before the UI, the UI before overlays.
  passes.push_back(engine::Renderer::AddPass(engine::RenderOrder::Overlay, "overlay",
                                             [&](auto&) { ran.push_back("overlay"); }));
  passes.push_back(engine::Renderer::AddPass(engine::RenderOrder::Ui, "ui", [&](auto&) {
    ran.push_back("ui");
    // Thrown after the name is recorded, so the list proves that the pass ran and that the overlay
    // still followed it.
    throw std::runtime_error("broken");
  }));
  passes.push_back(engine::Renderer::AddPass(engine::RenderOrder::World, "world",
                                             [&](const engine::RenderFrame& frame) {
                                               ran.push_back("world");
                                               EXPECT_EQ(frame.width, 320);
                                               // The world pass draws the left half green over the
                                               // clear colour.
                                               glEnable(GL_SCISSOR_TEST);
                                               // glClear respects the scissor box, so only x from 0
                                               // to 159 turns green and the rest keeps the frame's
                                               // clear colour.
                                               glScissor(0, 0, frame.width / 2, frame.height);
                                               glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
                                               glClear(GL_COLOR_BUFFER_BIT);
                                               glDisable(GL_SCISSOR_TEST);
                                               // Draw calls are reported by the pass, and the
                                               // single one here is what lastFrame must show
                                               // afterwards.
                                               engine::Renderer::CountDrawCalls(1, 4);
                                             }));
  auto log = std::make_shared<engine::CaptureLogSink>();
  engine::Debug::AddSink(log);
  engine::Renderer::SetClearColor({0.0f, 0.0f, 1.0f, 1.0f});
  engine::Renderer::RenderFrameNow(size.width, size.height);
  // The sink is taken out before the checks, so a failing assertion cannot leave it registered.
  engine::Debug::RemoveSink(log);

  EXPECT_EQ(ran, (std::vector<std::string>{"world", "ui", "overlay"}));
  EXPECT_TRUE(log->ContainsPart("Render pass \"ui\" failed: broken"));
  EXPECT_EQ(engine::Renderer::lastFrame().drawCalls, 1);
  engine::FramePixels frame = engine::ReadFramePixels(size.width, size.height);
  auto at = [&](int x, int y) {
    // Rows are stored one after another with four bytes per pixel; the widening cast keeps the
    // offset out of int arithmetic. Alpha is left out of the result.
    const unsigned char* p = &frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // x = 10 lies in the green half and x = 300 in the blue one. The split is vertical, so the y
  // values do not affect the colour.
  EXPECT_EQ(at(10, 10), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(at(300, 170), (std::vector<int>{0, 0, 255}));
}

TEST(WindowWithoutDisplay, SaysWhyInOneLine) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  std::string error;
  // Opening must report failure through a null result and the error text, not by an exception.
  EXPECT_EQ(engine::Window::Open({}, error), nullptr);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
