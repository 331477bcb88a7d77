# Writes the menu entry with the launcher's full path and installs it. Run by
# `cmake --install` with ZENTARIL_ENTRY_TEMPLATE, ZENTARIL_ENTRY,
# ZENTARIL_LAUNCHER and ZENTARIL_ENTRY_DIR set.

# The path as one argument of the entry's Exec key: quoted when it holds a
# character the key reserves, "%" doubled, and every backslash doubled once
# more because the key's value is an escaped string itself.
set(arg "${ZENTARIL_LAUNCHER}")
string(REPLACE "%" "%%" arg "${arg}")
if(arg MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" arg "${arg}")
  string(REPLACE "\"" "\\\"" arg "${arg}")
  string(REPLACE "`" "\\`" arg "${arg}")
  string(REPLACE "$" "\\$" arg "${arg}")
  set(arg "\"${arg}\"")
endif()
string(REPLACE "\\" "\\\\" ZENTARIL_EXEC "${arg}")

configure_file("${ZENTARIL_ENTRY_TEMPLATE}" "${ZENTARIL_ENTRY}" @ONLY)
file(INSTALL DESTINATION "${ZENTARIL_ENTRY_DIR}" TYPE FILE FILES "${ZENTARIL_ENTRY}")
