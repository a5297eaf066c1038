pw_add_bench(bench_engine ${CMAKE_CURRENT_LIST_DIR}/engine_frame.cpp LIBS engine)
# The same frames without Google Benchmark, beside its WebAssembly build (frontend/web).
add_executable(bench_engine_plain ${CMAKE_CURRENT_LIST_DIR}/engine_frame_plain.cpp)
target_link_libraries(bench_engine_plain PRIVATE engine)
pw_target_defaults(bench_engine_plain)
