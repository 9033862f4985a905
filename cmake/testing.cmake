include(GoogleTest)
# Every CTest suite carries exactly two labels: one area and one kind. `ctest -L <label>` picks
# by either, and scripts/test picks its stages by kind.
#
# Areas: the folder of code a suite tests (platform/<area>, a program, tools/, data/; "support"
# for the tests' own fixtures).
set(RADIO_TEST_AREAS audio desktop directory image player playlist process store text toolkit webview
    streamplayer webplayer tools data support)
# Kinds: what a suite needs in order to run, and so the stages it runs in.
#   unit         one part in one process, with only what the suite starts itself (loopback
#                servers, a private session bus, a virtual display, offscreen Qt)
#   hostile      the same fed broken or hostile input: files, servers, playlists, fuzz corpora
#   integration  a program's windows and loop in one process, or real heavy peers: the web
#                engine, a sound server, Icecast, the real output's clock
#   display      a program's windows on a real X server (Xvfb) in one process
#   e2e          the real program binaries (Xvfb, a private session bus, the desktop's peers)
#   fuzz         a libFuzzer run (the fuzz build only)
#   tsan         the ThreadSanitizer build of the engine's concurrency suite
set(RADIO_TEST_KINDS unit hostile integration display e2e fuzz tsan)
# The kinds that the AddressSanitizer + UndefinedBehaviorSanitizer build runs. The web engine and
# the real programs stay out: their cost is in code the sanitizers do not see.
set(RADIO_SANITIZED_KINDS unit hostile)

# The suites of the sanitized kinds, so that the sanitizer build builds just those; and the
# label expression that picks them (scripts/test reads it from the build folder).
if(NOT TARGET sanitized_suites)
  add_custom_target(sanitized_suites)
endif()
list(JOIN RADIO_SANITIZED_KINDS "|" radio_sanitized_kinds)
file(WRITE ${CMAKE_BINARY_DIR}/sanitized_labels.txt "^(${radio_sanitized_kinds})$\n")

# radio_check_labels(<what> <area> <kind>): stops the configuration unless both are known.
function(radio_check_labels what area kind)
  if(NOT area OR NOT area IN_LIST RADIO_TEST_AREAS)
    message(FATAL_ERROR "${what}: AREA '${area}' is not one of: ${RADIO_TEST_AREAS}")
  endif()
  if(NOT kind OR NOT kind IN_LIST RADIO_TEST_KINDS)
    message(FATAL_ERROR "${what}: KIND '${kind}' is not one of: ${RADIO_TEST_KINDS}")
  endif()
endfunction()

# radio_labels(<test>... AREA <area> KIND <kind> [TARGET <executable>])
# Labels tests added with add_test. TARGET names the executable they run, which the sanitizer
# build then builds when the kind is a sanitized one.
function(radio_labels)
  cmake_parse_arguments(L "" "AREA;KIND;TARGET" "" ${ARGN})
  radio_check_labels("${L_UNPARSED_ARGUMENTS}" "${L_AREA}" "${L_KIND}")
  set_tests_properties(${L_UNPARSED_ARGUMENTS} PROPERTIES LABELS "${L_AREA};${L_KIND}")
  if(L_TARGET AND L_KIND IN_LIST RADIO_SANITIZED_KINDS)
    add_dependencies(sanitized_suites ${L_TARGET})
  endif()
endfunction()

# radio_test(<name> AREA <area> KIND <kind> SOURCES ... LIBS ... [FIXTURES ...]
#            [RESOURCE_LOCK ...] [SERIAL])
# One GoogleTest executable whose tests CTest discovers. Every discovered test runs headless
# (QT_QPA_PLATFORM=offscreen, SDL_AUDIODRIVER=dummy) with the suite's two labels, required
# fixtures and resource locks. These are list values, which the PROPERTIES of
# gtest_discover_tests would split, so they are applied by a small script that CTest runs after
# discovery. SERIAL runs each test of the suite alone, for suites that time what a listener hears.
# No listener's stations.conf reaches a test, and no test writes into the listener's own
# stations, history or settings: the XDG folders name folders of the build.
set(RADIO_TEST_FOLDERS "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/no-user-config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/no-user-data;XDG_STATE_HOME=${CMAKE_BINARY_DIR}/no-user-state")

function(radio_test name)
  cmake_parse_arguments(T "SERIAL" "AREA;KIND" "SOURCES;LIBS;FIXTURES;RESOURCE_LOCK" ${ARGN})
  radio_check_labels(${name} "${T_AREA}" "${T_KIND}")
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${RADIO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  if(T_KIND IN_LIST RADIO_SANITIZED_KINDS)
    add_dependencies(sanitized_suites ${name})
  endif()
  set(props "ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;${RADIO_TEST_FOLDERS}]==]")
  string(APPEND props " LABELS [==[${T_AREA};${T_KIND}]==]")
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
