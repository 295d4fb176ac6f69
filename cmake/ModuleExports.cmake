cmake_minimum_required(VERSION 3.25)
# Writes the linker's dynamic list of the app: every symbol the window module's dynamic table
# names (what it calls, and what it defines that the app may define too, so both bind to the
# app's one copy). The app exports these and nothing else, instead of every symbol it has.
#   cmake -DNM=nm -DMODULE=tb_desktop_module.so -DOUT=app-exports.list -P ModuleExports.cmake
execute_process(COMMAND ${NM} -D --format=just-symbols ${MODULE}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
string(REGEX REPLACE "@[^\n]*" "" symbols "${symbols}")  # version tags (memcpy@GLIBC_2.14)
string(REPLACE "\n" ";" symbols "${symbols}")
list(FILTER symbols INCLUDE REGEX "^[A-Za-z0-9_.$]+$")
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
list(LENGTH symbols count)
if(count EQUAL 0)
  message(FATAL_ERROR "${MODULE} names no symbols")
endif()
list(JOIN symbols ";\n  " body)
set(text "{\n  ${body};\n};\n")
# Rewritten only when it changes, so the app relinks only then.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUT} "${text}")
endif()
