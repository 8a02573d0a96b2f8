# Per-target warnings and sanitizers; nothing is set globally.
function(brindlet_target_settings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wundef -Wformat=2 -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
  if(BRINDLET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Coverage feedback for libFuzzer in every object of a fuzzing build.
  if(BRINDLET_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(BRINDLET_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Collects the sources of a folder tree; new files are picked up at the next build.
function(brindlet_glob_sources out_var)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
