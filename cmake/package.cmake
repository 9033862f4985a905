# One Debian package with both players: `cpack -G DEB` in the build folder (see README).
# The libraries the programs and the audio module link are found by dpkg-shlibdeps; what
# they load or read at run time without linking is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME radioplayers)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${RADIO_DEVELOPER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RADIO_MAINTAINER}") # data/CMakeLists.txt
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two internet-radio players, Velunara and FM radio")
# Lines of at most 80 characters, as Debian reads them.
set(CPACK_PACKAGE_DESCRIPTION "\
Velunara (streamplayer) plays internet radio and the audio files of a folder\n\
with a live spectrum; FM radio (webplayer) plays sixteen built-in stations\n\
through a web view and keeps your own station list.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs and modules go in stripped, their debug information left out (the build keeps
# it). The -dbgsym package that CPack can make instead is no sound one before CMake 3.26: its
# md5sums name the files by their paths in CPack's staging folder.
set(CPACK_STRIP_FILES ON)
# CPack gives every package with shared objects below /usr/lib a postinst and a postrm that run
# ldconfig (lintian: maintscript-calls-ldconfig). The modules in /usr/lib/radioplayers are
# opened by path, never through the loader's cache, so the call only costs a moment at install
# and removal; CPack has no setting to leave it out.
# The window system plugins (X11 and Wayland), the General MIDI SoundFont, the fonts the skins
# are drawn for, Qt's own translations (the stock dialogs in the desktop's language).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-wayland, timgm6mb-soundfont | musescore-general-soundfont | fluid-soundfont-gm, fonts-dejavu-core, fonts-dejavu-extra, fonts-wine, qt6-translations-l10n")
# Recommended: a CJK face for titles and names in Chinese, Japanese or Korean. Suggested:
# xdg-open, through which the About window opens web addresses; every desktop has it, and as a
# recommendation it would bring perl modules and a terminal emulator onto a machine without.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
include(CPack)
