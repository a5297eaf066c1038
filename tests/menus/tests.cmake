pw_add_test(dialog_tests ${CMAKE_CURRENT_LIST_DIR}/LevelDialogTest.cpp LIBS play_harness)
pw_add_test(level_select_tests ${CMAKE_CURRENT_LIST_DIR}/LevelSelectTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BackKeyTest.cpp
            LIBS play_harness)
