# Compiler flags every project target gets through pw_target_defaults().
add_library(pw_flags INTERFACE)
target_compile_options(pw_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(EMSCRIPTEN)
  # The browser's standard library lacks <coroutine> and std::bit_cast; this
  # folder maps them onto what it has. Its compiler warns that the
  # experimental coroutines it maps onto are deprecated.
  target_include_directories(pw_flags SYSTEM BEFORE INTERFACE ${CMAKE_SOURCE_DIR}/cmake/web-compat)
  target_compile_options(pw_flags INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine)
  # The save reader keeps a damaged file aside by catching what the decoder throws.
  target_link_options(pw_flags INTERFACE -fexceptions)
endif()
if(PW_WERROR)
  target_compile_options(pw_flags INTERFACE -Werror)
endif()
if(PW_SANITIZE)
  target_compile_options(pw_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pw_flags INTERFACE -fsanitize=address,undefined)
endif()

function(pw_target_defaults target)
  target_link_libraries(${target} PRIVATE pw_flags)
endfunction()
