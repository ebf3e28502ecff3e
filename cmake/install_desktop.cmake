# Runs at install time: writes kelvarin.desktop into the installation folder with that
# folder's launcher in its Exec line. The folder is known only now (cmake --install --prefix
# may name another one than the configure step did).
set(folder "${CMAKE_INSTALL_PREFIX}")
set(launcher "${folder}/kelvarin")
# The Exec line's rules: the path as one quoted argument, with \ " ` $ escaped inside the
# quotes, then every \ doubled once more as a desktop file's string value, and % as %%.
string(REPLACE "\\" "\\\\" quoted "${launcher}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(KEL_DESKTOP_LAUNCHER "\"${quoted}\"")
set(target "$ENV{DESTDIR}${folder}/kelvarin.desktop")
message(STATUS "Installing: ${target}")
configure_file("${KEL_DESKTOP_TEMPLATE}" "${target}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
