# What `cmake --install` puts under the prefix, and the Debian package that CPack makes of the same tree:
#
#   bin/velto-player                                      the program; it carries its resources inside itself
#   bin/libvelto_html_player.so                           the HTML player, which the program loads from its folder
#   bin/libvelto_media_player.so                          the sound and video player, loaded the same way
#   share/applications/Dalmori.VeltoPro.desktop           the desktop entry, for files and the program's schemes
#   share/icons/hicolor/scalable/apps/Dalmori.VeltoPro.svg
#   share/mime/packages/Dalmori.VeltoPro.xml              the ".velto" document type
#   share/man/man1/velto-player.1.gz                      the manual page, with every switch
#   share/doc/velto-player/notices/                       the licences of what the program carries or links
#
# The desktop files and the notices are made while building; nothing of them is committed.
if(NOT TARGET velto-player)
  return()
endif()
include(GNUInstallDirs)

install(TARGETS velto-player RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS velto_html_player LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS velto_media_player LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop entry, icon and document type, by the code that registers the program for one user.
set(velto_desktop_dir ${CMAKE_BINARY_DIR}/desktop)
set(velto_desktop_files ${velto_desktop_dir}/applications/Dalmori.VeltoPro.desktop
                        ${velto_desktop_dir}/icons/hicolor/scalable/apps/Dalmori.VeltoPro.svg
                        ${velto_desktop_dir}/mime/packages/Dalmori.VeltoPro.xml)
add_custom_command(
  OUTPUT ${velto_desktop_files}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${velto_desktop_dir}
  # update-mime-database complains of a folder outside the desktop's search path.
  COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${velto_desktop_dir} $<TARGET_FILE:write_desktop_files>
          ${velto_desktop_dir}
  DEPENDS write_desktop_files
  COMMENT "Writing the desktop entry, icon and document type"
  VERBATIM)

# The manual page, compressed as the manual reader and Debian expect.
set(velto_manual_source ${CMAKE_SOURCE_DIR}/resources/man/velto-player.1)
set(velto_manual ${CMAKE_BINARY_DIR}/man/velto-player.1)
add_custom_command(
  OUTPUT ${velto_manual}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${velto_manual_source} ${velto_manual}
  COMMAND gzip -9nf ${velto_manual}
  DEPENDS ${velto_manual_source}
  COMMENT "Compressing the manual page"
  VERBATIM)

# The copyright files of the packages whose libraries the program links, whose plug-ins Qt loads for it, and whose
# fonts, character maps, glyph names and icons it carries, from this machine's packages.
set(velto_notices_dir ${CMAKE_BINARY_DIR}/notices)
# The display plug-ins, the SVG icon engine that draws the command icons, the web engine of the HTML player, and the
# media framework of the sound and video player with the GStreamer elements that it plays through: the player and
# Ogg, Theora and Vorbis (base), WAV, MP4 and the audio sinks (good), and the other decoders (libav).
set(velto_loaded_packages qt6-qpa-plugins libqt6svg6 libqt6webenginewidgets6 libqt6webenginecore6 libqt6multimedia6
                          gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav)
set(velto_carried_packages fonts-urw-base35 fonts-liberation2 libfontbox2-java aglfn breeze-icon-theme)
# The fonts that the program finds on the system for Korean, Japanese and Chinese text, and Qt's own translations of
# its buttons and file dialogs; the package depends on them.
set(velto_used_packages fonts-nanum fonts-droid-fallback qt6-translations-l10n)
list(JOIN velto_loaded_packages "," velto_loaded)
list(JOIN velto_carried_packages "," velto_carried)
list(JOIN velto_used_packages "," velto_used)
add_custom_command(
  OUTPUT ${velto_notices_dir}/README
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velto-player> -DOUT=${velto_notices_dir}
          -DLOADED=${velto_loaded} -DCARRIED=${velto_carried} -DUSED=${velto_used}
          -P ${CMAKE_SOURCE_DIR}/cmake/gather_notices.cmake
  DEPENDS velto-player ${CMAKE_SOURCE_DIR}/cmake/gather_notices.cmake
  COMMENT "Gathering the notices of the libraries, fonts, character maps and icons"
  VERBATIM)

add_custom_target(velto_install_files ALL DEPENDS ${velto_desktop_files} ${velto_manual}.gz ${velto_notices_dir}/README)

install(FILES ${velto_desktop_dir}/applications/Dalmori.VeltoPro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${velto_desktop_dir}/icons/hicolor/scalable/apps/Dalmori.VeltoPro.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${velto_desktop_dir}/mime/packages/Dalmori.VeltoPro.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${velto_manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Named after the package rather than the project, as Debian keeps a package's documents.
install(DIRECTORY ${velto_notices_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velto-player/notices)

# The Debian package: `cpack -G DEB` in the build folder, or `cmake --build build/release --target package`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velto-player)
set(CPACK_PACKAGE_VENDOR "Velto Player")
set(CPACK_PACKAGE_CONTACT "Velto Player developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader, player and editor of PDF documents and interactive books")
set(CPACK_PACKAGE_DESCRIPTION "Velto Player reads, plays and edits PDF documents and interactive books.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY velto-player)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries it links: the plug-ins that Qt loads for it, the fonts for East Asian text and Qt's translations.
string(REPLACE ";" ", " velto_extra_depends "${velto_loaded_packages};${velto_used_packages}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${velto_extra_depends}")
include(CPack)
