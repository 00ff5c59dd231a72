# The Debian package, made by cpack from the install rules (scripts/package.sh builds and checks it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "The Velmora developers <maintainers@velmora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tidy the names of music files in a folder, many at a time")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora renames the music files of one folder in one go. It lists the files\n"
    "that match wildcard patterns, applies any of eight name rules (remove or add\n"
    "characters at either end, underscores to spaces, spaces around the first dash,\n"
    "a capital for each word, no double spaces) and previews the new names before\n"
    "anything changes. Nothing is ever overwritten, the last batch can be undone,\n"
    "and a batch cut short by a crash can be finished or rolled back.\n"
    "\n"
    "The package holds the window program (in English and Dutch) and velmora-cli,\n"
    "the same renaming for terminals and scripts.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# A Debian revision: the package is not native, so its changelog is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://velmora.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
