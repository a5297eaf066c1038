# Front-end figures: headless software rendering of the reference canvas.
pw_add_bench(frontend_bench ${CMAKE_CURRENT_LIST_DIR}/frontend_bench.cpp LIBS photowords_app frontend_sdl)
target_compile_definitions(frontend_bench PRIVATE PW_ASSETS_DIR="${PW_ASSETS_DIR}"
                                                  PW_BENCH_RESOURCES="${CMAKE_SOURCE_DIR}/assets/levels")

# At rest in a real window (needs a display: scripts/bench-idle runs it under Xvfb).
add_executable(bench_idle ${CMAKE_CURRENT_LIST_DIR}/idle_bench.cpp)
target_link_libraries(bench_idle PRIVATE photowords_app frontend_sdl)
pw_target_defaults(bench_idle)
target_compile_definitions(bench_idle PRIVATE PW_ASSETS_DIR="${PW_ASSETS_DIR}"
                                              PW_BENCH_RESOURCES="${CMAKE_SOURCE_DIR}/assets/levels")
