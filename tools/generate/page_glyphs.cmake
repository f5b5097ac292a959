# The glyphs of the page alone, generated at build time and embedded into the renderer's
# library: the readings' 8 x 8 glyphs from the Misaki font, gothic and mincho (Debian package
# fonts-misaki, free licence), both planes of the 16-dot JIS X 0213 font (Debian package
# xfonts-jisx0213, public domain) for the characters Shift-JIS lacks, and the small kana of the
# Shinonome faces in their vertical place. Included from src/host/CMakeLists.txt after font.cmake.
set(misaki_paths /usr/share/fonts/truetype/misaki /usr/local/share/fonts/truetype/misaki)
find_file(SORAN_MISAKI_GOTHIC misaki_gothic.ttf PATHS ${misaki_paths} DOC "The 8-dot Misaki gothic font")
find_file(SORAN_MISAKI_MINCHO misaki_mincho.ttf PATHS ${misaki_paths} DOC "The 8-dot Misaki mincho font")
if(NOT SORAN_MISAKI_GOTHIC OR NOT SORAN_MISAKI_MINCHO)
  message(FATAL_ERROR "misaki_gothic.ttf or misaki_mincho.ttf not found: install the Debian package fonts-misaki (scripts/install-deps)")
endif()
find_file(SORAN_JISX0213_16_PLANE2 NAMES jiskan16-2000-2.pcf.gz jiskan16-2000-2.pcf PATHS ${bitmap_font_paths}
  DOC "The 16-dot JIS X 0213 font, plane 2 (jiskan16-2000-2.pcf.gz)")
if(NOT SORAN_JISX0213_16_PLANE2)
  message(FATAL_ERROR "jiskan16-2000-2.pcf.gz not found: install the Debian package xfonts-jisx0213 (scripts/install-deps)")
endif()

add_executable(generate_page_glyphs "${CMAKE_SOURCE_DIR}/tools/generate/generate_page_glyphs.cpp")
target_include_directories(generate_page_glyphs PRIVATE "${CMAKE_SOURCE_DIR}/src")
target_compile_options(generate_page_glyphs PRIVATE ${SORAN_WARNINGS})
target_link_libraries(generate_page_glyphs PRIVATE Freetype::Freetype)

set(page_glyph_source "${CMAKE_CURRENT_BINARY_DIR}/generated/page_glyph_data.cpp")
set(page_glyph_fonts "${SORAN_MISAKI_GOTHIC}" "${SORAN_MISAKI_MINCHO}" "${SORAN_SHINONOME_GOTHIC}"
  "${SORAN_SHINONOME_MINCHO}" "${SORAN_JISX0213_16}" "${SORAN_JISX0213_16_PLANE2}")
add_custom_command(
  OUTPUT "${page_glyph_source}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND generate_page_glyphs ${page_glyph_fonts} "${page_glyph_source}"
  DEPENDS generate_page_glyphs ${page_glyph_fonts}
  COMMENT "Generating the glyphs of the page"
  VERBATIM)
target_sources(soran_host_render PRIVATE "${page_glyph_source}")
