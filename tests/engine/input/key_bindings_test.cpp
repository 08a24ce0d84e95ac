// The game's key bindings: rebinding an action's first key, the conflicts of a key bound twice,
// the menu's fixed keys and the way back to the shipped keys.
#include "engine/input/key_bindings.hpp"

#include <gtest/gtest.h>

#include "engine/class_state.hpp"

namespace {

using engine::KeyBindings;

class KeyBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetAllClassState(); }
  void TearDown() override { engine::ResetAllClassState(); }
};

TEST_F(KeyBindingsTest, ABindReplacesTheFirstKeyAndNeverListsAKeyTwice) {
  ASSERT_TRUE(KeyBindings::Bind("Move left", "Q"));
  EXPECT_EQ(KeyBindings::Find("Move left")->keys, (std::vector<std::string>{"q", "left"}));
  // Binding the action's own second key leaves it with that one key.
  ASSERT_TRUE(KeyBindings::Bind("Move left", "left"));
  EXPECT_EQ(KeyBindings::Find("Move left")->keys, (std::vector<std::string>{"left"}));

  EXPECT_FALSE(KeyBindings::Bind("Cancel", "q"));  // the menu's keys stay
  EXPECT_FALSE(KeyBindings::Bind("No such action", "q"));
  EXPECT_FALSE(KeyBindings::Bind("Jump", ""));
  EXPECT_EQ(KeyBindings::Find("Cancel")->keys.front(), "escape");
}

TEST_F(KeyBindingsTest, AKeyOnTwoActionsIsAConflictOfBothUntilReset) {
  EXPECT_TRUE(KeyBindings::Conflicts("Jump").empty());
  ASSERT_TRUE(KeyBindings::Bind("Jump", "k"));
  ASSERT_TRUE(KeyBindings::Bind("Sprint", "k"));
  EXPECT_EQ(KeyBindings::Conflicts("Jump"), (std::vector<std::string>{"Kick", "Sprint"}));
  EXPECT_EQ(KeyBindings::Conflicts("Kick"), (std::vector<std::string>{"Jump", "Sprint"}));
  // The second keys count too: Fire's left ctrl.
  ASSERT_TRUE(KeyBindings::Bind("Crouch", "left ctrl"));
  EXPECT_EQ(KeyBindings::Conflicts("Fire"), (std::vector<std::string>{"Crouch"}));

  KeyBindings::ResetToDefaults();
  for (const engine::KeyAction& action : KeyBindings::Actions()) {
    EXPECT_TRUE(KeyBindings::Conflicts(action.name).empty()) << action.name;
    EXPECT_EQ(action.keys, KeyBindings::Defaults(action.name)) << action.name;
  }
}

}  // namespace
