# The Windows package: an installer (NSIS) and a portable zip, made by cpack from the same install
# rules, so both hold the same files (scripts/package-windows.sh builds and checks them).
#
# Windows has no shared Qt, TagLib or C++ runtime to depend on, so everything the two programs load
# comes along in bin/: Qt's DLLs, TagLib's and its zlib, the compiler's runtime DLLs, the platform
# plugin in bin/platforms and the style in bin/styles (Qt looks for plugins beside the program),
# and Qt's own Dutch texts in bin/translations. With QtCore's DLL beside the program and no import
# library above it, Qt takes the program's folder as its prefix, and that is where
# QLibraryInfo::TranslationsPath points. Their licences are in licenses/.

# Qt Concurrent's run() and futures are templates in its headers: the window links the library but
# imports nothing from its DLL, so the DLL stays out (scripts/package-windows.sh checks that every
# DLL a program or plugin imports is in the package or in Windows).
set(qt_dlls Qt6::Core)
if(VELMORA_BUILD_WINDOW)
    list(APPEND qt_dlls Qt6::Gui Qt6::Widgets)
endif()
foreach(target ${qt_dlls})
    install(FILES $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
# TagLib, as built for Windows from Debian's source (scripts/build-taglib-windows.sh), and the zlib
# it reads compressed ID3v2 frames with: Debian's zlib for Windows (libz-mingw-w64), zlib1.dll,
# where the compiler finds its libraries.
install(FILES $<TARGET_FILE:TagLib::TagLib> DESTINATION ${CMAKE_INSTALL_BINDIR})
if(MINGW)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=zlib1.dll
                    OUTPUT_VARIABLE zlib_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${zlib_dll}" OR NOT EXISTS "${zlib_dll}")
        message(FATAL_ERROR "TagLib's zlib1.dll is not found (Debian: libz-mingw-w64)")
    endif()
    get_filename_component(zlib_dll "${zlib_dll}" REALPATH)
    install(FILES ${zlib_dll} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The windows platform plugin needs Core and Gui only, the style Widgets too: Qt's OpenGL DLLs
# stay behind.
if(VELMORA_BUILD_WINDOW)
    foreach(plugin platforms:QWindowsIntegrationPlugin styles:QWindowsVistaStylePlugin)
        string(REPLACE ":" ";" plugin ${plugin})
        list(GET plugin 0 kind)
        list(GET plugin 1 target)
        if(NOT TARGET Qt6::${target})
            message(FATAL_ERROR "The Windows package needs Qt's ${target}, which this Qt lacks")
        endif()
        install(FILES $<TARGET_FILE:Qt6::${target}> DESTINATION ${CMAKE_INSTALL_BINDIR}/${kind})
    endforeach()
endif()

# Qt's Dutch texts (its buttons and menus), which the window loads when it speaks Dutch. Qt for
# Windows is built without them; Debian's qt6-translations-l10n has the same catalogue.
if(VELMORA_BUILD_WINDOW)
    find_file(VELMORA_QTBASE_NL qtbase_nl.qm
        PATHS /usr/share/qt6/translations "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}"
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT VELMORA_QTBASE_NL)
        message(FATAL_ERROR "qtbase_nl.qm is not found (Debian: qt6-translations-l10n); set VELMORA_QTBASE_NL")
    endif()
    install(FILES ${VELMORA_QTBASE_NL} DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)
endif()

# The compiler's own runtime: MinGW-w64's C++ library, its unwinder and its threads.
if(MINGW)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "The compiler does not know where its ${dll} is")
        endif()
        get_filename_component(path "${path}" REALPATH)
        install(FILES ${path} DESTINATION ${CMAKE_INSTALL_BINDIR})
    endforeach()
elseif(MSVC)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
    include(InstallRequiredSystemLibraries)
endif()

# Qt's DLLs and the compiler's come with their debugging sections (libstdc++ alone is 23 MB);
# a stripped install (cpack's, or cmake --install --strip) drops them and the symbol tables, as it
# does for our programs; what the DLLs export stays.
if(CMAKE_STRIP)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/*.dll\")
            foreach(dll \${dlls})
                execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\" COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()")
endif()

# The licences, in licenses/, a folder for Velmora and one for each library the package carries:
# Debian's copyright file for the source it was built from (the holders, and each licence named),
# and the whole text of each licence it names, from Debian's common licences (base-files). Qt is
# under the LGPL 3, which is the GPL 3 with added permissions, or the GPL 2; TagLib under the LGPL
# 2.1 or the MPL 1.1; zlib's licence is whole in its copyright file; MinGW-w64's runtime is GCC's
# (the GPL 3 with its runtime exception, which the copyright file holds) and MinGW-w64's
# winpthreads. scripts/check-windows-package.sh checks that each is there.
# Each file gets Windows line ends, so that every editor shows it as lines.
function(velmora_licence folder name source)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "The Windows package needs ${source} (${ARGN})")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${PROJECT_BINARY_DIR}/licenses/${folder}/${name} "${text}")
    install(FILES ${PROJECT_BINARY_DIR}/licenses/${folder}/${name} DESTINATION licenses/${folder})
endfunction()
set(common /usr/share/common-licenses)
velmora_licence(Velmora LICENSE.txt ${PROJECT_SOURCE_DIR}/LICENSE)
velmora_licence(Qt copyright.txt /usr/share/doc/libqt6core6/copyright "Debian: libqt6core6")
foreach(licence LGPL-3 GPL-3 GPL-2)
    velmora_licence(Qt ${licence}.txt ${common}/${licence} "Debian: base-files")
endforeach()
velmora_licence(TagLib copyright.txt /usr/share/doc/libtag1v5/copyright "Debian: libtag1v5")
foreach(licence LGPL-2.1 MPL-1.1)
    velmora_licence(TagLib ${licence}.txt ${common}/${licence} "Debian: base-files")
endforeach()
velmora_licence(zlib copyright.txt /usr/share/doc/libz-mingw-w64/copyright "Debian: libz-mingw-w64")
if(MINGW)
    velmora_licence(MinGW-w64 gcc-copyright.txt /usr/share/doc/gcc-mingw-w64-base/copyright
                    "Debian: gcc-mingw-w64-base")
    velmora_licence(MinGW-w64 mingw-w64-copyright.txt /usr/share/doc/mingw-w64-common/copyright
                    "Debian: mingw-w64-common")
    velmora_licence(MinGW-w64 GPL-3.txt ${common}/GPL-3 "Debian: base-files")
endif()

# A Windows program carries a time stamp, which stripping sets to the present: two packs of one
# build would differ, the installer from the zip too. Binutils takes SOURCE_DATE_EPOCH instead,
# which cpack gets here as the release date (midnight UTC), unless one is given.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date ${VELMORA_RELEASE_DATE})
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
else()
    math(EXPR month "${month} - 3")
endif()
# Days since 1970-01-01 in the proleptic Gregorian calendar, with years starting in March.
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR release_epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
file(WRITE ${PROJECT_BINARY_DIR}/CPackWindowsOptions.cmake
    "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n    set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})\nendif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackWindowsOptions.cmake)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tidy the names of music files in a folder, many at a time")
set(CPACK_PACKAGE_FILE_NAME velmora-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Velmora)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Velmora)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/licenses/Velmora/LICENSE.txt)
set(CPACK_STRIP_FILES ON)

# The Start menu gets the window program (and the uninstaller); the command-line tool is for
# terminals and scripts, which find it in the install folder's bin.
if(VELMORA_BUILD_WINDOW)
    set(CPACK_PACKAGE_EXECUTABLES velmora Velmora)
    set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\velmora.exe")
endif()
# The programs are 64-bit, so the installer is too: it then writes to the 64-bit Program Files and
# registry without redirection. The licence page has room for one licence, Velmora's; the text
# under it names the others and where they are.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
  !define MUI_LICENSEPAGE_TEXT_BOTTOM \"Velmora comes with Qt, TagLib, zlib and the MinGW-w64 runtime; \
their licences are in the licenses folder of the installation. Click I Agree to go on.\"")
set(CPACK_NSIS_PACKAGE_NAME Velmora)
set(CPACK_NSIS_DISPLAY_NAME Velmora)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_URL_INFO_ABOUT https://velmora.org/)
set(CPACK_NSIS_CONTACT maintainers@velmora.org)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")

include(CPack)
