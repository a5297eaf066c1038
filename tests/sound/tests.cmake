pw_add_test(sound_tests ${CMAKE_CURRENT_LIST_DIR}/SoundTest.cpp LIBS play_harness)
