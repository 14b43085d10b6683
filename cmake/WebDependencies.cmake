# The browser build takes its libraries from Debian's own header-only packages. Emscripten's
# toolchain finds nothing outside its own sysroot, and the system's include folder would bring the
# host's C library along, so each library's folder is linked on its own into one folder here.
set(CUBESHIFT_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${CUBESHIFT_WEB_HEADERS})
foreach(folder nlohmann fmt glm CLI stb)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps web")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${CUBESHIFT_WEB_HEADERS}/${folder} SYMBOLIC)
endforeach()

function(cubeshift_header_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${CUBESHIFT_WEB_HEADERS} ${CMAKE_SOURCE_DIR}/web/shims)
  target_compile_definitions(${name} INTERFACE ${ARGN})
endfunction()
cubeshift_header_library(nlohmann_json::nlohmann_json)
cubeshift_header_library(fmt::fmt FMT_HEADER_ONLY)
cubeshift_header_library(glm::glm)
cubeshift_header_library(CLI11::CLI11)
# The page runs on one thread: requests and sound are the browser's own, and nothing the game does
# in play starts a thread.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The pictures, rasterised by the desktop build's cubeshift_picture_atlas (make web runs it).
set(CUBESHIFT_PICTURE_ATLAS "" CACHE PATH "The picture atlas folder cubeshift_picture_atlas wrote")

# The page: the game's .js and .wasm, its assets, pictures and fonts packed into one data file the
# loader fetches with a progress bar, and index.html around them, all in the build folder.
function(cubeshift_web_page target)
  set(fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
  # SHELL: keeps each pair whole; CMake would otherwise merge the repeated option.
  set(packed "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
  foreach(font ${fonts})
    if(NOT EXISTS ${font})
      message(FATAL_ERROR "${font} is missing: run scripts/install-deps web")
    endif()
    list(APPEND packed "SHELL:--preload-file ${font}@${font}")
  endforeach()
  if(NOT EXISTS ${CUBESHIFT_PICTURE_ATLAS}/index.json)
    message(FATAL_ERROR "CUBESHIFT_PICTURE_ATLAS names no picture atlas: make web writes one with cubeshift_picture_atlas")
  endif()
  list(APPEND packed "SHELL:--preload-file ${CUBESHIFT_PICTURE_ATLAS}@/assets/PictureAtlas")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CUBESHIFT_PICTURE_ATLAS}/index.json)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
    -sFETCH=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[FS,ccall]
    -sEXPORTED_FUNCTIONS=[_main]
    -sENVIRONMENT=web
    ${packed}
    --js-library ${CMAKE_SOURCE_DIR}/web/page/library.js --pre-js ${CMAKE_SOURCE_DIR}/web/page/storage.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/library.js ${CMAKE_SOURCE_DIR}/web/page/storage.js)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/page/index.html $<TARGET_FILE_DIR:${target}>/index.html)
endfunction()

# emcc's optimiser runs on node and needs Debian's node-acorn, which lies where a node from
# outside Debian does not look.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
