# The program's layers, one static library each, lowest first:
#
#   vorna_common    src/common     texts, limits, shared formats; below everything
#   vorna_platform  src/platform   all that touches the operating system
#   vorna_scanner   src/scanner    the page into form files            (common, platform)
#   vorna_request   src/request    the request files, sending, viewing (common, platform)
#   vorna_dialogue  src/dialogue   the form files on the console       (+ scanner, request)
#   vorna_driver    src/driver     the options and the loop over forms (+ dialogue)
#
# Each library is built from its own directory only (no glob reaches another layer) and links
# only the layers below it. Its headers are seen through an include root of its own that holds
# just that layer's directory, and a library sees only its own root and those of the layers it
# links: a file that includes a header of a layer above its own does not compile. Unit tests
# (foo_test.cpp beside foo.cpp) are left out here; they go into one test binary on top.

# vorna_layer(NAME [BELOW...]): the library vorna_NAME from src/NAME/*.cpp, linking BELOW.
function(vorna_layer name)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${VORNA_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${VORNA_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/src/driver/main\\.cpp$")
  add_library(vorna_${name} STATIC ${sources})
  target_include_directories(vorna_${name} PUBLIC ${root})
  foreach(below ${ARGN})
    target_link_libraries(vorna_${name} PUBLIC vorna_${below})
  endforeach()
endfunction()

vorna_layer(common)
# The usage text names the version; the unit tests see the same macro.
target_compile_definitions(vorna_common PUBLIC VORNA_VERSION="${PROJECT_VERSION}")
vorna_layer(platform common)
vorna_layer(scanner platform common)
vorna_layer(request platform common)
vorna_layer(dialogue scanner request platform common)
vorna_layer(driver dialogue scanner request platform common)
