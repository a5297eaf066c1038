pw_add_test(hint_tests ${CMAKE_CURRENT_LIST_DIR}/SkipWordTest.cpp ${CMAKE_CURRENT_LIST_DIR}/HintLogicTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/HintPanelTest.cpp LIBS play_harness)
