# The resource compiler: its language core (shared by tbxrez, the decompiler
# in tbxres and the tests), its standard declarations, and
#
#   tbx_rez_compile(OUTPUT <out.rsrc> SOURCES <file.r>... [INCLUDES <dir>...]
#                   [DEFINES <name[=value]>...])
#
# which compiles resource source files into a resource file as a build step.
include_guard(GLOBAL)

set(TBX_REZ_RINCLUDES ${CMAKE_CURRENT_LIST_DIR}/../tools/tbxrez/rincludes)
get_filename_component(TBX_REZ_RINCLUDES ${TBX_REZ_RINCLUDES} ABSOLUTE)

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../tools/tbxrez/lang AND NOT TARGET tbxrez_lang)
  file(GLOB TBX_REZ_LANG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../tools/tbxrez/lang/*.cpp)
  add_library(tbxrez_lang STATIC ${TBX_REZ_LANG_SOURCES})
  target_include_directories(tbxrez_lang PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../tools/tbxrez
                             PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../include
                             ${CMAKE_CURRENT_LIST_DIR}/../platform/include/win32)
  # Tools and tests are built with run-time type information, which the
  # sanitizer checks of virtual calls need on both sides.
  target_compile_options(tbxrez_lang PRIVATE -fno-exceptions)
  target_compile_definitions(tbxrez_lang PRIVATE TBX_NO_TOOLBOX_NAMES=1)
  foreach(user tbxrez tbxres test_tbxrez rez_bench)
    if(TARGET ${user})
      target_link_libraries(${user} PRIVATE tbxrez_lang)
    endif()
  endforeach()
  target_compile_definitions(tbxrez_lang PRIVATE TBXREZ_RINCLUDES="${TBX_REZ_RINCLUDES}")
  if(TARGET tbxrez)
    install(TARGETS tbxrez RUNTIME DESTINATION bin)
    install(FILES ${TBX_REZ_RINCLUDES}/Types.r ${TBX_REZ_RINCLUDES}/SysTypes.r
            DESTINATION share/tbxrez/rincludes)
  endif()
  foreach(user test_tbxrez rez_bench)
    if(TARGET ${user})
      # The core calls the Resource Manager: the static library comes after it.
      target_link_libraries(${user} PRIVATE tbx_static)
      target_compile_definitions(${user} PRIVATE TBXREZ_RINCLUDES="${TBX_REZ_RINCLUDES}")
    endif()
  endforeach()
endif()

function(tbx_rez_compile)
  cmake_parse_arguments(REZ "" "OUTPUT" "SOURCES;INCLUDES;DEFINES" ${ARGN})
  if(NOT REZ_OUTPUT OR NOT REZ_SOURCES)
    message(FATAL_ERROR "tbx_rez_compile needs OUTPUT and SOURCES")
  endif()
  if(TARGET tbxrez)
    set(tool $<TARGET_FILE:tbxrez>)
    set(toolDependency tbxrez)
  else()
    find_program(TBX_REZ_EXECUTABLE tbxrez REQUIRED)
    set(tool ${TBX_REZ_EXECUTABLE})
    set(toolDependency ${TBX_REZ_EXECUTABLE})
  endif()
  set(arguments "")
  foreach(dir ${REZ_INCLUDES})
    get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND arguments -I ${dir})
  endforeach()
  foreach(definition ${REZ_DEFINES})
    list(APPEND arguments -D ${definition})
  endforeach()
  set(sources "")
  foreach(source ${REZ_SOURCES})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${source})
  endforeach()
  get_filename_component(output ${REZ_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  file(GLOB standardDeclarations ${TBX_REZ_RINCLUDES}/*.r)
  # A sanitized tool may hold memory at exit that is not a leak of the build.
  get_filename_component(outputDir ${output} DIRECTORY)
  # The tool lists the files it read (includes too) for the next build.
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outputDir}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${tool} ${arguments} -M ${output}.d -o ${output} ${sources}
    DEPFILE ${output}.d
    DEPENDS ${sources} ${toolDependency} ${standardDeclarations}
    COMMENT "Compiling resources ${REZ_OUTPUT}"
    VERBATIM)
endfunction()

# The tests read a classic-style sample compiled the way users' builds
# compile theirs.
if(TARGET test_tbxrez AND TARGET tbxrez AND NOT TARGET tbxrez_sample)
  tbx_rez_compile(OUTPUT ${CMAKE_BINARY_DIR}/tests/tbxrez/app.rsrc
                  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/tbxrez/sample/app.r
                  INCLUDES ${CMAKE_CURRENT_LIST_DIR}/../tests/tbxrez/sample/include
                  DEFINES kSampleMinor=2)
  add_custom_target(tbxrez_sample DEPENDS ${CMAKE_BINARY_DIR}/tests/tbxrez/app.rsrc)
  add_dependencies(test_tbxrez tbxrez_sample tbxres)
  target_compile_definitions(test_tbxrez PRIVATE
    TBXREZ_SAMPLE_RSRC="${CMAKE_BINARY_DIR}/tests/tbxrez/app.rsrc")
endif()
