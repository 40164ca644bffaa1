# Each folder of src/ is one library, a layer. A layer sees its own headers
# and those of the layers it links, and nothing else: every layer publishes
# its headers through an include folder of its own that holds links to just
# those headers, so an include that points up (or sideways) does not compile.

# tessaline_layer(<target> <folder> [QT <Qt targets...>] [USES <layers...>]
#                 [PROGRAM <file>])
# PROGRAM names a source of the folder that is a program's main() rather than
# part of the library (src/batch/main.cpp beside the batch's library).
function(tessaline_layer target folder)
  cmake_parse_arguments(LAYER "" "PROGRAM" "QT;USES" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/src/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(LAYER_PROGRAM)
    list(REMOVE_ITEM sources ${dir}/${LAYER_PROGRAM})
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)

  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()

  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${LAYER_QT} ${LAYER_USES})
  else()
    add_library(${target} INTERFACE ${headers})
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${LAYER_QT} ${LAYER_USES})
  endif()
endfunction()
