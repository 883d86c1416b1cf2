# Run at every build (cmake -P): writes BuildInfo.h from BuildInfo.h.in with the commit the
# sources are at now, touching the file only when that changed, so --version never tells of
# an older commit and an unchanged commit rebuilds nothing.
set(DREADMOOR_COMMIT "unknown commit")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty --abbrev=10
    WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_result ERROR_QUIET)
  if(git_result EQUAL 0 AND described)
    set(DREADMOOR_COMMIT "commit ${described}")
  endif()
endif()
set(PROJECT_VERSION ${VERSION})
set(DREADMOOR_BUILD_DESCRIPTION "${DREADMOOR_COMMIT}, ${BUILD_DESCRIPTION}")
configure_file(${SOURCE_DIR}/cmake/BuildInfo.h.in ${OUTPUT}.new @ONLY)
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.new ${OUTPUT})
file(REMOVE ${OUTPUT}.new)
