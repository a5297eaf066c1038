# The game application: its command line, and end-to-end runs of the binary.
pw_add_test(app_tests
  ${CMAKE_CURRENT_LIST_DIR}/OptionsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EndToEndTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveFolderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowLoopTest.cpp
  LIBS photowords_app
)
add_dependencies(app_tests photowords)
target_compile_definitions(app_tests PRIVATE
  PW_PHOTOWORDS="$<TARGET_FILE:photowords>"
  PW_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures/golden"
  PW_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output"
  PW_ASSETS_DIR="${PW_ASSETS_DIR}")

# Attacks on the real game: faults injected into its system calls and kills at
# each fsync, each followed by a clean start that checks the data folder.
pw_add_test(storage_attack_tests ${CMAKE_CURRENT_LIST_DIR}/StorageAttackTest.cpp LIBS game)
add_dependencies(storage_attack_tests photowords fault_shim)
target_compile_definitions(storage_attack_tests PRIVATE
  PW_PHOTOWORDS="$<TARGET_FILE:photowords>"
  PW_FAULT_SHIM="$<TARGET_FILE:fault_shim>")
