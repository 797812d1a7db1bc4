# The layer check of the main program's folders (app/CMakeLists.txt).
#
# vtr_check_app_layers(<source root> <state file>)
#   At configure time, after every folder's vtr_app_library(): checks that
#   each folder's declared DEPS lie below it in VTR_APP_LAYERS (so the
#   declared graph has no cycle) and that every #include of a folder's
#   sources (its sub-folders too), resolved to the file it names as the
#   compiler finds it (a relative "../till/x.h" as well as "app/till/x.h"),
#   lies in the folder itself or one of its declared DEPS. Inside a folder
#   whose library names SUBFOLDERS (bottom first), a file includes only its
#   own sub-folder and those below it; the folder's own files sit above. Any failure stops the configure with the file, line and include.
#   It writes the order and the declared DEPS to <state file>, from which
#   the test "AppLayers" runs the same check again on the sources as they
#   are at test time:
#     cmake -DVTR_ROOT=<source root> -DVTR_APP_LAYERS_STATE=<state file> -P AppLayers.cmake
#
# app/main.cpp, the program's entry point, sits above every folder and is
# not checked.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
endif()

# vtr_app_include_folder(<root> <source> <include line> <out>)
#   Resolves one #include line of a source under app/ to the file it names,
#   as the compiler would: a quoted name first beside the including file,
#   then from the source root (the project's include path); an angled name
#   from the source root only. <out> is the app/ folder that file lies in,
#   "" when it resolves to nothing under app/ (Qt, the standard library,
#   platform/, components/, generated files) and "?" when it resolves into
#   app/ outside any layer (app/main.cpp, a path that climbs out and back).
function(vtr_app_include_folder root source line out outsub)
  string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*$" "\\1" kind "${line}")
  string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*$" "\\2" name "${line}")
  set(resolved "")
  if(kind STREQUAL "\"")
    get_filename_component(dir ${source} DIRECTORY)
    get_filename_component(beside "${dir}/${name}" ABSOLUTE)
    if(EXISTS "${beside}")
      set(resolved "${beside}")
    endif()
  endif()
  if(resolved STREQUAL "")
    get_filename_component(fromroot "${root}/${name}" ABSOLUTE)
    if(EXISTS "${fromroot}")
      set(resolved "${fromroot}")
    elseif(name MATCHES "^app/")
      # Not there (yet): judge it by the folder it names.
      set(resolved "${fromroot}")
    endif()
  endif()
  set(folder "")
  set(sub "")
  if(NOT resolved STREQUAL "")
    get_filename_component(approot "${root}/app" ABSOLUTE)
    string(LENGTH "${approot}/" prefixlength)
    string(SUBSTRING "${resolved}" 0 ${prefixlength} prefix)
    if(prefix STREQUAL "${approot}/")
      string(SUBSTRING "${resolved}" ${prefixlength} -1 rest)
      set(folder "?")
      if(rest MATCHES "^([^/]+)/")
        set(top "${CMAKE_MATCH_1}")
        if(top IN_LIST VTR_APP_LAYERS)
          set(folder "${top}")
          if(rest MATCHES "^[^/]+/([^/]+)/")
            set(sub "${CMAKE_MATCH_1}")
          endif()
        endif()
      endif()
    endif()
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
  set(${outsub} "${sub}" PARENT_SCOPE)
endfunction()

# vtr_app_sub_rank(<folder> <sub-folder or ""> <out>)
#   The layer of a sub-folder inside its folder: its place in the folder's
#   SUBFOLDERS, the folder's own files above them all, -1 for a sub-folder
#   not named there.
function(vtr_app_sub_rank folder sub out)
  set(subs ${VTR_APP_SUBS_${folder}})
  list(LENGTH subs count)
  if(sub STREQUAL "")
    set(${out} ${count} PARENT_SCOPE)
  else()
    list(FIND subs "${sub}" at)
    set(${out} ${at} PARENT_SCOPE)
  endif()
endfunction()

