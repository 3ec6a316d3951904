# Installation (desktop entry, icons, man page) and the Debian package built by `cpack -G DEB`.

include(GNUInstallDirs)

set(TORVEL_PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/packaging)
set(TORVEL_PACKAGING_BINARY ${PROJECT_BINARY_DIR}/packaging)
set(TORVEL_ICON_SIZES 16 32 48 64 128 256)

# The desktop entry and the icons only make sense with the window they launch (which
# src/ui installs, as src/cli installs torvel).
if(TARGET torvel-gui)
  install(FILES ${TORVEL_PACKAGING_SOURCE}/torvel-gui.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The desktop entry opens RIS files, whose type this adds to the shared MIME database
  # (Debian's shared-mime-info trigger rebuilds it on install).
  install(FILES ${TORVEL_PACKAGING_SOURCE}/torvel-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME torvel.xml)
  install(FILES ${TORVEL_PACKAGING_SOURCE}/icons/torvel.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size IN LISTS TORVEL_ICON_SIZES)
    install(FILES ${TORVEL_PACKAGING_SOURCE}/icons/torvel-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME torvel.png)
  endforeach()
endif()

# The man page carries the project's version; Debian installs man pages gzip-compressed.
configure_file(${TORVEL_PACKAGING_SOURCE}/torvel.1 ${TORVEL_PACKAGING_BINARY}/torvel.1 @ONLY)
find_program(TORVEL_GZIP gzip)
if(TORVEL_GZIP)
  add_custom_command(OUTPUT ${TORVEL_PACKAGING_BINARY}/torvel.1.gz
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${TORVEL_GZIP}
      ${TORVEL_PACKAGING_BINARY}/torvel.1 ${TORVEL_PACKAGING_BINARY}/torvel.1.gz
    DEPENDS ${TORVEL_PACKAGING_BINARY}/torvel.1
    COMMENT "Compressing the man page" VERBATIM)
  add_custom_target(torvel_man_page ALL DEPENDS ${TORVEL_PACKAGING_BINARY}/torvel.1.gz)
  install(FILES ${TORVEL_PACKAGING_BINARY}/torvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${TORVEL_PACKAGING_BINARY}/torvel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${TORVEL_PACKAGING_SOURCE}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvel)
set(CPACK_PACKAGE_VENDOR "TORVEL team")
set(CPACK_PACKAGE_CONTACT "TORVEL team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "format RIS and BibTeX bibliographies as TORVEL reference lists")
# Line breaks kept: Debian shows the long description as written.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Turns a bibliography file (RIS or BibTeX) into a numbered list of references"
  "in the TORVEL citation style: bold upper-case family names with initials,"
  "italic book, journal and proceedings titles, and the style's exact punctuation."
  "The command torvel writes the list as RTF, plain text or HTML; the desktop"
  "window torvel-gui shows it as rich text to copy or to save as RTF.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TORVEL team")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Runtime packages come from the binaries' shared libraries (dpkg-shlibdeps, in dpkg-dev);
# without it, the list that a Debian 12 build links against.
find_program(TORVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TORVEL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(torvel_deb_depends "")
else()
  set(torvel_deb_depends "libc6, libstdc++6, libgcc-s1, libicu72")
  if(TARGET torvel-gui)
    string(APPEND torvel_deb_depends ", libqt6core6, libqt6gui6, libqt6widgets6, libqt6printsupport6, libzstd1")
  endif()
endif()
# Qt loads its platform plugins (xcb, wayland, offscreen) at run time, so no library names them.
if(TARGET torvel-gui)
  if(torvel_deb_depends)
    string(APPEND torvel_deb_depends ", ")
  endif()
  string(APPEND torvel_deb_depends "qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${torvel_deb_depends}")
# With it, bold CJK family names are drawn from a real bold face.
if(TARGET torvel-gui)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")
endif()

include(CPack)

if(TORVEL_BUILD_TESTS)
  find_program(TORVEL_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(TORVEL_DESKTOP_FILE_VALIDATE)
    add_test(NAME packaging.desktop_entry
      COMMAND ${TORVEL_DESKTOP_FILE_VALIDATE} ${TORVEL_PACKAGING_SOURCE}/torvel-gui.desktop)
  endif()
  add_test(NAME packaging.man_page
    COMMAND ${TORVEL_PACKAGING_SOURCE}/check_man_page.sh $<TARGET_FILE:torvel>
      ${TORVEL_PACKAGING_BINARY}/torvel.1)
  add_test(NAME packaging.install_tree
    COMMAND ${TORVEL_PACKAGING_SOURCE}/check_install.sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
      ${TORVEL_PACKAGING_BINARY}/install-test $<TARGET_EXISTS:torvel-gui>)
  # Installs and removes a system package, so it runs only when asked for.
  add_test(NAME packaging.deb_install
    COMMAND bash -c "[ \"\${TORVEL_TEST_DEB:-}\" = 1 ] || exit 77; exec \"$0\""
      ${PROJECT_SOURCE_DIR}/scripts/test_deb.sh)
  set_tests_properties(packaging.deb_install PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 3600
    RUN_SERIAL TRUE)
  set_tests_properties(packaging.man_page packaging.install_tree packaging.deb_install
    PROPERTIES LABELS packaging)
  if(TORVEL_DESKTOP_FILE_VALIDATE)
    set_tests_properties(packaging.desktop_entry PROPERTIES LABELS packaging)
  endif()
endif()
