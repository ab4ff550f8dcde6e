# vrel_add_screen_module(<code> SOURCES <source>...
#                        [TRANSLATIONS <tr<code>_<language>.ts>...]
#                        [TARGET <name>] [OUTPUT_DIRECTORY <dir>]
#                        [INSTALL_DESTINATION <dir> | NO_INSTALL]
#                        [COMPONENT <component>])
#
# Builds the screen module for screen <code> (digits only): a loadable library
# named by the loader's rule, tr<code>.so (no "lib" prefix), linked against
# libvrel. The target is tr<code> unless TARGET names it. The library goes to
# OUTPUT_DIRECTORY, by default the "Screen" directory beside the project's
# programs, where the loader looks; it is installed into INSTALL_DESTINATION,
# by default ${VREL_SCREEN_INSTALL_DIR} (the SDK's sets it to the Screen
# directory beside its programs, otherwise bin/Screen), unless NO_INSTALL, as
# part of the install component COMPONENT when given.
#
# Sources are ordinary Qt code: Q_OBJECT classes, signals and slots, tr() and
# .ui files are built by moc and uic (AUTOMOC, AUTOUIC). TRANSLATIONS are Qt
# Linguist files named tr<code>_<language>.ts (tr2000_ko.ts); they are made
# into .qm files and carried in the library as resources under ":/i18n/",
# where the loader finds the one for the application's language when it
# loads the library (needs Qt's LinguistTools: lrelease, lupdate; the target
# <target>_lupdate brings the .ts files up to date with the sources).
#
# What every module needs is set here, so that no module has to know it:
#   VREL_SCREEN_CODE   the code, for VREL_SCREEN_MODULE: the registered class
#                      name "TVrel<code>" always matches the file name
#   -fno-gnu-unique    without it, one template or inline static (and moc's
#                      and Qt's meta-type tables are such) would pin the
#                      library in memory and it could never be unloaded
#   hidden visibility  only the module's entry points are exported, and the
#                      meta-type tables of its own types stay its own
#   -z defs            a symbol the module uses but nothing provides fails the
#                      build, not the user's first click
if(NOT DEFINED VREL_SCREEN_INSTALL_DIR)
  set(VREL_SCREEN_INSTALL_DIR bin/Screen)
endif()
# Translations need Qt's LinguistTools. They are looked for here, in the
# scope of the project, and quietly: a project without translations does
# without them.
if(NOT COMMAND qt6_add_translations)
  find_package(Qt6 QUIET COMPONENTS LinguistTools)
endif()

function(vrel_add_screen_module code)
  cmake_parse_arguments(ARG "NO_INSTALL" "TARGET;OUTPUT_DIRECTORY;INSTALL_DESTINATION;COMPONENT" "SOURCES;TRANSLATIONS" ${ARGN})
  if(NOT code MATCHES "^[0-9]+$")
    message(FATAL_ERROR "vrel_add_screen_module: the screen code \"${code}\" is not made of digits")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "vrel_add_screen_module(${code}): no SOURCES")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vrel_add_screen_module(${code}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(target tr${code})
  if(ARG_TARGET)
    set(target ${ARG_TARGET})
  endif()
  set(outputDir ${ARG_OUTPUT_DIRECTORY})
  if(NOT outputDir)
    if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
      set(outputDir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Screen)
    else()
      set(outputDir ${CMAKE_BINARY_DIR}/Screen)
    endif()
  endif()

  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE Vrel::vrel)
  target_compile_definitions(${target} PRIVATE VREL_SCREEN_CODE="${code}")
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  if(NOT VREL_SANITIZE)
    target_link_options(${target} PRIVATE LINKER:-z,defs)
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME tr${code}
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${outputDir}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    AUTOMOC ON
    AUTOUIC ON)
  if(ARG_TRANSLATIONS)
    foreach(ts IN LISTS ARG_TRANSLATIONS)
      get_filename_component(tsName "${ts}" NAME)
      if(NOT tsName MATCHES "^tr${code}_[A-Za-z]+(_[A-Za-z0-9]+)*\\.ts$")
        message(FATAL_ERROR "vrel_add_screen_module(${code}): the translation \"${tsName}\" is not named "
          "tr${code}_<language>.ts (for example tr${code}_ko.ts), the name the loader looks for")
      endif()
    endforeach()
    if(NOT COMMAND qt6_add_translations)
      message(FATAL_ERROR "vrel_add_screen_module(${code}): TRANSLATIONS need Qt's LinguistTools "
        "(lrelease, lupdate; on Debian the packages qt6-tools-dev and qt6-l10n-tools)")
    endif()
    qt6_add_translations(${target} TS_FILES ${ARG_TRANSLATIONS} RESOURCE_PREFIX /i18n)
  endif()
  if(NOT ARG_NO_INSTALL)
    set(destination ${VREL_SCREEN_INSTALL_DIR})
    if(ARG_INSTALL_DESTINATION)
      set(destination ${ARG_INSTALL_DESTINATION})
    endif()
    set(component)
    if(ARG_COMPONENT)
      set(component COMPONENT ${ARG_COMPONENT})
    endif()
    install(TARGETS ${target} LIBRARY DESTINATION ${destination} ${component})
  endif()
endfunction()
