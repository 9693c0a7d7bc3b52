# Warnings and sanitizers for the project's own targets.
function(telvaru_uyarilar hedef)
  target_compile_options(${hedef} PRIVATE
    -Wall -Wextra -Werror -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough)
endfunction()

if(TELVARU_SANITIZER STREQUAL "asan")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TELVARU_SANITIZER STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TELVARU_SANITIZER STREQUAL "")
  message(FATAL_ERROR "TELVARU_SANITIZER must be empty, asan or tsan")
endif()
