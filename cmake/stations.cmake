# Turns config/stations.conf into a header of compile-time constants, namespace stations.
set(RADIO_STATIONS_CONF ${CMAKE_SOURCE_DIR}/config/stations.conf)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RADIO_STATIONS_CONF})
file(STRINGS ${RADIO_STATIONS_CONF} radio_conf_lines)
set(radio_conf_body "")
foreach(line IN LISTS radio_conf_lines)
  if(line MATCHES "^[ \t]*([A-Za-z][A-Za-z0-9_]*)[ \t]*=[ \t]*(.*[^ \t])[ \t]*$")
    set(key ${CMAKE_MATCH_1})
    set(value ${CMAKE_MATCH_2})
    if(STATION_HOST AND key MATCHES "^host")
      set(value ${STATION_HOST})
    endif()
    string(APPEND radio_conf_body "inline constexpr std::string_view ${key} = \"${value}\";\n")
  endif()
endforeach()
set(RADIO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${RADIO_GENERATED_DIR}/station_hosts.h CONTENT
"// Generated from config/stations.conf when the build is configured; do not edit.
#pragma once
#include <string_view>
namespace stations {
${radio_conf_body}} // namespace stations
")
add_library(station_hosts INTERFACE)
target_include_directories(station_hosts INTERFACE ${RADIO_GENERATED_DIR})
