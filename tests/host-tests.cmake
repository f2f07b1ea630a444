# korven_include_host_tests(DIR): the tests of the host build in DIR join
# this build's CTest run.  CTest reads them from DIR once it is built; until
# then a test that fails says so.  Used by the cross builds and the web
# build, whose end-to-end suites and identity check are host programs.
function(korven_include_host_tests dir)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/host-tests.cmake "
if(EXISTS \"${dir}/CTestTestfile.cmake\")
  subdirs(\"${dir}\")
else()
  add_test(host_tests_NOT_BUILT host_tests_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/host-tests.cmake)
endfunction()
