# The built-in pictures: pixel art in assets/pictures, turned into the blocks the graphics layer
# embeds. Included from src/CMakeLists.txt after soran_graphics exists, so that the generated
# source belongs to that library. The order of the list is the order of the frames.
set(SORAN_PICTURES
  rest_a1 rest_a2 rest_a3 rest_a4
  rest_b1 rest_b2 rest_b3 rest_b4
  rest_c1 rest_c2 rest_c3 rest_c4
  rest_d1 rest_d2 rest_d3 rest_d4
  menu_picture_a menu_picture_b doze_picture)

set(picture_files)
foreach(picture IN LISTS SORAN_PICTURES)
  list(APPEND picture_files "${CMAKE_SOURCE_DIR}/assets/pictures/${picture}.txt")
endforeach()

add_executable(generate_pictures "${CMAKE_SOURCE_DIR}/tools/generate/generate_pictures.cpp")
target_include_directories(generate_pictures PRIVATE "${CMAKE_SOURCE_DIR}/src")
target_compile_options(generate_pictures PRIVATE ${SORAN_WARNINGS})

set(picture_source "${CMAKE_CURRENT_BINARY_DIR}/generated/bitmap_frame_data.cpp")
add_custom_command(
  OUTPUT "${picture_source}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND generate_pictures "${picture_source}" ${picture_files}
  DEPENDS generate_pictures ${picture_files}
  COMMENT "Generating the built-in pictures"
  VERBATIM)
target_sources(soran_graphics PRIVATE "${picture_source}")
