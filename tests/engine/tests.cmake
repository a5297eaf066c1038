pw_add_test(engine_tests
  ${CMAKE_CURRENT_LIST_DIR}/AdsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutInputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LifecycleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectTreeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoutineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServicesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DurableFilesTest.cpp
)

# The engine's Unicode against ICU, which the game used before: built when ICU
# is there (it is for the tests only; the game does not link it).
find_package(ICU COMPONENTS uc)
if(ICU_FOUND)
  pw_add_test(unicode_parity_tests ${CMAKE_CURRENT_LIST_DIR}/UnicodeParityTest.cpp LIBS ICU::uc)
else()
  message(STATUS "ICU not found: the Unicode parity tests are not built")
endif()
