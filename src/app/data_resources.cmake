# The data the program carries inside itself, found under ":/velto-data/<id>": the engine's resource archive (192),
# unpacked into the user's resource folder at every start, the licence notices (451) that the about box shows, and
# the script host's start-up script (453).
# The archive is assembled while building, so it is linked into the executable, whose start-up unpacks it.
set(velto_data_qrc ${CMAKE_CURRENT_BINARY_DIR}/velto_data.qrc)
file(CONFIGURE OUTPUT ${velto_data_qrc} CONTENT "<RCC>
  <qresource prefix=\"/velto-data\">
    <file alias=\"192\">${CMAKE_BINARY_DIR}/resources.zip</file>
    <file alias=\"451\">${CMAKE_SOURCE_DIR}/resources/data/notices.txt</file>
    <file alias=\"453\">${CMAKE_SOURCE_DIR}/resources/data/startup_script.js</file>
  </qresource>
</RCC>
")
set_source_files_properties(${CMAKE_BINARY_DIR}/resources.zip PROPERTIES GENERATED TRUE)
qt6_add_big_resources(velto_data_sources ${velto_data_qrc})
target_sources(velto-player PRIVATE ${velto_data_sources})
add_dependencies(velto-player velto_engine_resources)
