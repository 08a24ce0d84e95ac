/*
 * Checks that UtilsOrvSdk::Log reaches the engine's log sinks only while state.isDebugOn is set,
 * by counting the lines a capture sink has received.
 */
#include "adsdk/utils_orv_sdk.hpp"

#include <gtest/gtest.h>

#include "engine/platform/log.hpp"

namespace {

using OrvAdSdk::UtilsOrvSdk;

TEST(UtilsOrvSdk, LogWritesOnlyWhileDebugIsOn) {
  auto capture = std::make_shared<engine::CaptureLogSink>();
  engine::Debug::SetConsole(false);
  engine::Debug::AddSink(capture);

  EXPECT_FALSE(UtilsOrvSdk::state.isDebugOn);
  UtilsOrvSdk::Log("URL is: http://127.0.0.1/a.xml");
  EXPECT_TRUE(capture->Lines().empty());

  UtilsOrvSdk::state.isDebugOn = true;
  UtilsOrvSdk::Log("WWW Ok!: ");
  ASSERT_EQ(capture->Lines().size(), 1u);
  EXPECT_EQ(capture->Lines()[0].text, "WWW Ok!: ");
  EXPECT_EQ(capture->Lines()[0].level, engine::LogLevel::Log);

  // Turns debugging off again through the defaults; the count of 1 below shows that nothing was
  // added.
  UtilsOrvSdk::state = {};
  UtilsOrvSdk::Log("Data Already Set...");
  EXPECT_EQ(capture->Lines().size(), 1u);
  engine::Debug::RemoveSink(capture);
}

}  // namespace
