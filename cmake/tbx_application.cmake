# tbx_add_application(<name> SOURCES <file>... [RESOURCES <file>...]
#                     [PREFIX_HEADER <header>] [C_STANDARD <n>])
#
# Builds a classic Toolbox application from its sources as they were
# written and links it with the library:
#  - C sources are compiled as GNU C (gnu17 unless C_STANDARD says
#    otherwise) with the classic idioms accepted: void main, implicit int,
#    four-character constants (and '????', no trigraph), Pascal strings
#    handed to unsigned char pointers. Warnings stay warnings.
#  - Pascal string literals ("\pName"): clang takes them with
#    -fpascal-strings; with GCC each source goes through the
#    pascal_strings pre-pass first (literals in the application's own
#    headers then need clang).
#  - PREFIX_HEADER is included before each source, as the classic
#    development environments' prefix did: MacHeaders.h for sources that
#    include nothing.
#  - RESOURCES: one binary resource file, or resource descriptions (.r)
#    compiled by the resource compiler (tbx_rez_compile). The result lies
#    beside the executable under the name the library opens as the
#    application's resource file: the executable's name with ".RSR" in
#    place of its extension.
#  - The application shell (TBXApp) starts the session around the
#    application's own main, which is renamed TBXApp_ToolboxMain at compile
#    time: the sources need no start-up code of their own.

include(${CMAKE_CURRENT_LIST_DIR}/tbx_rez.cmake OPTIONAL)

function(tbx_add_application name)
  cmake_parse_arguments(APP "" "PREFIX_HEADER;C_STANDARD" "SOURCES;RESOURCES" ${ARGN})
  if(NOT APP_SOURCES)
    message(FATAL_ERROR "tbx_add_application(${name}): no SOURCES")
  endif()
  if(APP_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tbx_add_application(${name}): unknown arguments ${APP_UNPARSED_ARGUMENTS}")
  endif()

  set(use_prepass OFF)
  if(NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
    if(NOT TARGET pascal_strings)
      message(FATAL_ERROR "tbx_add_application(${name}): GCC needs the pascal_strings tool of the "
                          "library's tools/ for Pascal strings; build with clang or add the tools")
    endif()
    set(use_prepass ON)
  endif()

  set(sources "")
  set(source_dirs "")
  foreach(src ${APP_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    get_filename_component(ext ${src} LAST_EXT)
    get_filename_component(dir ${abs} DIRECTORY)
    list(APPEND source_dirs ${dir})
    string(TOLOWER "${ext}" ext)
    if(ext STREQUAL ".c")
      set(lang c)
    elseif(ext MATCHES "^\\.(cc|cp|cpp|cxx|c\\+\\+)$")
      set(lang c++)
    else()
      list(APPEND sources ${abs})
      continue()
    endif()
    if(use_prepass)
      # The converted copy keeps the source's place below its tree.
      string(FIND "${abs}" "${CMAKE_CURRENT_BINARY_DIR}/" in_binary)
      string(FIND "${abs}" "${CMAKE_CURRENT_SOURCE_DIR}/" in_source)
      if(in_binary EQUAL 0)
        file(RELATIVE_PATH rel ${CMAKE_CURRENT_BINARY_DIR} ${abs})
        set(rel built/${rel})
      elseif(in_source EQUAL 0)
        file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${abs})
      else()
        get_filename_component(rel ${abs} NAME)
        set(rel outside/${rel})
      endif()
      set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources/${rel})
      if(lang STREQUAL "c++")
        # Keep the language the compiler chooses by extension.
        get_filename_component(base ${out} NAME_WLE)
        get_filename_component(outdir ${out} DIRECTORY)
        set(out ${outdir}/${base}.cpp)
      endif()
      get_filename_component(outdir ${out} DIRECTORY)
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
        COMMAND pascal_strings ${lang} ${abs} ${out}
        DEPENDS ${abs} pascal_strings
        COMMENT "Pascal strings of ${src}"
        VERBATIM)
      list(APPEND sources ${out})
    else()
      list(APPEND sources ${abs})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES source_dirs)

  add_executable(${name} ${sources} $<TARGET_OBJECTS:TBXAppMain>)
  target_link_libraries(${name} PRIVATE TBXApp TBXLIB32)
  target_compile_definitions(${name} PRIVATE main=TBXApp_ToolboxMain)
  # A source's own headers are found beside it, wherever it is compiled from.
  target_include_directories(${name} PRIVATE ${source_dirs})
  if(APP_C_STANDARD)
    set_target_properties(${name} PROPERTIES C_STANDARD ${APP_C_STANDARD} C_EXTENSIONS ON)
  else()
    set_target_properties(${name} PROPERTIES C_STANDARD 17 C_EXTENSIONS ON)
  endif()
  target_compile_options(${name} PRIVATE
    -Wno-multichar -Wno-trigraphs
    $<$<COMPILE_LANGUAGE:C>:-Wno-main -Wno-implicit-int -Wno-pointer-sign>
    $<$<COMPILE_LANG_AND_ID:C,Clang>:-fpascal-strings>
    $<$<COMPILE_LANG_AND_ID:C,Clang>:-Wno-main-return-type>
    $<$<COMPILE_LANG_AND_ID:CXX,Clang>:-fpascal-strings>)
  if(APP_PREFIX_HEADER)
    target_compile_options(${name} PRIVATE -include ${APP_PREFIX_HEADER})
  endif()

  # The application's resource file.
  if(APP_RESOURCES)
    set(descriptions "")
    set(binaries "")
    foreach(res ${APP_RESOURCES})
      get_filename_component(abs ${res} ABSOLUTE)
      if(abs MATCHES "\\.r$")
        list(APPEND descriptions ${abs})
      else()
        list(APPEND binaries ${abs})
      endif()
    endforeach()
    list(LENGTH binaries binary_count)
    if(binary_count GREATER 1 OR (binary_count EQUAL 1 AND descriptions))
      message(FATAL_ERROR "tbx_add_application(${name}): an application has one resource file: "
                          "give one binary resource file or resource descriptions (.r)")
    endif()
    if(descriptions)
      if(NOT COMMAND tbx_rez_compile)
        message(FATAL_ERROR "tbx_add_application(${name}): resource descriptions (.r) need the "
                            "resource compiler (cmake/tbx_rez.cmake), which this build lacks")
      endif()
      set(resource_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.rsrc)
      tbx_rez_compile(OUTPUT ${resource_file} SOURCES ${descriptions})
      # Listed among the sources so that the target builds it first.
      target_sources(${name} PRIVATE ${resource_file})
    else()
      set(resource_file ${binaries})
    endif()
    # The library names it after the executable, extension replaced.
    get_target_property(output_name ${name} OUTPUT_NAME)
    if(NOT output_name)
      set(output_name ${name})
    endif()
    string(REGEX REPLACE "\\.[^.]*$" "" resource_base "${output_name}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${resource_file})
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${resource_file}
              $<TARGET_FILE_DIR:${name}>/${resource_base}.RSR
      VERBATIM)
  endif()
endfunction()
