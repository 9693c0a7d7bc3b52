# The libraries of the Windows cross-build, which Debian has only for the host: the JSON headers
# through a folder that holds nothing else (the host's /usr/include must never reach MinGW's
# include path), GoogleTest built from Debian's sources. The times client's transport and the
# Unicode case mapping use the system's own libraries on Windows, not curl and ICU.
set(TELVARU_DISARIDAN ${CMAKE_BINARY_DIR}/disaridan)
file(MAKE_DIRECTORY ${TELVARU_DISARIDAN})
file(CREATE_LINK /usr/include/nlohmann ${TELVARU_DISARIDAN}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${TELVARU_DISARIDAN}
  INTERFACE_INCLUDE_DIRECTORIES ${TELVARU_DISARIDAN})

if(TELVARU_TESTLER)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its own CMake file names the targets GTest::gtest, GTest::gtest_main and GTest::gmock.
endif()
