# Runs the layer check of app/ (cmake/AppLayers.cmake) on small trees of
# its own and fails unless it finds exactly the includes that break a layer:
# a relative include climbing into a folder above, an upward include from a
# sub-folder, the plain "app/<folder>/..." form, a sub-folder including one
# above it inside its folder, and a sub-folder the library does not name;
# includes within a folder, of its sub-folders from above, of folders below,
# and of files outside app/ pass.
#
#   cmake -DVTR_ROOT=<source root> -DPROBE_DIR=<scratch folder> -P AppLayersProbe.cmake
cmake_policy(VERSION 3.25)
include(${VTR_ROOT}/cmake/AppLayers.cmake)

set(VTR_APP_LAYERS core till documents)
set(VTR_APP_DEPS_core "")
set(VTR_APP_DEPS_till core)
set(VTR_APP_DEPS_documents core till)
set(VTR_APP_SUBS_till sale window)
set(VTR_APP_SUBS_documents sub)

# probe(<name> <expected problem count> <expected text or ""> <file=content>...)
function(probe name expected text)
  set(root ${PROBE_DIR}/${name})
  file(REMOVE_RECURSE ${root})
  foreach(entry IN LISTS ARGN)
    string(FIND "${entry}" "=" at)
    string(SUBSTRING "${entry}" 0 ${at} path)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${entry}" ${from} -1 body)
    string(REPLACE "'" "\"" body "${body}")
    file(WRITE ${root}/${path} "${body}\n")
  endforeach()
  vtr_app_layer_problems(${root} problems)
  list(LENGTH problems count)
  if(NOT count EQUAL expected)
    message(FATAL_ERROR "probe ${name}: ${count} problems, expected ${expected}:\n  ${problems}")
  endif()
  if(NOT text STREQUAL "" AND NOT problems MATCHES "${text}")
    message(FATAL_ERROR "probe ${name}: no problem matches '${text}':\n  ${problems}")
  endif()
  message(STATUS "probe ${name}: ${count} problem(s) as expected")
endfunction()

set(base
    "app/core/Helpers.h=// helpers"
    "app/till/frmKasse.h=#include 'app/core/Helpers.h'"
    "app/documents/Invoice.h=#include 'app/till/frmKasse.h'"
    "platform/db/Database.h=// below app")

probe(clean 0 "" ${base}
      "app/till/sale/SaleWriter.h=#include 'OpenOrder.h'\n#include 'app/core/Helpers.h'\n#include <QString>\n#include 'platform/db/Database.h'\n#include 'moc_SaleWriter.cpp'"
      "app/till/sale/OpenOrder.h=// the order"
      "app/till/window/Till.h=#include '../sale/SaleWriter.h'\n#include 'app/till/sale/OpenOrder.h'"
      "app/documents/sub/Note.h=#include '../../till/sale/SaleWriter.h'")
probe(sub_up 2 "app/till/sale/SaleWriter.h:1: .*app/till/window is not below app/till/sale" ${base}
      "app/till/sale/SaleWriter.h=#include '../window/Till.h'\n#include 'app/till/frmKasse.h'"
      "app/till/window/Till.h=// the window")
probe(unnamed_sub 1 "app/till/extra is no sub-folder" ${base}
      "app/till/extra/Thing.h=// not named")
probe(relative_up 1 "app/core/Helpers.h:2: #include \"../till/frmKasse.h\": app/till is not below app/core" ${base}
      "app/core/Helpers.h=// helpers\n#include '../till/frmKasse.h'")
probe(subfolder_up 1 "app/till/sale/SaleWriter.h:1:.*app/documents is not below app/till" ${base}
      "app/till/sale/SaleWriter.h=#include '../../documents/Invoice.h'")
probe(named_up 1 "app/core/Helpers.h:1: #include \"app/documents/Invoice.h\"" ${base}
      "app/core/Helpers.h=#include 'app/documents/Invoice.h'")
probe(outside_layers 1 "leaves app/" ${base}
      "app/till/sale/SaleWriter.h=#include '../../main.cpp'" "app/main.cpp=int main() {}")
