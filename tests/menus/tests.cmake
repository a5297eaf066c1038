pw_add_test(dialog_tests ${CMAKE_CURRENT_LIST_DIR}/LevelDialogTest.cpp LIBS play_harness)
pw_add_test(level_select_tests ${CMAKE_CURRENT_LIST_DIR}/LevelSelectTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BackKeyTest.cpp
            LIBS play_harness)

# The menus' harness opens the game's real scenes; it lives with the shared test support.
add_library(menu_harness STATIC ${CMAKE_CURRENT_LIST_DIR}/../support/MenuHarness.cpp)
target_include_directories(menu_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../support)
target_link_libraries(menu_harness PUBLIC test_support game)
target_compile_definitions(menu_harness PUBLIC PW_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
pw_target_defaults(menu_harness)

pw_add_test(menu_tests ${CMAKE_CURRENT_LIST_DIR}/LanguageMenuTest.cpp ${CMAKE_CURRENT_LIST_DIR}/HomeSceneTest.cpp
            LIBS menu_harness)
