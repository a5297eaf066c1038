pw_add_test(board_tests
  ${CMAKE_CURRENT_LIST_DIR}/PlayHarness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WordBoardTest.cpp
  LIBS game
)
target_compile_definitions(board_tests PRIVATE PW_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
target_include_directories(board_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
