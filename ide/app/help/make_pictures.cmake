# Makes the pictures of the manual (cmake -Dprogram=<ide_app_help_tests> -Dtests=<names> -P this
# file): runs each picture test of the program in a process of its own, offscreen, as the test
# runs under ctest; the tests write their pictures to build/screenshots. A test that fails stops
# the build: the manual would show something that is not so.
foreach(test ${tests})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=C ${program} --gtest_filter=ManualPictures.${test}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The manual's picture test ${test} failed (status ${status}):\n${output}")
  endif()
endforeach()
