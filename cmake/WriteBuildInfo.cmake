# Script mode (cmake -P): writes OUTPUT with the version VERSION and the commit of SOURCE_DIR's
# checkout, if it is one and git is there; leaves OUTPUT untouched when its text would not change.
set(commit "")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(commit "")
  endif()
endif()
if(commit)
  set(text "${VERSION} (commit ${commit})")
else()
  set(text "${VERSION}")
endif()
set(content "// Written by the build (cmake/WriteBuildInfo.cmake); do not edit.
#pragma once

namespace robocity {
inline constexpr const char* kVersion = \"${VERSION}\";
inline constexpr const char* kCommit = \"${commit}\";
// What --version prints after the program's name.
inline constexpr const char* kVersionText = \"${text}\";
}  // namespace robocity
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
