# The page's build under emscripten: the C libraries come from scripts/build-web-deps (their
# prefixes in CUBRIK_WEB_PREFIXES), never from the machine's own /usr, whose headers are for
# another target. nlohmann-json is header-only, so its headers alone are lent from the machine.
include_guard(GLOBAL)

set(CUBRIK_WEB_PREFIXES "" CACHE STRING "The web libraries' install prefixes, ;-separated")
# pkg-config's answers stay in the cache: libraries in other folders (another version, or built
# another way) are looked up again.
if(NOT CUBRIK_WEB_PREFIXES STREQUAL "${_cubrik_web_prefixes_seen}")
  get_cmake_property(_cached CACHE_VARIABLES)
  foreach(_name ${_cached})
    if(_name MATCHES "^(__pkg_config_checked_|pkgcfg_lib_)")
      unset(${_name} CACHE)
    endif()
  endforeach()
  set(_cubrik_web_prefixes_seen "${CUBRIK_WEB_PREFIXES}" CACHE INTERNAL "")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${CUBRIK_WEB_PREFIXES})
set(ENV{PKG_CONFIG_LIBDIR} "")
set(_pc "")
foreach(prefix ${CUBRIK_WEB_PREFIXES})
  list(APPEND _pc ${prefix}/lib/pkgconfig ${prefix}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" _pc "${_pc}")
set(ENV{PKG_CONFIG_PATH} "${_pc}")
set(ENV{PKG_CONFIG_LIBDIR} "${_pc}")
# pkg-config files of these prefixes already name absolute paths.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# /usr/include/nlohmann alone, in a folder of its own.
set(_json ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${_json})
if(NOT EXISTS ${_json}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${_json}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_json})
set(nlohmann_json_FOUND TRUE)
set(nlohmann_json_DIR ${PROJECT_SOURCE_DIR}/cmake/web CACHE PATH "" FORCE)
