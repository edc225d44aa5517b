# The engine for a web page: the same engine library over the web backend
# (src/platform/web/), as WebAssembly with threads. scripts/web-build
# configures this with the Emscripten toolchain over the libraries that
# scripts/web-deps built from Debian's sources (NOVEL_WEB_DEPS). What a web
# folder needs of the engine ends up in page/: index.html, the page script
# and its service worker, novel.js, novel.wasm, novel.worker.js and the
# fonts/ the page has instead of system fonts. novel-tool web adds a game.

set(NOVEL_WEB_DEPS "" CACHE PATH "the prefix scripts/web-deps built the web libraries into")
if(NOT EXISTS "${NOVEL_WEB_DEPS}/lib/libavcodec.a")
  message(FATAL_ERROR "NOVEL_WEB_DEPS (${NOVEL_WEB_DEPS}) holds no web libraries: run scripts/web-deps")
endif()
set(NOVEL_WEB_FONT "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf" CACHE FILEPATH
    "the Japanese gothic face bundled with the page (the desktop's IPAGothic)")
set(NOVEL_WEB_FONT_LICENSE "/usr/share/doc/fonts-ipafont-gothic/copyright" CACHE FILEPATH
    "its licence, shipped beside it")

set(CMAKE_CXX_FLAGS_RELEASE "-O2")
set(CMAKE_C_FLAGS_RELEASE "-O2")
# Threads need shared memory; catching exceptions keeps the engine's
# reports for what it cannot allocate or read.
set(WEB_FLAGS -pthread -sDISABLE_EXCEPTION_CATCHING=0)
add_compile_options(${WEB_FLAGS} -Wall -Wextra -Wno-unused-parameter)
add_link_options(${WEB_FLAGS})

set(DEPS_INCLUDE ${NOVEL_WEB_DEPS}/include ${NOVEL_WEB_DEPS}/include/freetype2 ${NOVEL_WEB_DEPS}/include/pixman-1)
set(DEPS_LIB ${NOVEL_WEB_DEPS}/lib)

# --- the platform layer: the shared part, the null backend (headless runs),
# the web backend and the movie decoder, linked in.
file(GLOB PLATFORM_SRC CONFIGURE_DEPENDS src/platform/*.cpp src/platform/mixer/*.cpp src/platform/null/*.cpp
     src/platform/web/*.cpp src/platform/movie/*.cpp)
foreach(desktop PictureScaler FontConfigLookup MovieModule ProcessClock Cpu CrashGuard QuitSignal)
  list(REMOVE_ITEM PLATFORM_SRC ${CMAKE_SOURCE_DIR}/src/platform/${desktop}.cpp)
endforeach()
add_library(novelplatform STATIC ${PLATFORM_SRC})
target_include_directories(novelplatform PUBLIC src)
target_include_directories(novelplatform PRIVATE ${DEPS_INCLUDE})
target_link_libraries(novelplatform PRIVATE
  ${DEPS_LIB}/libavformat.a ${DEPS_LIB}/libavcodec.a ${DEPS_LIB}/libswscale.a ${DEPS_LIB}/libswresample.a
  ${DEPS_LIB}/libavutil.a ${DEPS_LIB}/libfreetype.a ${DEPS_LIB}/libpixman-1.a)

# --- the engine library, as on the desktop; the SSE2 row loops become
# WebAssembly's 128-bit vectors, and there is no AVX2. The compiler's own
# vectorizing stays off there: for WebAssembly it miscompiles some loops.
file(GLOB_RECURSE ENGINE_SRC CONFIGURE_DEPENDS src/*.cpp)
list(FILTER ENGINE_SRC EXCLUDE REGEX "/src/(app|platform)/")
list(REMOVE_ITEM ENGINE_SRC ${CMAKE_SOURCE_DIR}/src/image/PixelRowsAvx2.cpp)
set_source_files_properties(src/image/PixelRowsSse2.cpp PROPERTIES
  COMPILE_OPTIONS "-msimd128;-msse2;-fno-vectorize;-fno-slp-vectorize")
add_library(novelcore STATIC ${ENGINE_SRC})
target_include_directories(novelcore PUBLIC src)
target_include_directories(novelcore PRIVATE ${NOVEL_WEB_DEPS}/include)
target_link_libraries(novelcore PUBLIC novelplatform
  ${DEPS_LIB}/libpng16.a ${DEPS_LIB}/libvorbisfile.a ${DEPS_LIB}/libvorbis.a ${DEPS_LIB}/libogg.a ${DEPS_LIB}/libz.a)

# --- the program and its page.
set(PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(PAGE_SRC ${CMAKE_SOURCE_DIR}/src/platform/web/page)
add_executable(novel src/app/WebMain.cpp src/app/CommandLine.cpp)
target_link_libraries(novel PRIVATE novelcore)
set_target_properties(novel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PAGE_DIR}
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/library.js)
target_link_options(novel PRIVATE
  --js-library ${CMAKE_SOURCE_DIR}/src/platform/web/library.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sMAXIMUM_MEMORY=2GB
  # Streaming workers, the movie decoder, the mixer, screenshots and the
  # movie module's loader: started ahead so a thread never waits for the
  # page to give it a worker.
  -sPTHREAD_POOL_SIZE=12 -sENVIRONMENT=web,worker
  -sEXPORTED_RUNTIME_METHODS=FS -sFORCE_FILESYSTEM=1)
set(PAGE_FILES ${PAGE_DIR}/index.html ${PAGE_DIR}/novel-page.js ${PAGE_DIR}/sw.js
    ${PAGE_DIR}/fonts/ipag.ttf ${PAGE_DIR}/fonts/LICENSE-IPAfont.txt)
add_custom_command(OUTPUT ${PAGE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PAGE_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${PAGE_SRC}/index.html ${PAGE_SRC}/novel-page.js ${PAGE_SRC}/sw.js ${PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${NOVEL_WEB_FONT} ${PAGE_DIR}/fonts/ipag.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${NOVEL_WEB_FONT_LICENSE} ${PAGE_DIR}/fonts/LICENSE-IPAfont.txt
  DEPENDS ${PAGE_SRC}/index.html ${PAGE_SRC}/novel-page.js ${PAGE_SRC}/sw.js ${NOVEL_WEB_FONT} ${NOVEL_WEB_FONT_LICENSE}
  COMMENT "The web page: page/")
add_custom_target(page ALL DEPENDS ${PAGE_FILES})
