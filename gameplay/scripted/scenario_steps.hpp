// Gameplay's scenario steps, registered explicitly from app/ (see engine::Scenario):
//   "scripted_player": true | false | {"touch": true}   a stand-in player plays the robot (in
//                                                        touch mode through the on-screen
//                                                        controls), or stops
#pragma once

namespace gameplay {

void RegisterScenarioSteps();

}  // namespace gameplay
