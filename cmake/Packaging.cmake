# A Debian package of the program, built by `script/package` (cpack -G DEB).
set(CPACK_PACKAGE_NAME "quorvane-migrator")
set(CPACK_PACKAGE_VENDOR "Tarnvik")
set(CPACK_PACKAGE_CONTACT "Tarnvik <support@tarnvik.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Move an App Store purchase of Quorvane to a direct licence")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane Migrator asks Tarnvik for a direct licence of Quorvane in exchange for a copy bought on the App Store.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tarnvik.com")
# Library dependencies come from the shared libraries the program links
# (dpkg-shlibdeps). Qt loads its platform and image plugins at run time, so
# those packages are named here: without the xcb platform plugin no window
# opens, and without the SVG plugin the icon is missing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
# Qt's own texts (file dialog, message boxes) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
