# The build's version text, "0.1.0" or "0.1.0 (commit 1a2b3c4d5e6f)" in a git checkout, in one
# generated header that every program's --version and the window title read. The commit is read
# at every build, but the header is rewritten only when the text changes, so a new commit
# recompiles the one file of each program that includes it and nothing else.
set(ROBOCITY_BUILD_INFO_DIR "${CMAKE_BINARY_DIR}/generated")
set(ROBOCITY_BUILD_INFO_HEADER "${ROBOCITY_BUILD_INFO_DIR}/robocity/build_info.hpp")
add_custom_target(robocity_build_info_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${ROBOCITY_BUILD_INFO_HEADER}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/WriteBuildInfo.cmake
  BYPRODUCTS ${ROBOCITY_BUILD_INFO_HEADER}
  COMMENT "Reading the build's version and commit"
  VERBATIM)
add_library(robocity_build_info INTERFACE)
target_include_directories(robocity_build_info INTERFACE ${ROBOCITY_BUILD_INFO_DIR})
add_dependencies(robocity_build_info robocity_build_info_header)
