# Debian packages (make package → build/packages/*.deb), made by CPack from
# the install rules' components, with /usr as the prefix:
#
#   component  package               what
#   core       libvrelcore<MAJOR>    libvrelcore.so.<VERSION> and its SONAME link
#   runtime    libvrel<MAJOR>        libvrel.so.<VERSION> and its SONAME link
#   sdk        libvrel-dev           headers, link names, the CMake package (find_package(Vrel))
#   tool       vrelmenu              vrelmenu with its widget commands
#   editor     brenvik               Brenvik, its menu entry and icon
#   host       vrelhost              VrelHost with the sample screens and the demo menu, its menu entry and icon
#   web        libvrelweb<MAJOR>     libvrelweb, where Qt WebEngine is found
#
# The package names follow the SONAME, so a new major version installs beside
# the old one. Dependencies on Debian's Qt, zlib and libsodium packages come
# from dpkg-shlibdeps; the dependencies among these packages are exact
# versions, as they are built together.

set(VREL_PACKAGE_MAINTAINER "Vrel developers <vrel@example.org>"
  CACHE STRING "Maintainer named in the Debian packages")

set(VREL_PACKAGE_NAME_core libvrelcore${PROJECT_VERSION_MAJOR})
set(VREL_PACKAGE_NAME_runtime libvrel${PROJECT_VERSION_MAJOR})
set(VREL_PACKAGE_NAME_sdk libvrel-dev)
set(VREL_PACKAGE_NAME_tool vrelmenu)
set(VREL_PACKAGE_NAME_editor brenvik)
set(VREL_PACKAGE_NAME_host vrelhost)
set(VREL_PACKAGE_COMPONENTS core runtime sdk tool editor host)
# libvrelweb (web pages inside applications), where Qt WebEngine was found.
set(VREL_PACKAGE_NAME_web libvrelweb${PROJECT_VERSION_MAJOR})
if(TARGET vrelweb)
  list(APPEND VREL_PACKAGE_COMPONENTS web)
endif()

# Each package's copyright file and changelog (/usr/share/doc/PACKAGE). The
# changelog's date is the build's, or SOURCE_DATE_EPOCH's for a reproducible one.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(VREL_PACKAGE_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VREL_PACKAGE_MAINTAINER})
string(TIMESTAMP VREL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
execute_process(
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  RESULT_VARIABLE gzipped)
if(NOT gzipped EQUAL 0)
  message(FATAL_ERROR "gzip could not compress the packages' changelog")
endif()
foreach(component IN LISTS VREL_PACKAGE_COMPONENTS)
  install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VREL_PACKAGE_NAME_${component}}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# The programs' entries in the desktop's menu, with their icons.
install(FILES packaging/brenvik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT editor)
install(FILES packaging/brenvik.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT editor)
install(FILES packaging/vrelhost.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT host)
install(FILES packaging/vrelhost.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT host)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vrel)
set(CPACK_PACKAGE_VENDOR "Vrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VREL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${VREL_PACKAGE_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries, for dpkg-shlibdeps while it looks at the programs; the
# dependency on their packages is given below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VREL_BIN_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
# The run paths that let an SDK installed into any prefix find its libraries
# are left out of the packages: there the libraries are in the system's
# library directory.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/VrelPackageRunPaths.cmake)

foreach(component IN LISTS VREL_PACKAGE_COMPONENTS)
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${VREL_PACKAGE_NAME_${component}})
endforeach()

set(CPACK_DEBIAN_CORE_PACKAGE_SECTION libs)
# The dynamic linker learns of the libraries through dpkg's ldconfig trigger.
file(WRITE ${CMAKE_BINARY_DIR}/packaging/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_CORE_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/triggers)
# The user directory's database drivers, loaded when a directory is opened.
set(CPACK_DEBIAN_CORE_PACKAGE_RECOMMENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_CORE_PACKAGE_SUGGESTS "libqt6sql6-psql")
set(CPACK_COMPONENT_CORE_DESCRIPTION "Vrel menu framework: menu data and files
libvrelcore holds what the Vrel framework does without windows: menu
entries and their files (plain and compressed), a menu definition with its
lookups, differences between definitions, permission tables, user groups
and the user directory.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_RUNTIME_DEPENDS core)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Vrel menu framework: menus, screens and windows
libvrel builds menu bars and trees from a menu definition, loads screen
modules when the user opens them from the menu, and manages their windows,
links and saved positions.")

set(CPACK_DEBIAN_SDK_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_SDK_DEPENDS core runtime tool)
set(CPACK_DEBIAN_SDK_PACKAGE_DEPENDS "qt6-base-dev (>= 6.4)")
set(CPACK_COMPONENT_SDK_DESCRIPTION "Vrel menu framework: development files
Headers and the CMake package (find_package(Vrel), vrel_add_screen_module)
for writing screen modules and applications on the Vrel framework.")

set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOL_DEPENDS core runtime)
set(CPACK_COMPONENT_TOOL_DESCRIPTION "command-line tool for Vrel menu files
vrelmenu inspects, checks, converts, compares and edits menu files, writes
and applies permission tables and administers user directories.")

set(CPACK_DEBIAN_EDITOR_PACKAGE_SECTION editors)
set(CPACK_COMPONENT_EDITOR_DEPENDS core runtime)
set(CPACK_DEBIAN_EDITOR_PACKAGE_RECOMMENDS "fonts-nanum, qt6-translations-l10n")
set(CPACK_COMPONENT_EDITOR_DESCRIPTION "menu editor for Vrel applications
Brenvik edits the menu definitions of Vrel applications: the menu tree,
each entry's properties, the permissions of the user groups as a table,
checks, comparisons with other files and permission tables as CSV.")

set(CPACK_DEBIAN_WEB_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_WEB_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/triggers)
set(CPACK_COMPONENT_WEB_DEPENDS core runtime)
set(CPACK_COMPONENT_WEB_DESCRIPTION "Vrel menu framework: web pages inside applications
libvrelweb opens the web pages of menu entries in a window inside a Vrel
application, with Qt WebEngine.")

set(CPACK_DEBIAN_HOST_PACKAGE_SECTION misc)
set(CPACK_COMPONENT_HOST_DEPENDS core runtime)
if(TARGET vrelweb)
  list(APPEND CPACK_COMPONENT_HOST_DEPENDS web)
  list(APPEND CPACK_COMPONENT_SDK_DEPENDS web)
endif()
set(CPACK_DEBIAN_HOST_PACKAGE_RECOMMENDS "fonts-nanum, qt6-translations-l10n")
set(CPACK_COMPONENT_HOST_DESCRIPTION "example application of the Vrel menu framework
VrelHost opens the screens of a menu file in one main window, for the user
who signed in. It comes with two sample screens (a customer list and a new
customer form) and a demo menu.")

include(CPack)
