# libwebp: the decoder and the demuxer (still and animated WebP files), and the muxer with
# which the tests write animated files and Exif chunks. Natively the system's development
# package; in the MinGW cross build the static libraries that scripts/lib/webp.sh builds
# from Debian's sources into a cache folder (ORVANE_WEBP_ROOT, or the link it keeps in
# ~/.cache/orvane-deps). On Windows proper, point CMAKE_PREFIX_PATH (or ORVANE_WEBP_ROOT)
# at a libwebp build. Gives the targets WebP::webp, WebP::webpdemux and WebP::webpmux.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(_orvane_webp_default "$ENV{ORVANE_WEBP_ROOT}")
  if(NOT _orvane_webp_default)
    if(DEFINED ENV{XDG_CACHE_HOME})
      set(_orvane_webp_default "$ENV{XDG_CACHE_HOME}/orvane-deps/libwebp-mingw64")
    else()
      set(_orvane_webp_default "$ENV{HOME}/.cache/orvane-deps/libwebp-mingw64")
    endif()
  endif()
  set(ORVANE_WEBP_ROOT "${_orvane_webp_default}" CACHE PATH "libwebp built for Windows (include/, lib/, licences/)")
  get_filename_component(ORVANE_WEBP_ROOT_REAL "${ORVANE_WEBP_ROOT}" REALPATH)
  foreach(lib webp webpdemux webpmux)
    if(NOT EXISTS "${ORVANE_WEBP_ROOT_REAL}/lib/lib${lib}.a")
      message(FATAL_ERROR "libwebp for Windows not found in ${ORVANE_WEBP_ROOT}: "
                          "run scripts/test (or source scripts/lib/common.sh; orvane_require_webp)")
    endif()
  endforeach()
  # The version-keyed folder itself, so that a new version is a new path. Set outright:
  # the toolchain's find root would move any search under the MinGW sysroot.
  set(WEBP_INCLUDE_DIR "${ORVANE_WEBP_ROOT_REAL}/include" CACHE PATH "" FORCE)
  set(WEBP_LIBRARY "${ORVANE_WEBP_ROOT_REAL}/lib/libwebp.a" CACHE FILEPATH "" FORCE)
  set(WEBP_DEMUX_LIBRARY "${ORVANE_WEBP_ROOT_REAL}/lib/libwebpdemux.a" CACHE FILEPATH "" FORCE)
  set(WEBP_MUX_LIBRARY "${ORVANE_WEBP_ROOT_REAL}/lib/libwebpmux.a" CACHE FILEPATH "" FORCE)
  set(ORVANE_WEBP_LICENCES "${ORVANE_WEBP_ROOT_REAL}/licences")
else()
  set(ORVANE_WEBP_ROOT "" CACHE PATH "A libwebp build (include/, lib/) to use instead of the system's")
  set(_orvane_webp_hints)
  if(ORVANE_WEBP_ROOT)
    set(_orvane_webp_hints HINTS "${ORVANE_WEBP_ROOT}")
  endif()
  find_path(WEBP_INCLUDE_DIR webp/decode.h ${_orvane_webp_hints} PATH_SUFFIXES include)
  find_library(WEBP_LIBRARY NAMES webp libwebp ${_orvane_webp_hints} PATH_SUFFIXES lib)
  find_library(WEBP_DEMUX_LIBRARY NAMES webpdemux libwebpdemux ${_orvane_webp_hints} PATH_SUFFIXES lib)
  find_library(WEBP_MUX_LIBRARY NAMES webpmux libwebpmux ${_orvane_webp_hints} PATH_SUFFIXES lib)
  if(NOT WEBP_INCLUDE_DIR OR NOT WEBP_LIBRARY OR NOT WEBP_DEMUX_LIBRARY OR NOT WEBP_MUX_LIBRARY)
    message(FATAL_ERROR "libwebp (with libwebpdemux and libwebpmux) not found: on Debian install libwebp-dev, "
                        "elsewhere point CMAKE_PREFIX_PATH or ORVANE_WEBP_ROOT at a libwebp build")
  endif()
endif()

if(NOT TARGET WebP::webp)
  add_library(WebP::webp UNKNOWN IMPORTED)
  set_target_properties(WebP::webp PROPERTIES IMPORTED_LOCATION "${WEBP_LIBRARY}"
                                              INTERFACE_INCLUDE_DIRECTORIES "${WEBP_INCLUDE_DIR}")
  add_library(WebP::webpdemux UNKNOWN IMPORTED)
  set_target_properties(WebP::webpdemux PROPERTIES IMPORTED_LOCATION "${WEBP_DEMUX_LIBRARY}"
                                                   INTERFACE_LINK_LIBRARIES WebP::webp)
  add_library(WebP::webpmux UNKNOWN IMPORTED)
  set_target_properties(WebP::webpmux PROPERTIES IMPORTED_LOCATION "${WEBP_MUX_LIBRARY}"
                                                 INTERFACE_LINK_LIBRARIES WebP::webp)
endif()
