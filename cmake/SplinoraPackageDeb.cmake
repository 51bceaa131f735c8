# The Debian package of the Linux program (`cmake --build build/linux --target package` makes
# build/linux/splinora_<version>_<arch>.deb): the program in /usr/lib/splinora, its data/ in
# /usr/share/splinora, the `splinora` command that starts it there, the menu entry, icons, AppStream
# metainfo, manual page and the documents Debian wants beside every package.
include_guard(GLOBAL)

set(SPLINORA_APP_ID "org.splinora.Splinora")
# The project has no web site yet: without one the metainfo names no address (and so shows no
# screenshot, which software centres fetch from an address). A publisher sets it.
set(SPLINORA_HOMEPAGE "" CACHE STRING
    "Where the project is published, if anywhere; the metainfo's home page and screenshot address are under it")
if(SPLINORA_HOMEPAGE STREQUAL "https://splinora.example")  # a build folder's cache from before
  set(SPLINORA_HOMEPAGE "" CACHE STRING "Where the project is published, if anywhere" FORCE)
endif()
set(SPLINORA_MAINTAINER "The Splinora authors <splinora@splinora.example>" CACHE STRING
    "The Debian package's maintainer, name and address")

# The program's font is read relative to its working folder, which the launcher makes this one.
set(SPLINORA_PACKAGE_DATA_DIR /usr/share/splinora)
set(SPLINORA_PACKAGE_PROGRAM /usr/lib/splinora/splinora)

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${generated})

# The release's date comes from the changelog's heading for this version, so the metainfo, the manual
# page and Debian's changelog agree with it and the package is the same whenever it is built.
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md release_heading
     REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9]+-[0-9]+-[0-9]+$")
if(release_heading MATCHES "([0-9]+)-([0-9]+)-([0-9]+)$")
  set(year ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
else()
  message(WARNING "CHANGELOG.md has no heading '## [${PROJECT_VERSION}] - YYYY-MM-DD'; the package is dated 1970-01-01")
  set(year 1970)
  set(month 01)
  set(day 01)
endif()
set(SPLINORA_RELEASE_DATE "${year}-${month}-${day}")
# Every release the changelog dates, this one first, newest first as the changelog lists them.
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md release_headings REGEX "^## \\[[0-9.]+\\] - [0-9]+-[0-9]+-[0-9]+$")
set(SPLINORA_METAINFO_RELEASES "  <releases>\n    <release version=\"${PROJECT_VERSION}\" date=\"${SPLINORA_RELEASE_DATE}\"/>\n")
foreach(heading IN LISTS release_headings)
  if(heading MATCHES "^## \\[([0-9.]+)\\] - ([0-9-]+)$" AND NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    string(APPEND SPLINORA_METAINFO_RELEASES "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\"/>\n")
  endif()
endforeach()
string(APPEND SPLINORA_METAINFO_RELEASES "  </releases>\n")
set(SPLINORA_METAINFO_WEB "")
if(SPLINORA_HOMEPAGE)
  set(SPLINORA_METAINFO_WEB
      "  <url type=\"homepage\">${SPLINORA_HOMEPAGE}</url>\n  <screenshots>\n    <screenshot type=\"default\">\n"
      "      <caption>Two curves being built at once over three finished ones</caption>\n"
      "      <image type=\"source\" width=\"800\" height=\"600\">${SPLINORA_HOMEPAGE}/docs/walkthrough/08-two-curves-at-once.png</image>\n"
      "    </screenshot>\n  </screenshots>\n")
  string(CONCAT SPLINORA_METAINFO_WEB ${SPLINORA_METAINFO_WEB})
endif()
# Debian's changelog wants the weekday too (Zeller's congruence, Saturday first).
math(EXPR m "${month}")
math(EXPR y "${year}")
if(m LESS 3)
  math(EXPR m "${m} + 12")
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${day} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400) % 7")
set(weekdays Sat Sun Mon Tue Wed Thu Fri)
list(GET weekdays ${weekday} weekday_name)
math(EXPR month_index "${month} - 1")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET months ${month_index} month_name)
math(EXPR day_number "${day}")
set(debian_date "${weekday_name}, ${day_number} ${month_name} ${year} 00:00:00 +0000")

configure_file(${packaging}/launcher.sh.in ${generated}/splinora @ONLY)
configure_file(${packaging}/splinora.desktop.in ${generated}/${SPLINORA_APP_ID}.desktop @ONLY)
configure_file(${packaging}/splinora.metainfo.xml.in ${generated}/${SPLINORA_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/splinora.1.in ${generated}/splinora.1 @ONLY)
file(WRITE ${generated}/changelog.Debian
     "splinora (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Splinora ${PROJECT_VERSION}; CHANGELOG.md.gz beside this file lists its changes.\n\n"
     " -- ${SPLINORA_MAINTAINER}  ${debian_date}\n")

# Debian's documents are compressed without a name or time stamp (-n), so every build is the same.
find_program(SPLINORA_GZIP gzip REQUIRED)
set(compressed "")
foreach(pair "splinora.1;${generated}/splinora.1" "changelog;${generated}/changelog.Debian"
             "README.md;${CMAKE_SOURCE_DIR}/README.md" "CHANGELOG.md;${CMAKE_SOURCE_DIR}/CHANGELOG.md")
  list(GET pair 0 name)
  list(GET pair 1 source)
  add_custom_command(OUTPUT ${generated}/${name}.gz
                     COMMAND ${SPLINORA_GZIP} -9n -c ${source} > ${generated}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${generated}/${name}.gz)
endforeach()
add_custom_target(splinora_package_documents ALL DEPENDS ${compressed})

install(TARGETS splinora RUNTIME DESTINATION lib/splinora)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data DESTINATION share/splinora)
install(PROGRAMS ${generated}/splinora DESTINATION bin)
install(FILES ${generated}/${SPLINORA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${generated}/${SPLINORA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# The drawing file's type (*.splinora), which the menu entry's MimeType opens with the program.
install(FILES ${packaging}/splinora-mime.xml DESTINATION share/mime/packages RENAME splinora.xml)
foreach(size 48 64 128 256)
  install(FILES ${packaging}/icons/splinora-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME splinora.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/app/icons/splinora-512.png DESTINATION share/icons/hicolor/512x512/apps
        RENAME splinora.png)
install(FILES ${generated}/splinora.1.gz DESTINATION share/man/man1)
install(FILES ${packaging}/copyright ${generated}/changelog.gz ${generated}/README.md.gz
              ${generated}/CHANGELOG.md.gz DESTINATION share/doc/splinora)

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME splinora)
set(CPACK_PACKAGE_VENDOR "The Splinora authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw Bezier and Ferguson curves with the mouse")
set(CPACK_PACKAGE_DESCRIPTION
    "Splinora draws planar parametric curves with the mouse: Bezier curves of
any degree, given by a control polygon, and Ferguson curves, chains of cubic
Hermite segments given by points and a tangent vector at each point. It is
made for learning and teaching curve geometry: it draws the true curve however
many points are clicked, and shows the guide lines (control polygon, chords,
tangent vectors) while a curve is being built.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SPLINORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
