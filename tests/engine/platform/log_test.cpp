/*
 * Follows log lines from the three logging calls to a capturing sink and checks their level, text
 * and context, and that a removed sink gets no more.
 */
#include "engine/platform/log.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Log, CaptureSeesBothLevelsWithContext) {
  auto capture = std::make_shared<engine::CaptureLogSink>();
  engine::Debug::SetConsole(false);
  engine::Debug::AddSink(capture);
  // The provider supplies time, frame and scene. They are checked on the line from print, which
  // shows that it goes through the same path as the other calls.
  engine::Debug::SetContextProvider([] { return engine::LogContext{1.5, 90, "Splash"}; });

  engine::Debug::Log("XML Loaded");
  engine::Debug::LogError("Ads Not Initialized");
  engine::print("plain");

  auto lines = capture->Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Log);
  EXPECT_EQ(lines[1].level, engine::LogLevel::Error);
  EXPECT_EQ(lines[1].text, "Ads Not Initialized");
  EXPECT_DOUBLE_EQ(lines[2].t, 1.5);
  EXPECT_EQ(lines[2].frame, 90);
  EXPECT_EQ(lines[2].scene, "Splash");
  EXPECT_TRUE(capture->ContainsPart("Not Init"));
  EXPECT_EQ(capture->Count("plain"), 1);

  engine::Debug::RemoveSink(capture);
  engine::Debug::Log("after removal");
  // Still three: the line logged after the removal did not arrive.
  EXPECT_EQ(capture->Lines().size(), 3u);
}

}  // namespace
