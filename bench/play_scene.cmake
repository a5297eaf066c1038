pw_add_bench(bench_play_scene ${CMAKE_CURRENT_LIST_DIR}/play_scene.cpp LIBS game engine frontend_sdl)
target_compile_definitions(bench_play_scene PRIVATE PW_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
