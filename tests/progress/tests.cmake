# Saved progress: the record, the save file and its MS-NRBF codec.
add_library(save_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SaveRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveGraphWriter.cpp
)
target_include_directories(save_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(save_test_support PUBLIC game GTest::gtest)
pw_target_defaults(save_test_support)

pw_add_test(progress_tests
  ${CMAKE_CURRENT_LIST_DIR}/ListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NrbfWriterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveDecoderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SaveValueTest.cpp
  LIBS save_test_support game
)
