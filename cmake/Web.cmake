# The game as a web page, built with Debian's emscripten against the libraries
# scripts/deps-web builds into AIRROUTES_WEB_PREFIX:
#   emcmake cmake -S . -B build-web -DAIRROUTES_WEB_PREFIX=.cache/web-deps/prefix
# Only the game itself is built (no tests, no benchmarks). The page's files
# end up in build-web/site/: index.html (written by us, not emscripten's
# shell), airroutes.js, airroutes.wasm and airroutes.data (the resources and
# the UI font, preloaded into the page's file system).

if(NOT AIRROUTES_WEB_PREFIX)
  message(FATAL_ERROR "set AIRROUTES_WEB_PREFIX to the prefix scripts/deps-web printed")
endif()
get_filename_component(AIRROUTES_WEB_PREFIX "${AIRROUTES_WEB_PREFIX}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")

# fmt and nlohmann-json are used header-only from the host's Debian packages.
# Only their own folders are linked into the include path: the host's
# /usr/include as a whole would bring glibc's headers into the wasm build.
set(AR_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${AR_WEB_HEADERS})
foreach(dir fmt nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/deps installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${AR_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

set(AR_WARNINGS -Wall -Wextra -Wpedantic)
set(AR_WEB_INCLUDES src ${AR_WEB_HEADERS} ${AIRROUTES_WEB_PREFIX}/include ${AIRROUTES_WEB_PREFIX}/include/SDL2)
set(AR_WEB_DEFINES FMT_HEADER_ONLY)

# Every source the desktop game builds, the SDL backend and the web backend
# included; the desktop's main() is replaced by the page's.
file(GLOB_RECURSE AR_WEB_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
foreach(dir core refdata world routes progression view ui ads app web)
  file(GLOB_RECURSE _s CONFIGURE_DEPENDS src/${dir}/*.cpp)
  list(APPEND AR_WEB_SOURCES ${_s})
endforeach()
list(FILTER AR_WEB_SOURCES EXCLUDE REGEX "/src/app/main\\.cpp$")

add_executable(airroutes ${AR_WEB_SOURCES})
target_include_directories(airroutes PRIVATE ${AR_WEB_INCLUDES})
target_compile_definitions(airroutes PRIVATE ${AR_WEB_DEFINES})
# Coroutines resume one another by tail calls (symmetric transfer), which
# clang 14 emits for WebAssembly only with the tail-call feature on.
# The game catches exceptions (a damaged table or store entry), which
# emscripten only does when asked.
target_compile_options(airroutes PRIVATE ${AR_WARNINGS} -mtail-call -fexceptions)
# clang 14 crashes splitting the delayed call's coroutine at -O2 and -O3
# ("While splitting coroutine ... CallLater"); -Os compiles it.
set_source_files_properties(src/platform/tween/DelayedCall.cpp PROPERTIES COMPILE_OPTIONS -Os)
set_target_properties(airroutes PROPERTIES OUTPUT_NAME airroutes SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)

set(AR_WEB_LIBS SDL2_ttf SDL2_image SDL2_mixer SDL2 freetype sqlite3)
foreach(lib ${AR_WEB_LIBS})
  target_link_libraries(airroutes PRIVATE ${AIRROUTES_WEB_PREFIX}/lib/lib${lib}.a)
endforeach()

# The resources as the page's preloaded data, at /resources; the UI font at
# the path the game looks for the system's DejaVu Sans.
set(AR_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${AR_WEB_FONT})
  message(FATAL_ERROR "${AR_WEB_FONT} is missing (fonts-dejavu-core)")
endif()
set(AR_WEB_JS_FUNCS ${CMAKE_BINARY_DIR}/js-library-funcs.json)
file(WRITE ${AR_WEB_JS_FUNCS} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(airroutes PRIVATE
  -mtail-call
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2
  -sEXIT_RUNTIME=0
  # The save folder lives in the browser's IndexedDB.
  -lidbfs.js
  # SDL's audio calls these from its JavaScript side (read from a file: a
  # '$' on the command line does not survive CMake's link script).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${AR_WEB_JS_FUNCS}
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
  "SHELL:--preload-file ${AR_WEB_FONT}@${AR_WEB_FONT}")
set_property(TARGET airroutes APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/resources)

# The page itself, copied beside the game's files on every build.
add_custom_target(airroutes_site ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/src/web/site ${CMAKE_BINARY_DIR}/site
  COMMENT "Copying the page into site/")

# The page's service worker (cmake/WebServiceWorker.cmake), written after the
# game and the page so that its version covers them.
add_custom_target(airroutes_sw ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${CMAKE_BINARY_DIR}/site -DTEMPLATE=${CMAKE_SOURCE_DIR}/src/web/sw.js.in
          -P ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  COMMENT "Writing the page's service worker")
add_dependencies(airroutes_sw airroutes airroutes_site)
