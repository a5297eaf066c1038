# The screen audit: every scene and dialog, in every language, on the shipped pack,
# checked for contrast, tappable sizes, text that does not fit and glyphs the font lacks.
pw_add_test(screen_audit_tests ${CMAKE_CURRENT_LIST_DIR}/ScreenAuditTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PlayFeelAuditTest.cpp LIBS play_harness frontend_sdl)
target_compile_definitions(screen_audit_tests PRIVATE PW_PACK_DIR="${CMAKE_SOURCE_DIR}/assets/levels")
# The page's font cuts (built for the content tests) must show every label too.
target_link_libraries(screen_audit_tests PRIVATE content_tool)
add_dependencies(screen_audit_tests content_web_fonts)
target_compile_definitions(screen_audit_tests PRIVATE PW_WEB_FONTS="${CMAKE_BINARY_DIR}/web-fonts")
