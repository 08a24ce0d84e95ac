# robocity_encrypt_file(SOURCE <plain file> OUTPUT <encrypted file> [TARGET <target>])
#
# Builds a shipped encrypted file from its plain source with `orvcfg encrypt`, under the build's
# passphrase (ROBOCITY_CIPHER_PASSPHRASE; the builder's ORV_PASSPHRASE* variables are ignored so
# the files always match the game built beside them). SOURCE is relative to the calling folder,
# OUTPUT to its build folder. The file is made by the `all` build; TARGET, when given, also
# waits for it. Include this file from any folder: orvcfg may be defined later.
include_guard(GLOBAL)

function(robocity_encrypt_file)
  cmake_parse_arguments(ARG "" "SOURCE;OUTPUT;TARGET" "" ${ARGN})
  if(NOT ARG_SOURCE OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "robocity_encrypt_file needs SOURCE and OUTPUT")
  endif()
  get_filename_component(source "${ARG_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(outputDir "${output}" DIRECTORY)
  file(RELATIVE_PATH relative "${CMAKE_BINARY_DIR}" "${output}")
  string(MAKE_C_IDENTIFIER "encrypt_${relative}" targetName)

  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${outputDir}"
    COMMAND "${CMAKE_COMMAND}" -E env --unset=ORV_PASSPHRASE --unset=ORV_PASSPHRASE_FILE
            "$<TARGET_FILE:orvcfg>" encrypt "${source}" "${output}"
    DEPENDS "${source}" orvcfg
    COMMENT "Encrypting ${relative}"
    VERBATIM)
  add_custom_target(${targetName} ALL DEPENDS "${output}")
  if(ARG_TARGET)
    add_dependencies(${ARG_TARGET} ${targetName})
  endif()
endfunction()
