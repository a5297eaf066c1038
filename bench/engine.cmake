pw_add_bench(bench_engine ${CMAKE_CURRENT_LIST_DIR}/engine_frame.cpp LIBS engine)
