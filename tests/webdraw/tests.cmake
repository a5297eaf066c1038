# The browser's drawing (records and their string table) built natively
# against a fake page, so its bookkeeping is tested without a browser.
pw_add_test(web_draw_tests
  ${CMAKE_CURRENT_LIST_DIR}/WebDrawTest.cpp
  ${CMAKE_SOURCE_DIR}/frontend/web/src/WebDraw.cpp
  LIBS frontend_draw
)
target_include_directories(web_draw_tests PRIVATE ${CMAKE_SOURCE_DIR}/frontend/web/include)
