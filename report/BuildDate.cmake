# Writes the build date as the About box shows it ("Apr 21 2011", a day
# below 10 padded with a blank) into OUT, touching the file only when the
# date has changed, so that a build on a new day updates the box and other
# builds recompile nothing.
string(TIMESTAMP month "%b")
string(TIMESTAMP day "%d")
string(TIMESTAMP year "%Y")
string(REGEX REPLACE "^0" " " day "${day}")
set(text "// Generated at build time by report/BuildDate.cmake.\n#include \"report/AboutDlg.h\"\n\nnamespace report {\nstd::string BuildDateText() { return \"${month} ${day} ${year}\"; }\n}  // namespace report\n")
file(WRITE "${OUT}.new" "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
