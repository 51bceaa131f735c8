# Writes the service worker into a built page: web_service_worker.js with every file it keeps, the
# SHA-256 of each, and the build's name hashed from them (and from the worker's own code).
#
#   cmake -DPAGE_DIR=<the built page> -P web_service_worker.cmake
#
# It runs on the files as built, after every build, since the worker must name the very bytes served;
# the output is rewritten only when it changes. The kept files are the page's own and the icons its
# manifest names.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PAGE_DIR)
  message(FATAL_ERROR "usage: cmake -DPAGE_DIR=<the built page> -P web_service_worker.cmake")
endif()
set(template ${CMAKE_CURRENT_LIST_DIR}/web_service_worker.js)
set(manifest_name manifest.webmanifest)

set(kept index.html offline.js splinora.js splinora.wasm data/font.bmp ${manifest_name})
file(READ ${PAGE_DIR}/${manifest_name} manifest)
string(JSON icon_count ERROR_VARIABLE no_icons LENGTH "${manifest}" icons)
if(no_icons)
  message(FATAL_ERROR "${PAGE_DIR}/${manifest_name}: no icons (${no_icons})")
endif()
math(EXPR last_icon "${icon_count} - 1")
foreach(index RANGE ${last_icon})
  string(JSON source GET "${manifest}" icons ${index} src)
  string(REGEX REPLACE "^\\./" "" source "${source}")
  list(APPEND kept ${source})
endforeach()
list(REMOVE_DUPLICATES kept)

# The worker's own code is part of the build: a changed worker gets a cache of its own, so that a
# failed install of it can never delete the cache the active worker answers from.
file(SHA256 ${template} build_input)
set(SPLINORA_KEPT "")
foreach(path IN LISTS kept)
  if(NOT EXISTS ${PAGE_DIR}/${path})
    message(FATAL_ERROR "${PAGE_DIR}/${path} is missing: the service worker would keep a page that cannot load")
  endif()
  file(SHA256 ${PAGE_DIR}/${path} digest)
  string(APPEND SPLINORA_KEPT "  '${path}': '${digest}',\n")
  string(APPEND build_input " ${path} ${digest}")
endforeach()
string(SHA256 build "${build_input}")
string(SUBSTRING ${build} 0 16 SPLINORA_BUILD)

configure_file(${template} ${PAGE_DIR}/service-worker.js @ONLY)
