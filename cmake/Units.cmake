# One rule for every source folder: <folder>/*.cpp is its core library,
# which never links Qt Widgets, and <folder>/ui/*.cpp holds its windows,
# which all build into one library with the program's other windows; the
# ui/ of platform and album holds controls under every window instead, a
# library of its own.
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

# A folder's ui/*.cpp as a library of its own, for controls that call no
# window: the windows build over it, and the linker keeps it from calling
# them.
function(pellimar_ui_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} Qt6::Widgets)
  set_property(GLOBAL APPEND PROPERTY PELLIMAR_UI_LIBRARY_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR}/ui)
endfunction()

# The windows of every folder: they call each other's handlers, so they
# form one library, over the folders' own ui libraries.
function(pellimar_windows_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXTRA" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/ui/*.cpp)
  get_property(own_libraries GLOBAL PROPERTY PELLIMAR_UI_LIBRARY_FOLDERS)
  foreach(folder IN LISTS own_libraries)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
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
