# Save file: codec speed for a fresh and a full record, and the cost of one durable save.
pw_add_bench(save_bench
  ${CMAKE_CURRENT_LIST_DIR}/save_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/progress/SaveRecords.cpp
  LIBS game engine
)
target_include_directories(save_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/progress)
