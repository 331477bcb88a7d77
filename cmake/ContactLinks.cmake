# The maker's home page and mail address, shown by the "?" menu's
# "Zur Homepage" and "E-Mail schicken". Set them when configuring, e.g.
#   cmake -B build -DZENTARIL_HOMEPAGE_URL=https://... -DZENTARIL_MAIL_ADDRESS=...
# The defaults are placeholders under reserved example domains.
set(ZENTARIL_HOMEPAGE_URL "https://zentaril.example.org/"
    CACHE STRING "Home page opened by \"Zur Homepage\"")
set(ZENTARIL_MAIL_ADDRESS "zentaril@example.com"
    CACHE STRING "Mail address of \"E-Mail schicken\" (without \"mailto:\")")

function(zentaril_c_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
zentaril_c_string(ZENTARIL_HOMEPAGE_URL_C "${ZENTARIL_HOMEPAGE_URL}")
zentaril_c_string(ZENTARIL_MAIL_ADDRESS_C "${ZENTARIL_MAIL_ADDRESS}")

set(ZENTARIL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/src/forms/ContactLinks.h.in
               ${ZENTARIL_GENERATED_DIR}/ContactLinks.h @ONLY)
