# The installed layout, the usual one of a desktop game:
#   bin/robocity, bin/orvcfg, bin/orv-encrypt, bin/orv-config-server
#   share/robocity/assets            scenes, templates, animators, build lists, icons (built)
#   share/robocity/StreamingAssets   the shipped files, pictures, sounds and movie (built)
#   share/robocity/orv-config-server the sample configuration server's documents and pictures
#   share/applications, share/icons/hicolor, share/metainfo, share/man/man1
# The game finds its data from bin/ upwards (share/robocity), so a moved prefix still works.
# cpack -G DEB turns the same layout into a Debian package.
include(GNUInstallDirs)

set(ROBOCITY_DATA_DESTINATION "${CMAKE_INSTALL_DATADIR}/robocity")
set(ROBOCITY_DESKTOP_ID "io.robocity.Robocity")

install(TARGETS robocity orvcfg orv-encrypt orv-config-server
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The executable's assets as the build leaves them; the sources the build reads to make other
# files (the city plans, the plain configuration texts) are not needed to play.
install(DIRECTORY "${CMAKE_BINARY_DIR}/app/assets/" DESTINATION "${ROBOCITY_DATA_DESTINATION}/assets"
        PATTERN "city" EXCLUDE PATTERN "shipped" EXCLUDE PATTERN "config-server" EXCLUDE PATTERN "desktop" EXCLUDE)
install(DIRECTORY "${CMAKE_BINARY_DIR}/assets/StreamingAssets" "${CMAKE_BINARY_DIR}/assets/orv-config-server"
        DESTINATION "${ROBOCITY_DATA_DESTINATION}")

# Desktop entry, icons in the theme's sizes, AppStream metadata.
configure_file("${CMAKE_SOURCE_DIR}/assets/desktop/robocity.desktop.in"
               "${CMAKE_BINARY_DIR}/desktop/${ROBOCITY_DESKTOP_ID}.desktop" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/assets/desktop/robocity.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/desktop/${ROBOCITY_DESKTOP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/desktop/${ROBOCITY_DESKTOP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_BINARY_DIR}/desktop/${ROBOCITY_DESKTOP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(side 16 32 48 64 128 256)
  install(FILES "${ROBOCITY_APP_ICON_DIR}/robocity-${side}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps"
          RENAME robocity.png)
endforeach()

# Manual pages made from the programs' own --help (cmake/ManPage.cmake).
set(ROBOCITY_MAN_PAGES)
foreach(row IN ITEMS "robocity|the open-city action game" "orvcfg|the ad operator's configuration tool")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 program)
  list(GET row 1 summary)
  set(page "${CMAKE_BINARY_DIR}/man/${program}.1")
  add_custom_command(OUTPUT "${page}"
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
            "-DSUMMARY=${summary}" -DVERSION=${PROJECT_VERSION} -DOUTPUT=${page}
            -P "${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake"
    DEPENDS ${program} "${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake"
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  list(APPEND ROBOCITY_MAN_PAGES "${page}")
endforeach()
add_custom_target(man_pages ALL DEPENDS ${ROBOCITY_MAN_PAGES})
install(FILES ${ROBOCITY_MAN_PAGES} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The Debian package: dependencies from the shared libraries the programs link (dpkg-shlibdeps),
# plus the font and the GL drivers the window opens with.
set(CPACK_PACKAGE_NAME "robocity")
set(CPACK_PACKAGE_VENDOR "Robocity")
set(CPACK_PACKAGE_CONTACT "Robocity developers <robocity@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "robocity")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound and movie libraries are opened by the game itself when first needed, so
# dpkg-shlibdeps cannot see them: their packages are read from the files the build found.
set(ROBOCITY_RUNTIME_PACKAGES fonts-dejavu-core libgl1-mesa-dri)
find_program(DPKG_QUERY dpkg-query)
if(DPKG_QUERY)
  foreach(library IN LISTS FFMPEG_LINK_LIBRARIES SDL2_MIXER_LINK_LIBRARIES)
    if(NOT library MATCHES "\\.so$")
      continue()
    endif()
    file(REAL_PATH "${library}" library_file)
    execute_process(COMMAND "${DPKG_QUERY}" -S "${library_file}" OUTPUT_VARIABLE owner
                    RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND owner MATCHES "^([^:,]+)")
      list(APPEND ROBOCITY_RUNTIME_PACKAGES "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
list(REMOVE_DUPLICATES ROBOCITY_RUNTIME_PACKAGES)
list(JOIN ROBOCITY_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The player's robot turns into cars or a dragon and fights enemy robots, police and traffic in
 an open city. The package holds the game, its operator tools and the sample ad configuration
 server with its documents, for trying the ad layer offline.")
set(CPACK_STRIP_FILES ON)
include(CPack)
