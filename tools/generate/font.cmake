# The glyphs of the text screen, generated from GNU Unifont's Japanese variant (Debian package
# unifont) and embedded into the renderer's library. Included from src/host/CMakeLists.txt after
# soran_host_render exists.
find_file(SORAN_UNIFONT_JP unifont_jp.hex
  PATHS /usr/share/unifont /usr/local/share/unifont
  DOC "GNU Unifont's Japanese glyphs (unifont_jp.hex)")
if(NOT SORAN_UNIFONT_JP)
  message(FATAL_ERROR "unifont_jp.hex not found: install the Debian package unifont (scripts/install-deps)")
endif()

add_executable(generate_font "${CMAKE_SOURCE_DIR}/tools/generate/generate_font.cpp")
target_include_directories(generate_font PRIVATE "${CMAKE_SOURCE_DIR}/src")
target_compile_options(generate_font PRIVATE ${SORAN_WARNINGS})

set(font_source "${CMAKE_CURRENT_BINARY_DIR}/generated/font_data.cpp")
add_custom_command(
  OUTPUT "${font_source}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND generate_font "${SORAN_UNIFONT_JP}" "${font_source}"
  DEPENDS generate_font "${SORAN_UNIFONT_JP}"
  COMMENT "Generating the glyphs of the text screen"
  VERBATIM)
target_sources(soran_host_render PRIVATE "${font_source}")
