pw_add_test(photo_tests ${CMAKE_CURRENT_LIST_DIR}/PhotoBoardTest.cpp LIBS play_harness play_script)
