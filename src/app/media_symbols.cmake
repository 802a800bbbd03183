# Writes the program's dynamic list: every symbol the media module binds by name (what it
# calls in the program, and the inline statics both hold, which must resolve to one copy).
# The program exports only those of them it defines, not its whole symbol table.
#   cmake -DNM=nm -DMODULE=siren-drive-media.so -DLIST=out.list -P media_symbols.cmake
execute_process(COMMAND ${NM} -D --format=posix ${MODULE} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the symbols of ${MODULE}")
endif()
string(REPLACE "\n" ";" rows "${table}")
set(text "{\n")
foreach(row ${rows})
  string(REGEX MATCH "^[^ ]+" name "${row}")
  # Versioned names (name@GLIBC_2.2.5) come from the system's libraries, not from the program.
  if(name AND NOT name MATCHES "@")
    string(APPEND text "  \"${name}\";\n")
  endif()
endforeach()
string(APPEND text "};\n")
file(WRITE ${LIST}.new "${text}")
file(COPY_FILE ${LIST}.new ${LIST} ONLY_IF_DIFFERENT)
