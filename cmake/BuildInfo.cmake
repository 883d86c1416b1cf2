# The version and build description both programs print with --version, in a generated header
# (BuildInfo.h, on the include path of every target that links dreadmoor_build_info).
find_package(Git QUIET)
set(DREADMOOR_COMMIT "unknown commit")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty --abbrev=10
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_result ERROR_QUIET)
  if(git_result EQUAL 0 AND described)
    set(DREADMOOR_COMMIT "commit ${described}")
  endif()
endif()
set(build_type ${CMAKE_BUILD_TYPE})
if(NOT build_type)
  set(build_type "default")
endif()
set(DREADMOOR_BUILD_DESCRIPTION
  "${DREADMOOR_COMMIT}, ${build_type} build, ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildInfo.h.in ${CMAKE_BINARY_DIR}/generated/BuildInfo.h @ONLY)
add_library(dreadmoor_build_info INTERFACE)
target_include_directories(dreadmoor_build_info INTERFACE ${CMAKE_BINARY_DIR}/generated)
