# Front-end tests: play scripts on a bare engine, and the SDL front end headless.
pw_add_test(frontend_script_tests
  ${CMAKE_CURRENT_LIST_DIR}/ScriptParseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptRunnerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneDumpTest.cpp
  LIBS play_script
)

pw_add_test(frontend_sdl_tests
  ${CMAKE_CURRENT_LIST_DIR}/LetterboxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlFrontendTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StorageNoticeFitTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextMeasureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedDrawListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RulesCardFitTest.cpp
  LIBS frontend_sdl game play_harness
)
# The caches' bounds are checked against their own constants.
target_include_directories(frontend_sdl_tests PRIVATE ${CMAKE_SOURCE_DIR}/frontend/sdl/src)
target_compile_definitions(frontend_sdl_tests PRIVATE PW_ASSETS_DIR="${PW_ASSETS_DIR}"
                                                      PW_FRONTEND_RESOURCES="${CMAKE_CURRENT_LIST_DIR}/resources")
