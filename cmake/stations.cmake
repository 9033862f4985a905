# Turns config/stations.conf into a header of compile-time constants, namespace stations.
set(RADIO_STATIONS_CONF ${CMAKE_SOURCE_DIR}/config/stations.conf)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RADIO_STATIONS_CONF})

# radio_station_hosts(<target> [<host>]): a library whose station_hosts.h holds the configured
# values as stations::Setting constants (key and built-in value), with every host* entry
# replaced by <host> and every directory* base by http://<host> when one is given; the listener's own stations.conf may override them at
# run time (config/station_setting.h). The tests build the programs once more against
# station_hosts_loopback (every host 127.0.0.1), so that their station links can be clicked
# against servers on this machine and never leave it; the tests' environment points
# XDG_CONFIG_HOME at a folder that holds no stations.conf.
function(radio_station_hosts target host)
  file(STRINGS ${RADIO_STATIONS_CONF} lines)
  set(body "")
  set(all "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([A-Za-z][A-Za-z0-9_]*)[ \t]*=[ \t]*(.*[^ \t])[ \t]*$")
      set(key ${CMAKE_MATCH_1})
      set(value ${CMAKE_MATCH_2})
      if(host AND key MATCHES "^host")
        set(value ${host})
      elseif(host AND key MATCHES "^directory")
        set(value "http://${host}")
      endif()
      string(APPEND body "inline constexpr Setting ${key}{\"${key}\", \"${value}\"};\n")
      string(APPEND all "    ${key},\n")
    endif()
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/generated/${target})
  file(CONFIGURE OUTPUT ${dir}/station_hosts.h CONTENT
"// Generated from config/stations.conf when the build is configured; do not edit.
#pragma once
#include \"station_setting.h\"
namespace stations {
${body}
inline constexpr Setting allSettings[] = {
${all}};
} // namespace stations
")
  add_library(${target} STATIC ${CMAKE_SOURCE_DIR}/config/station_setting.cpp)
  target_include_directories(${target} PUBLIC ${dir} ${CMAKE_SOURCE_DIR}/config)
  target_link_libraries(${target} PUBLIC platform_text)
  target_compile_options(${target} PRIVATE ${RADIO_WARNINGS})
endfunction()

radio_station_hosts(station_hosts "${STATION_HOST}")
radio_station_hosts(station_hosts_loopback 127.0.0.1)
