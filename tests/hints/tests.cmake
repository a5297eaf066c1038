pw_add_test(hint_tests ${CMAKE_CURRENT_LIST_DIR}/SkipWordTest.cpp LIBS play_harness)
