# Game state and shared tables.
pw_add_test(state_tests
  ${CMAKE_CURRENT_LIST_DIR}/TranslationTest.cpp
  LIBS game
)
