# The resource compiler: its language core (shared by tbxrez, the decompiler
# in tbxres and the tests), its standard declarations, and
#
#   tbx_rez_compile(OUTPUT <out.rsrc> SOURCES <file.r>... [INCLUDES <dir>...]
#                   [DEFINES <name[=value]>...])
#
# which compiles resource source files into a resource file as a build step.
# The file may be included from anywhere, any number of times: the targets
# are wired together once the top-level directory has defined them all.
include_guard(GLOBAL)

get_filename_component(TBX_REZ_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(TBX_REZ_RINCLUDES ${TBX_REZ_ROOT}/tools/tbxrez/rincludes)

function(_tbx_rez_wire_targets)
  get_filename_component(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. ABSOLUTE)
  set(rincludes ${root}/tools/tbxrez/rincludes)
  if(NOT EXISTS ${root}/tools/tbxrez/lang OR TARGET tbxrez_lang)
    return()
  endif()
  file(GLOB langSources CONFIGURE_DEPENDS ${root}/tools/tbxrez/lang/*.cpp)
  add_library(tbxrez_lang STATIC ${langSources})
  target_include_directories(tbxrez_lang PUBLIC ${root}/tools/tbxrez
                             PRIVATE ${root}/include ${root}/platform/include/win32)
  # Tools and tests are built with run-time type information, which the
  # sanitizer checks of virtual calls need on both sides.
  target_compile_options(tbxrez_lang PRIVATE -fno-exceptions)
  target_compile_definitions(tbxrez_lang PRIVATE TBX_NO_TOOLBOX_NAMES=1
                             TBXREZ_RINCLUDES="${rincludes}")
  foreach(user tbxrez tbxres test_tbxrez rez_bench)
    if(TARGET ${user})
      target_link_libraries(${user} PRIVATE tbxrez_lang)
    endif()
  endforeach()
  foreach(user test_tbxrez rez_bench)
    if(TARGET ${user})
      # The core calls the Resource Manager: the static library comes after it.
      target_link_libraries(${user} PRIVATE tbx_static)
      target_compile_definitions(${user} PRIVATE TBXREZ_RINCLUDES="${rincludes}")
    endif()
  endforeach()
  if(TARGET tbxrez)
    install(TARGETS tbxrez RUNTIME DESTINATION bin)
    install(FILES ${rincludes}/Types.r ${rincludes}/SysTypes.r DESTINATION share/tbxrez/rincludes)
  endif()
  # The tests read a classic-style sample compiled the way users' builds
  # compile theirs.
  if(TARGET test_tbxrez AND TARGET tbxrez)
    set(sample ${CMAKE_BINARY_DIR}/tests/tbxrez/app.rsrc)
    tbx_rez_compile(OUTPUT ${sample}
                    SOURCES ${root}/tests/tbxrez/sample/app.r
                    INCLUDES ${root}/tests/tbxrez/sample/include
                    DEFINES kSampleMinor=2)
    add_custom_target(tbxrez_sample DEPENDS ${sample})
    add_dependencies(test_tbxrez tbxrez_sample tbxres)
    target_compile_definitions(test_tbxrez PRIVATE TBXREZ_SAMPLE_RSRC="${sample}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tbx_rez_wire_targets)

function(tbx_rez_compile)
  cmake_parse_arguments(REZ "" "OUTPUT" "SOURCES;INCLUDES;DEFINES" ${ARGN})
  if(NOT REZ_OUTPUT OR NOT REZ_SOURCES)
    message(FATAL_ERROR "tbx_rez_compile needs OUTPUT and SOURCES")
  endif()
  # Inside this tree the tool is built first; elsewhere it is installed.
  if(EXISTS ${TBX_REZ_ROOT}/tools/tbxrez/main.cpp)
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
  get_filename_component(outputDir ${output} DIRECTORY)
  file(GLOB standardDeclarations ${TBX_REZ_RINCLUDES}/*.r)
  # The tool lists the files it read (includes too) for the next build; a
  # sanitized tool may hold memory at exit that is not a leak of the build.
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outputDir}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${tool} ${arguments} -M ${output}.d -o ${output} ${sources}
    DEPFILE ${output}.d
    DEPENDS ${sources} ${toolDependency} ${standardDeclarations}
    COMMENT "Compiling resources ${REZ_OUTPUT}"
    VERBATIM)
endfunction()
