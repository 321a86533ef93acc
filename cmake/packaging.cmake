# SPDX-License-Identifier: GPL-3.0-or-later
# `make package` in the build folder (or `make package` at the top) makes a
# Debian package of everything `cmake --install` puts in place.
# Packaging takes what is built and never builds: the package test runs
# beside other tests, which must not see their programs relinked under them.
# The top-level `make package` builds first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pixmint)
set(CPACK_PACKAGE_VENDOR "The Pixmint developers")
set(CPACK_PACKAGE_CONTACT "${PIXMINT_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time only when an SVG is given, so not found by shlibdeps.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS librsvg2-2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "turn pictures into Windows icon files
Pixmint composes a Windows icon file (.ico) out of up to 255 images, each
with its own picture (Windows bitmap, JPEG, PNG, TGA, TIFF or WebP), edge length,
colour depth and transparent colour, and shows each image in a zoomed
preview exactly as the icon will hold it. The window speaks English and
German.
.
The package also holds pixmint-cli, which makes the same icons from the
command line for build scripts, and also from SVG files, drawn at each size.")

include(CPack)
