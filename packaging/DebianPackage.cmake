# The release .deb (scripts/package.sh drives it through the `package` preset). Its
# dependencies come from the binary (dpkg-shlibdeps); its version is the project's.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${VARNHOLT_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Varnholt client developers")
set(CPACK_PACKAGE_CONTACT "${VARNHOLT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client of the browser game Varnholt")
set(CPACK_PACKAGE_DESCRIPTION "A launcher carrying the game platform's sign-in page, with buttons for the
official site, top-up, the forum and customer service. Once the player has
signed in, the game opens in its own window or in the external game client.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian's games live in /usr/games, which is not on every user's PATH; the
# desktop entry starts orvex-client from /usr/bin.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.varnholt.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The painted captions and the game's pages are Chinese; without a CJK face they show boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/deb")
include(CPack)
