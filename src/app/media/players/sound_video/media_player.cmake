# The sound and video player: a library of its own beside the program, which loads it when the first sound or video
# clip is made, so that the media framework costs nothing at start-up. It links Qt and its multimedia library and
# nothing of the program: what it needs of the program comes through the host it is handed, and it sees the
# program's headers only for the interfaces and records that cross. The tests link it as an ordinary library, so
# that they reach its classes; the program's own load then finds it already there.
find_package(Qt6 REQUIRED COMPONENTS Multimedia Widgets)
file(GLOB velto_media_player_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(velto_media_player SHARED ${velto_media_player_sources})
target_include_directories(velto_media_player PUBLIC $<TARGET_PROPERTY:velto_app,INTERFACE_INCLUDE_DIRECTORIES>
                                                     $<TARGET_PROPERTY:velto_book,INTERFACE_INCLUDE_DIRECTORIES>
                                                     $<TARGET_PROPERTY:velto_engine,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(velto_media_player PUBLIC Qt6::Multimedia Qt6::Widgets)
set_target_properties(velto_media_player PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
target_link_options(velto_media_player PRIVATE -Wl,--no-undefined)
# The program loads it; building the program builds it.
add_dependencies(velto_app velto_media_player)
