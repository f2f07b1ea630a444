# `cmake --build build --target uninstall`: removes the files the last
# `cmake --install build` installed, as its install_manifest.txt lists them.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DKORVEN_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the installed files listed in install_manifest.txt"
  VERBATIM)

# The test that installs into a prefix with a blank and uninstalls.
if(KORVEN_TESTS AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME install.uninstall
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/uninstall_check ${CMAKE_BINARY_DIR})
  # It writes this build's install_manifest.txt: not at once with another install.
  set_tests_properties(install.uninstall PROPERTIES RUN_SERIAL ON LABELS install)
endif()
