# Installs the built tree into a prefix of its own and builds the module
# project `SOURCE_DIR` against it, as a module author does with the SDK:
#   cmake -DBUILD_DIR=<built tree> -DSOURCE_DIR=<module project> -DWORK_DIR=<dir>
#         -DGENERATOR=<generator> -DCXX=<compiler> [-DLAUNCHER=<compiler launcher>]
#         -P BuildSdkModules.cmake
# The modules land in WORK_DIR/build/Screen.
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR CXX)
  if(NOT ${var})
    message(FATAL_ERROR "BuildSdkModules.cmake: ${var} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}\n${output}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR}/sdk)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/sdk)
set(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${WORK_DIR}/sdk)
if(LAUNCHER)
  list(APPEND configure -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run(${configure})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
