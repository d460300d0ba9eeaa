# Installs like a desktop program: the executable, its menu entry, icon and file type, and the
# samples that seed the user's default folder on first start. The program finds the samples at
# ../share/ondrix/samples from its own folder, so the layout below is fixed (bin/ and share/).
install(TARGETS ondrix RUNTIME DESTINATION bin)
set(desktop ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${desktop}/ondrix.desktop DESTINATION share/applications)
install(FILES ${desktop}/ondrix-mime.xml DESTINATION share/mime/packages RENAME ondrix.xml)
install(FILES ${desktop}/ondrix.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${ONDRIX_ICON_PNG} DESTINATION share/icons/hicolor/64x64/apps RENAME ondrix.png)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/ DESTINATION share/ondrix/samples)

# cpack -G DEB: a package for /usr whose dependencies come from the libraries the executable links
# (dpkg-shlibdeps), plus what Qt loads at run time: the X11/Wayland platform plugins and the fonts.
set(CPACK_PACKAGE_NAME ondrix)
set(CPACK_PACKAGE_VENDOR "ЗАО \"КОРДИН\"")
set(CPACK_PACKAGE_CONTACT "support@ondrix.example")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Viewer for cable reflectograms (.tdr)")
set(CPACK_PACKAGE_DESCRIPTION "Opens folders of cable reflectograms, overlays up to three traces, measures distances with cursors and markers, prints a one-page report.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation | fonts-liberation2, fontconfig")
set(CPACK_GENERATOR DEB)
include(CPack)
