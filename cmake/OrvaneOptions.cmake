# Compiler settings shared by every target of the project.
add_library(orvane_options INTERFACE)

if(MSVC)
  target_compile_options(orvane_options INTERFACE /W4 /permissive- /utf-8)
else()
  target_compile_options(orvane_options INTERFACE -Wall -Wextra)
endif()

if(WIN32)
  # Wide-character Win32 API everywhere; no min/max macros.
  target_compile_definitions(orvane_options INTERFACE
    UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  if(MINGW)
    # One self-contained executable: no libstdc++/libgcc/winpthread DLLs next to it.
    target_link_options(orvane_options INTERFACE -static -static-libgcc -static-libstdc++)
  endif()
endif()

if(ORVANE_SANITIZE AND NOT WIN32 AND NOT MSVC)
  target_compile_options(orvane_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(orvane_options INTERFACE -fsanitize=address,undefined)
endif()

if(ORVANE_BUILD_FUZZERS AND NOT WIN32 AND NOT MSVC)
  # Coverage feedback for libFuzzer in every library the targets link.
  target_compile_options(orvane_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Small helper: a subsystem library made of portable sources plus platform glue.
#   orvane_add_library(name PORTABLE a.cpp ... WIN32 a_win.cpp ... POSIX a_posix.cpp ... DEPS lib ...)
function(orvane_add_library name)
  cmake_parse_arguments(ARG "" "" "PORTABLE;WIN32;POSIX;DEPS;WIN32_LIBS" ${ARGN})
  set(sources ${ARG_PORTABLE})
  if(WIN32)
    list(APPEND sources ${ARG_WIN32})
  else()
    list(APPEND sources ${ARG_POSIX})
  endif()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE orvane_options ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC orvane_options ${ARG_DEPS})
  if(WIN32 AND ARG_WIN32_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_WIN32_LIBS})
  endif()
endfunction()
