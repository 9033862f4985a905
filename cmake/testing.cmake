include(GoogleTest)
# Every suite labelled "unit" (and every fuzz corpus replay) is a dependency of unit_suites, so
# the sanitizer build can build just those.
if(NOT TARGET unit_suites)
  add_custom_target(unit_suites)
endif()
# radio_test(<name> SOURCES ... LIBS ... [LABELS ...] [FIXTURES ...] [RESOURCE_LOCK ...] [SERIAL])
# One GoogleTest executable whose tests CTest discovers. Every discovered test runs headless
# (QT_QPA_PLATFORM=offscreen, SDL_AUDIODRIVER=dummy) with the given labels, required fixtures
# and resource locks. These are list values, which the PROPERTIES of gtest_discover_tests would
# split, so they are applied by a small script that CTest runs after discovery. SERIAL runs each
# test of the suite alone, for suites that time what a listener hears.
# No listener's stations.conf reaches a test, and no test writes into the listener's own
# stations, history or settings: the XDG folders name folders of the build.
set(RADIO_TEST_FOLDERS "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/no-user-config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/no-user-data;XDG_STATE_HOME=${CMAKE_BINARY_DIR}/no-user-state")

function(radio_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;LABELS;FIXTURES;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${RADIO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  if("unit" IN_LIST T_LABELS)
    add_dependencies(unit_suites ${name})
  endif()
  set(props "ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;${RADIO_TEST_FOLDERS}]==]")
  if(T_LABELS)
    string(APPEND props " LABELS [==[${T_LABELS}]==]")
  endif()
  if(T_FIXTURES)
    string(APPEND props " FIXTURES_REQUIRED [==[${T_FIXTURES}]==]")
  endif()
  if(T_RESOURCE_LOCK)
    string(APPEND props " RESOURCE_LOCK [==[${T_RESOURCE_LOCK}]==]")
  endif()
  if(T_SERIAL)
    string(APPEND props " RUN_SERIAL TRUE")
  endif()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake
    "foreach(test IN LISTS ${name}_TESTS)\n  set_tests_properties(\"\${test}\" PROPERTIES ${props})\nendforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
endfunction()
