# `cpack -G DEB` in a build folder makes a Debian package of what `cmake --install` puts
# under the prefix. Its dependencies are the packages of the libraries the program links
# (dpkg-shlibdeps), plus what it loads or talks to without linking.
# Packing installs what is built; it does not first build every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME quillmoor)
set(CPACK_PACKAGE_VENDOR Vellacott)
set(CPACK_PACKAGE_CONTACT "Vellacott <support@vellacott.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puts notification banners where you want them")
set(CPACK_PACKAGE_DESCRIPTION "\
Quillmoor lives in the panel's status area and moves the banners of the desktop's
notification daemon to one of nine places on the screen. In X11 sessions it moves
the daemon's banner windows. On GNOME Shell, KDE Plasma on Wayland and sway it
places the banners through the desktop's own means.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vellacott.app/quillmoor")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# On X11 the daemons' banners are found and moved through the X server: the accessibility bus
# (and the GTK bridge that puts the daemons' windows on it) is only the safety net for a
# banner window the X server does not list. Qt's own translations word its standard buttons
# in the user's language; Qt's GTK theme gives GTK desktops' fonts and colours.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "at-spi2-core, libatk-adaptor, qt6-translations-l10n, qt6-gtk-platformtheme")

include(CPack)
