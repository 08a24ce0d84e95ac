/*
 * Turns pointer events into key-like queries by stamping the frame number of each press and
 * release. A press in frame 10 makes GetButtonDown true in frame 11 and false again in frame 12.
 */
#include "menus/my_button.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"

ROBOCITY_REGISTER(MyButton, t) {
  t.Method("OnPointerDown", &MyButton::OnPointerDown);
  t.Method("OnPointerUp", &MyButton::OnPointerUp);
}

void MyButton::OnPointerDown() {
  state = true;
  lastPressed = engine::Time::frameCount();
}

void MyButton::OnPointerUp() {
  state = false;
  LastReleased = engine::Time::frameCount();
}

bool MyButton::GetButtonDown() const {
  // The -1 test is needed because -1 + 1 is 0, which would report a press in frame 0.
  return lastPressed != -1 && engine::Time::frameCount() == lastPressed + 1;
}

bool MyButton::GetButtonUp() const {
  return LastReleased != -1 && engine::Time::frameCount() == LastReleased + 1;
}
