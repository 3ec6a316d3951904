# simdjson and pugixml for the WebAssembly build, compiled from the Debian source packages that
# scripts/build_web.sh unpacks (their -dev packages hold no sources to build for another target).

set(TORVEL_WEB_SOURCES "${PROJECT_SOURCE_DIR}/build/web-sources" CACHE PATH
  "Where scripts/build_web.sh unpacks the simdjson and pugixml source packages")
file(GLOB simdjson_dir LIST_DIRECTORIES true "${TORVEL_WEB_SOURCES}/simdjson-*")
file(GLOB pugixml_dir LIST_DIRECTORIES true "${TORVEL_WEB_SOURCES}/pugixml-*")
if(NOT simdjson_dir OR NOT pugixml_dir)
  message(FATAL_ERROR "No simdjson or pugixml sources in ${TORVEL_WEB_SOURCES}: run scripts/build_web.sh")
endif()

add_library(torvel_web_simdjson STATIC ${simdjson_dir}/singleheader/simdjson.cpp)
target_include_directories(torvel_web_simdjson SYSTEM PUBLIC ${simdjson_dir}/singleheader)
target_compile_features(torvel_web_simdjson PUBLIC cxx_std_20)
add_library(simdjson::simdjson ALIAS torvel_web_simdjson)

add_library(torvel_web_pugixml STATIC ${pugixml_dir}/src/pugixml.cpp)
target_include_directories(torvel_web_pugixml SYSTEM PUBLIC ${pugixml_dir}/src)
add_library(pugixml::pugixml ALIAS torvel_web_pugixml)
