# The resources (menus, tool bars, accelerators, dialogs, pictures, strings) are compiled into the toolkit's
# library and found under ":/velto". InitToolkitGlobals links them in.
file(GLOB_RECURSE velto_resource_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/resources
     ${CMAKE_SOURCE_DIR}/resources/*/*/*)
set(velto_qrc "<RCC>\n  <qresource prefix=\"/velto\">\n")
foreach(file IN LISTS velto_resource_files)
  string(APPEND velto_qrc "    <file alias=\"${file}\">${CMAKE_SOURCE_DIR}/resources/${file}</file>\n")
endforeach()
string(APPEND velto_qrc "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/velto_resources.qrc CONTENT "${velto_qrc}")
qt6_add_resources(velto_resource_sources ${CMAKE_CURRENT_BINARY_DIR}/velto_resources.qrc)
target_sources(velto_toolkit PRIVATE ${velto_resource_sources})
