# Prepares, on the Unix side, files with several names (hard links) for the Windows
# tests running under Wine. Usage: cmake -DTREE=dir -P this.
file(REMOVE_RECURSE "${TREE}")
string(REPEAT "x" 5000 x)
string(REPEAT "y" 5000 y)
file(WRITE "${TREE}/a.jpg" "${x}")
file(WRITE "${TREE}/copy.jpg" "${x}")
file(WRITE "${TREE}/b.jpg" "${y}")
file(MAKE_DIRECTORY "${TREE}/sub")
file(CREATE_LINK "${TREE}/a.jpg" "${TREE}/sub/a.jpg")
file(CREATE_LINK "${TREE}/b.jpg" "${TREE}/b-link.jpg")
