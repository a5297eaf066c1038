# The play-scene harness is shared by every suite that plays the real scene.
add_library(play_harness STATIC ${CMAKE_CURRENT_LIST_DIR}/PlayHarness.cpp)
target_include_directories(play_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(play_harness PUBLIC test_support game)
target_compile_definitions(play_harness PUBLIC PW_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
pw_target_defaults(play_harness)

pw_add_test(board_tests ${CMAKE_CURRENT_LIST_DIR}/WordBoardTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DurableSaveTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/KeyboardTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FeedbackTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/GuideTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CoinCounterTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/MotionTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WiringTest.cpp LIBS play_harness)
