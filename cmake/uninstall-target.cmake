# `cmake --build build --target uninstall`: removes the files the last
# `cmake --install build` installed, as its install_manifest.txt lists them,
# and the folders the installs made, where they are empty (its test:
# tests/install).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DKORVEN_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DKORVEN_FOLDERS=${CMAKE_BINARY_DIR}/install_folders.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the installed files listed in install_manifest.txt"
  VERBATIM)
