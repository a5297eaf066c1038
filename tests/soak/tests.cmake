# The monkey soak: random taps, back presses and waits through the real game,
# chained over runs on one data folder, the save checked after each run. Under
# the asan preset the game it drives is the sanitizer build. scripts/soak runs
# a longer one.
find_package(nlohmann_json 3 CONFIG REQUIRED)
add_executable(soak_tests
  ${CMAKE_CURRENT_LIST_DIR}/Monkey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonkeyRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonkeySoakTest.cpp)
target_link_libraries(soak_tests PRIVATE test_support GTest::gtest_main game engine nlohmann_json::nlohmann_json)
pw_target_defaults(soak_tests)
target_compile_definitions(soak_tests PRIVATE
  PW_PHOTOWORDS="$<TARGET_FILE:photowords>"
  PW_SAVE_TOOL="$<TARGET_FILE:photowords-save>"
  PW_SOAK_RESOURCES="${CMAKE_SOURCE_DIR}/assets/levels"
  PW_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
if(PW_SANITIZE)
  target_compile_definitions(soak_tests PRIVATE PW_SANITIZED_BUILD)
endif()
add_dependencies(soak_tests photowords photowords-save)
gtest_discover_tests(soak_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS soak)
