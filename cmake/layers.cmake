# The game's layers, one static library per folder of src/. Each layer links
# the one right below it, so a library sees only its own layer and those
# beneath; scripts/check_layers.sh checks the includes against the same order.

# zorvano_layer(name deps...): one library per folder, its sources found by glob.
function(zorvano_layer name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC zorvano_flags ${ARGN})
endfunction()
