# The HTML player: a module of its own beside the program, which loads it when the first HTML clip is made, so that
# the web engine costs nothing to a reader who never plays one. The module links Qt and the web engine and nothing
# of the program: what it needs of the program comes through the host it is handed, and it sees the program's
# headers only for the interfaces and records that cross.
find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
file(GLOB velto_html_player_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(velto_html_player MODULE ${velto_html_player_sources})
target_include_directories(velto_html_player PRIVATE $<TARGET_PROPERTY:velto_app,INTERFACE_INCLUDE_DIRECTORIES>
                                                     $<TARGET_PROPERTY:velto_book,INTERFACE_INCLUDE_DIRECTORIES>
                                                     $<TARGET_PROPERTY:velto_engine,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(velto_html_player PRIVATE Qt6::WebEngineWidgets)
# Only the entry is exported; every symbol the module needs must be its own or a library's.
set_target_properties(velto_html_player PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                                                   LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
target_link_options(velto_html_player PRIVATE -Wl,--no-undefined)
# The program loads it; building the program builds it.
add_dependencies(velto_app velto_html_player)
