# The Debian package: `cpack -G DEB --config build/CPackConfig.cmake` makes
# artscene_<version>_amd64.deb from what `cmake --install` puts in place under /usr, stripped,
# with its library dependencies computed by dpkg-shlibdeps. cmake/deb_layout.cmake then brings the
# staged tree to Debian's layout (compressed manual pages, the changelog).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME artscene)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "artscene developers <artscene@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ANSI art viewers and BBS group application generators")
# The long description; CPack puts the summary above it and indents it as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Four full-screen programs of the BBS art scene on an emulated PC (VGA text
modes, an AdLib sound card, the PC speaker), in a window or in a terminal:
artview lists an art pack with SAUCE titles and shows its ANSI art in text
mode or as a picture; packview shows a pack with music and smooth scrolling;
appgen and appform write a group's application file.

File managers show ANSI art with thumbnails and open it in either viewer.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-user-dir finds the documents folder a generator started from a menu works in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-user-dirs")
# Installed with DESTDIR under /usr, so that the paths written into the desktop entries at install
# time are the package's.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb_layout.cmake")
# Read by cmake/deb_layout.cmake (CPack hands every CPACK_ variable on).
set(CPACK_ARTSCENE_CHANGELOG "${PROJECT_SOURCE_DIR}/tools/debian/changelog")
include(CPack)
