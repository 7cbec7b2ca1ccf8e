# What `cmake --install` lays out for hosts under a prefix:
#   lib/libQuenDLL.so          the module (hosts register it and load it through the registry)
#   lib/libquenplatform.so     the platform runtime every host links
#   bin/quenhost, bin/quengps  the host program and the GPS simulator
#   include/quenlo/...         the module's header and the platform headers it needs
#   lib/cmake/Quenlo/          the package: find_package(Quenlo) gives Quenlo::Quenlo
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(quen_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Quenlo)
set(quen_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/quenlo)

# The project's headers that `headers` include, directly or through others.
function(quen_header_closure out)
  set(pending ${ARGN})
  set(found "")
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      continue()
    endif()
    list(APPEND found ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A host's headers: the module's interfaces and records, the message loop, and
# the display with its input (screenshots; a host that answers the offscreen
# display itself says so and taps it).
quen_header_closure(quen_host_headers app/interfaces/quendll.h platform/ui/message_loop.h platform/ui/display.h
                    platform/ui/input.h)
foreach(header IN LISTS quen_host_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${quen_include_dir}/${folder})
  # A header that comes to include another one configures the set again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${header})
endforeach()

target_include_directories(quenplatform INTERFACE $<INSTALL_INTERFACE:${quen_include_dir}>)
set_target_properties(quenplatform PROPERTIES EXPORT_NAME Quenlo)
set_target_properties(QuenDLL PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(quenhost quengps PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

install(TARGETS quenplatform EXPORT QuenloTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS QuenDLL LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS quenhost quengps RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT QuenloTargets NAMESPACE Quenlo:: DESTINATION ${quen_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuenloConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QuenloConfig.cmake
  INSTALL_DESTINATION ${quen_package_dir}
  PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_BINDIR)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QuenloConfig.cmake DESTINATION ${quen_package_dir})
