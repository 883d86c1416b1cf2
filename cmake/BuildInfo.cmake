# The version and build description both programs print with --version, in a generated header
# (BuildInfo.h, on the include path of every target that links dreadmoor_build_info). The
# commit part is looked up again at every build by WriteBuildInfo.cmake.
set(build_type ${CMAKE_BUILD_TYPE})
if(NOT build_type)
  set(build_type "default")
endif()
set(DREADMOOR_BUILD_INFO ${CMAKE_BINARY_DIR}/generated/BuildInfo.h)
set(write_build_info ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${DREADMOOR_BUILD_INFO}
    -DVERSION=${PROJECT_VERSION}
    "-DBUILD_DESCRIPTION=${build_type} build, ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}"
    -P ${CMAKE_CURRENT_LIST_DIR}/WriteBuildInfo.cmake)
# Written once now, so that the first build finds it, and then before every build.
execute_process(COMMAND ${write_build_info})
add_custom_target(dreadmoor_build_info_header COMMAND ${write_build_info} BYPRODUCTS ${DREADMOOR_BUILD_INFO}
                  COMMENT "" VERBATIM)
add_library(dreadmoor_build_info INTERFACE)
target_include_directories(dreadmoor_build_info INTERFACE ${CMAKE_BINARY_DIR}/generated)
add_dependencies(dreadmoor_build_info dreadmoor_build_info_header)