function(vtr_app_layer_problems root out)
  set(problems "")
  set(below "")
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${root}/app ${root}/app/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${root}/app/${entry} AND NOT entry IN_LIST VTR_APP_LAYERS)
      list(APPEND problems "app/${entry} is no layer of VTR_APP_LAYERS (app/CMakeLists.txt)")
    endif()
  endforeach()
  foreach(folder IN LISTS VTR_APP_LAYERS)
    set(deps ${VTR_APP_DEPS_${folder}})
    foreach(dep IN LISTS deps)
      if(NOT dep IN_LIST below)
        list(JOIN VTR_APP_LAYERS ", " order)
        list(APPEND problems
             "app/${folder} declares ${dep}, which is not below it (bottom first: ${order})")
      endif()
    endforeach()
    file(GLOB_RECURSE sources ${root}/app/${folder}/*.cpp ${root}/app/${folder}/*.h)
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH inside ${root}/app/${folder} ${source})
      set(own "")
      if(inside MATCHES "^([^/]+)/")
        set(own "${CMAKE_MATCH_1}")
      endif()
      vtr_app_sub_rank(${folder} "${own}" ownrank)
      if(ownrank LESS 0)
        file(RELATIVE_PATH name ${root} ${source})
        list(APPEND problems "${name}: app/${folder}/${own} is no sub-folder of app/${folder}'s library (SUBFOLDERS)")
        continue()
      endif()
      file(STRINGS ${source} includes ENCODING UTF-8
           REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
      foreach(include IN LISTS includes)
        vtr_app_include_folder(${root} ${source} "${include}" used usedsub)
        if(used STREQUAL folder)
          vtr_app_sub_rank(${folder} "${usedsub}" usedrank)
          if(usedrank GREATER_EQUAL 0 AND usedrank LESS_EQUAL ownrank)
            continue()
          endif()
        elseif(used STREQUAL "" OR used IN_LIST deps)
          continue()
        endif()
        # The line number, for the message only.
        file(READ ${source} content)
        string(FIND "${content}" "${include}" at)
        string(SUBSTRING "${content}" 0 ${at} before)
        string(REGEX MATCHALL "\n" breaks "${before}")
        list(LENGTH breaks line)
        math(EXPR line "${line} + 1")
        file(RELATIVE_PATH name ${root} ${source})
        if(used STREQUAL "?")
          set(why "it leaves app/ or names no folder of VTR_APP_LAYERS")
        elseif(used STREQUAL folder)
          list(JOIN VTR_APP_SUBS_${folder} ", " order)
          set(why "app/${folder}/${usedsub} is not below app/${folder}/${own} (SUBFOLDERS, bottom first: ${order})")
        elseif(used IN_LIST below)
          set(why "app/${used} is below app/${folder} but not among its library's DEPS")
        else()
          set(why "app/${used} is not below app/${folder}")
        endif()
        string(STRIP "${include}" include)
        list(APPEND problems "${name}:${line}: ${include}: ${why}")
      endforeach()
    endforeach()
    list(APPEND below ${folder})
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

function(vtr_report_app_layers problems)
  list(LENGTH problems count)
  if(count GREATER 0)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The folders of app/ break their layers (${count}):\n  ${text}\n"
                        "A folder may include only itself and the folders its library names in "
                        "app/<folder>/CMakeLists.txt, all of them below it. Move a shared piece "
                        "down or let the higher folder register an opener (app/kit/WindowOpeners.h).")
  endif()
endfunction()

function(vtr_check_app_layers root state)
  set(text "set(VTR_APP_LAYERS ${VTR_APP_LAYERS})\n")
  foreach(folder IN LISTS VTR_APP_LAYERS)
    get_property(deps GLOBAL PROPERTY VTR_APP_DEPS_${folder})
    set(VTR_APP_DEPS_${folder} ${deps})
    string(APPEND text "set(VTR_APP_DEPS_${folder} ${deps})\n")
    get_property(subs GLOBAL PROPERTY VTR_APP_SUBS_${folder})
    set(VTR_APP_SUBS_${folder} ${subs})
    string(APPEND text "set(VTR_APP_SUBS_${folder} ${subs})\n")
  endforeach()
  file(WRITE ${state} "${text}")
  vtr_app_layer_problems(${root} problems)
  vtr_report_app_layers("${problems}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  include(${VTR_APP_LAYERS_STATE})
  vtr_app_layer_problems(${VTR_ROOT} problems)
  vtr_report_app_layers("${problems}")
  message(STATUS "app/ layers hold: ${VTR_APP_LAYERS}")
endif()
