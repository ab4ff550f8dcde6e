# Run by CPack before it makes the packages: takes the run paths out of every
# program and library staged for them. Installed into a prefix of one's
# choice, the programs find the libraries through their run path; in the
# packages the libraries are in the system's library directory, and Debian
# allows run paths only for a package's private libraries.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46") # ELF
    file(RPATH_REMOVE FILE "${file}")
  endif()
endforeach()
