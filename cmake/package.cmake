# One Debian package with both players: `cpack -G DEB` in the build folder (see README).
# The libraries the programs and the audio module link are found by dpkg-shlibdeps; what
# they load or read at run time without linking is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME radioplayers)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${RADIO_DEVELOPER}")
set(CPACK_PACKAGE_CONTACT "${RADIO_DEVELOPER} <radioplayers@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two internet-radio players, Velunara and FM radio")
set(CPACK_PACKAGE_DESCRIPTION
    "Velunara (streamplayer) plays internet radio and the audio files of a folder with a live spectrum; FM radio (webplayer) plays sixteen built-in stations through a web view and keeps your own station list.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plugins (X11 and Wayland), the General MIDI SoundFont, the fonts the skins
# are drawn for, Qt's own translations (the stock dialogs in the desktop's language).
# Recommended: a CJK face for titles and names in Chinese, Japanese or Korean.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-wayland, timgm6mb-soundfont | musescore-general-soundfont | fluid-soundfont-gm, fonts-dejavu-core, fonts-dejavu-extra, fonts-wine, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-wqy-microhei")
include(CPack)
