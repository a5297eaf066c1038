# Compiler flags every project target gets through pw_target_defaults().
add_library(pw_flags INTERFACE)
target_compile_options(pw_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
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
