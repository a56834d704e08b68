# One rule for every source folder: <folder>/*.cpp is its core library,
# which never links Qt Widgets, and <folder>/ui/*.cpp holds its windows,
# which all build into one library with the program's other windows.
# New units are picked up without editing any CMakeLists.txt.
function(pellimar_core_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# The windows of every folder, with the stand-in controls of platform/ui:
# they call each other's handlers, so they form one library.
function(pellimar_windows_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXTRA" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/ui/*.cpp)
  add_library(${name} STATIC ${sources} ${ARG_EXTRA})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} Qt6::Widgets Qt6::PrintSupport)
endfunction()

# One GoogleTest binary per test folder; WINDOWS marks binaries that
# create widgets and run on the offscreen platform, with the window tests'
# fixtures.
function(pellimar_test_binary name)
  cmake_parse_arguments(ARG "WINDOWS" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
  target_compile_definitions(${name} PRIVATE PELLIMAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_WINDOWS)
    target_link_libraries(${name} PRIVATE test_window_main)
  else()
    target_link_libraries(${name} PRIVATE test_support test_main)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
