# Read once a project has started, after CMake's own files for Windows, which
# let a library be found as an import library (.dll.a) first: MinGW's zlib has
# one beside its libz.a, and a program linked with it needs zlib1.dll, which
# no Windows has. Here only static libraries are found, so that the programs
# need no DLL but Windows' own (tests/windows_dlls.sh checks that they do).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
