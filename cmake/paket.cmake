# Installation on freedesktop.org systems (the launcher and the icons beside what uygulama/
# installs) and the Debian package that CPack builds from it: `cmake --build <dir> --target
# package` writes telvaru_<version>_<arch>.deb into the build folder.
include(GNUInstallDirs)

if(NOT WIN32 AND NOT APPLE)
  install(FILES ${PROJECT_SOURCE_DIR}/paket/telvaru.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/arayuz/simge/simge.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME telvaru.png)
  install(FILES ${PROJECT_SOURCE_DIR}/arayuz/simge/tepsi.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME telvaru.png)
endif()

set(CPACK_PACKAGE_NAME telvaru)
set(CPACK_PACKAGE_VENDOR "Telvaru")
set(CPACK_PACKAGE_CONTACT "Telvaru geliştiricileri <telvaru@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "silences media at prayer times (ezan vakitlerinde müziği duraklatır)")
set(CPACK_PACKAGE_INSTALL_DIRECTORY telvaru)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The summary above is the first line; CPack indents this long description itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Telvaru is a desktop background program with a Turkish interface. Around every
enabled prayer time of the chosen Turkish district it pauses the media players
that play (MPRIS) or fades the master volume down and mutes it, and afterwards
resumes exactly what it paused and restores the volume. It runs hidden with a
tray icon and starts at login when asked.
.
Türkçe: Ezan vakitlerinde çalan müziği duraklatır ya da sistem sesini kısar,
vakit geçince kaldığı yerden devam ettirir.")
# Executables without their debugging symbols (build the package from a Release build).
set(CPACK_STRIP_FILES ON)
# The libraries the executables link, found by dpkg-shlibdeps when it is there; otherwise the
# ones of Debian 12 by name.
find_program(TELVARU_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TELVARU_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libcurl4, libicu72, libssl3, libglib2.0-0, libpulse0, zlib1g, libgtk-3-0, libwebkit2gtk-4.1-0")
endif()
# The built-in certificates are used with the system's own; the session bus is where the tray
# icon and the players are found.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates, dbus-user-session")
include(CPack)
