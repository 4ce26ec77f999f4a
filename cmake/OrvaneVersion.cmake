# The program's version, from the project() call, as a header for C++ and the
# resource script and as the manifest's assembly version. Targets that show or
# embed the version link orvane_version.
if(NOT DEFINED PROJECT_VERSION_PATCH OR PROJECT_VERSION_PATCH STREQUAL "")
  set(ORVANE_VERSION_PATCH 0)
else()
  set(ORVANE_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
if(NOT DEFINED PROJECT_VERSION_TWEAK OR PROJECT_VERSION_TWEAK STREQUAL "")
  set(ORVANE_VERSION_TWEAK 0)
else()
  set(ORVANE_VERSION_TWEAK ${PROJECT_VERSION_TWEAK})
endif()
# Windows wants four numbers in version resources and manifests: 0.2 is 0.2.0.0.
set(ORVANE_VERSION_QUAD
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${ORVANE_VERSION_PATCH}.${ORVANE_VERSION_TWEAK}")

set(ORVANE_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/src/app/orvane_version.h.in" "${ORVANE_GENERATED_DIR}/orvane_version.h" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/src/app/orvane.manifest.in" "${ORVANE_GENERATED_DIR}/orvane.manifest" @ONLY)

add_library(orvane_version INTERFACE)
target_include_directories(orvane_version INTERFACE "${ORVANE_GENERATED_DIR}")

# The executable's resource script. Tests that check the resources from inside a
# process carry them too.
set(ORVANE_RC_FILE "${PROJECT_SOURCE_DIR}/src/app/orvane.rc")
function(orvane_add_resources target)
  target_sources(${target} PRIVATE "${ORVANE_RC_FILE}")
  # The resource compiler reads these files; the build does not see that on its own.
  set_source_files_properties("${ORVANE_RC_FILE}" TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/app/orvane.ico;${ORVANE_GENERATED_DIR}/orvane.manifest;${ORVANE_GENERATED_DIR}/orvane_version.h")
  target_link_libraries(${target} PRIVATE orvane_version)
endfunction()
