pw_add_test(dialog_tests ${CMAKE_CURRENT_LIST_DIR}/LevelDialogTest.cpp LIBS play_harness)
