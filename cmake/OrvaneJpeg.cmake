# libjpeg-turbo. Natively the system's development package; in the MinGW cross build
# the static library that scripts/lib/jpeg_turbo.sh builds from Debian's sources into
# a cache folder (ORVANE_JPEG_TURBO_ROOT, or the link it keeps in ~/.cache/orvane-deps).
# On Windows proper, point CMAKE_PREFIX_PATH (or JPEG_ROOT) at a libjpeg-turbo build.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(_orvane_jpeg_default "$ENV{ORVANE_JPEG_TURBO_ROOT}")
  if(NOT _orvane_jpeg_default)
    if(DEFINED ENV{XDG_CACHE_HOME})
      set(_orvane_jpeg_default "$ENV{XDG_CACHE_HOME}/orvane-deps/libjpeg-turbo-mingw64")
    else()
      set(_orvane_jpeg_default "$ENV{HOME}/.cache/orvane-deps/libjpeg-turbo-mingw64")
    endif()
  endif()
  set(ORVANE_JPEG_TURBO_ROOT "${_orvane_jpeg_default}" CACHE PATH "libjpeg-turbo built for Windows (include/, lib/, licences/)")
  get_filename_component(ORVANE_JPEG_TURBO_ROOT_REAL "${ORVANE_JPEG_TURBO_ROOT}" REALPATH)
  if(NOT EXISTS "${ORVANE_JPEG_TURBO_ROOT_REAL}/lib/libjpeg.a")
    message(FATAL_ERROR "libjpeg-turbo for Windows not found in ${ORVANE_JPEG_TURBO_ROOT}: "
                        "run scripts/test (or source scripts/lib/common.sh; orvane_require_jpeg_turbo)")
  endif()
  # The version-keyed folder itself, so that a new version is a new path.
  set(JPEG_INCLUDE_DIR "${ORVANE_JPEG_TURBO_ROOT_REAL}/include" CACHE PATH "" FORCE)
  set(JPEG_LIBRARY "${ORVANE_JPEG_TURBO_ROOT_REAL}/lib/libjpeg.a" CACHE FILEPATH "" FORCE)
  set(ORVANE_JPEG_LICENCES "${ORVANE_JPEG_TURBO_ROOT_REAL}/licences")
endif()
find_package(JPEG REQUIRED)
