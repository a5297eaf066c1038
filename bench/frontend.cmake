# Front-end figures: headless software rendering of the reference canvas.
pw_add_bench(frontend_bench ${CMAKE_CURRENT_LIST_DIR}/frontend_bench.cpp LIBS photowords_app frontend_sdl)
target_compile_definitions(frontend_bench PRIVATE PW_ASSETS_DIR="${PW_ASSETS_DIR}"
                                                  PW_BENCH_RESOURCES="${CMAKE_SOURCE_DIR}/assets/levels")
