# Installs like a desktop program: the executable, its menu entry, icons, file type, AppStream
# metadata and manual pages, and the samples that seed the user's default folder on first start.
# The program finds the samples at ../share/ondrix/samples from its own folder, so the layout below
# is fixed (bin/ and share/).
set(desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
set(debian ${PROJECT_SOURCE_DIR}/resources/debian)
set(metainfo ${desktop}/org.example.ondrix.metainfo.xml)

# The changelog and the AppStream release name the version being built.
file(STRINGS ${debian}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^ondrix \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/debian/changelog: the first entry must be version ${PROJECT_VERSION}")
endif()
file(READ ${metainfo} metainfo_text)
if(NOT metainfo_text MATCHES "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "${metainfo}: the first release must be version ${PROJECT_VERSION}")
endif()

install(TARGETS ondrix RUNTIME DESTINATION bin)
# A stripped install (cpack, cmake --install --strip) also drops the compiler's notes, as Debian's
# own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/ondrix\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"strip of bin/ondrix failed\")
    endif()
  endif()")
install(FILES ${desktop}/ondrix.desktop DESTINATION share/applications)
install(FILES ${desktop}/ondrix-mime.xml DESTINATION share/mime/packages RENAME ondrix.xml)
install(FILES ${metainfo} DESTINATION share/metainfo)
install(FILES ${desktop}/ondrix.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size ${ONDRIX_ICON_SIZES})
  install(FILES ${ONDRIX_ICON_DIR}/ondrix-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ondrix.png)
endforeach()
install(FILES ${ONDRIX_MAN_DIR}/en/ondrix.1.gz DESTINATION share/man/man1)
install(FILES ${ONDRIX_MAN_DIR}/ru/ondrix.1.gz DESTINATION share/man/ru/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION share/ondrix/samples)

# Debian's documents of the package: the machine-readable copyright and the compressed changelog.
set(changelog_gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E copy ${debian}/changelog ${CMAKE_BINARY_DIR}/doc/changelog
  COMMAND ${GZIP_PROGRAM} -9nf ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${debian}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(ondrix_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${debian}/copyright ${changelog_gz} DESTINATION share/doc/ondrix)

# cpack -G DEB: a package for /usr whose dependencies come from the libraries the executable links
# (dpkg-shlibdeps), plus what Qt loads at run time: the X11/Wayland platform plugins and the fonts.
# Values reach cpack exactly as written here (the vendor's name has quotes in it).
set(CPACK_VERBATIM_VARIABLES YES)
set(CPACK_PACKAGE_NAME ondrix)
set(CPACK_PACKAGE_VENDOR "ЗАО \"КОРДИН\"")
set(CPACK_PACKAGE_CONTACT "Ondrix support <support@ondrix.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ondrix.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for cable reflectograms (.tdr)")
# CPack puts the summary line first; the description follows in lines of at most 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Ondrix opens folders of reflectograms recorded by time-domain cable
reflectometers, overlays up to three traces and measures the distance to a
fault with cursors, markers and a magnifier.

Positions convert to metres through the cable's shortening factor or a scale
grid of cable sites. Velocity tables, a one-page report (printer or PDF) and
batch jobs for scripts are included. The interface is in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation | fonts-liberation2, fontconfig")
# Qt's own dialogs in Russian; the program runs without it, in English dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_GENERATOR DEB)
include(CPack)
