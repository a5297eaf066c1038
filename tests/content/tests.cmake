pw_add_test(content_tests
  ${CMAKE_CURRENT_LIST_DIR}/ContentTestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrambleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelContentTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartOperationTest.cpp
  LIBS game
)
