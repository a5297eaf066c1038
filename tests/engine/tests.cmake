pw_add_test(engine_tests
  ${CMAKE_CURRENT_LIST_DIR}/ObjectTreeTest.cpp
)
