# The shared drawing list and frame pacing, without any front end.
pw_add_test(frontend_draw_tests
  ${CMAKE_CURRENT_LIST_DIR}/DrawListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FramePacingTest.cpp
  LIBS frontend_draw
)
