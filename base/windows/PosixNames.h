// Given to every file of the Windows build (the compiler's -include): the
// few POSIX names that shared code passes to the C runtime's own open,
// fstat, read, write and close. On Windows there is no FIFO or terminal on a
// plain path and no blocking open, so O_NOCTTY and O_NONBLOCK ask for
// nothing; O_CLOEXEC is the runtime's "not inherited". The runtime's open
// would translate line ends: every access mode here asks for the bytes as
// they are, as on POSIX systems.
#pragma once

#include <fcntl.h>
#include <stdio.h>

#undef O_RDONLY
#undef O_WRONLY
#undef O_RDWR
#define O_RDONLY (_O_RDONLY | _O_BINARY)
#define O_WRONLY (_O_WRONLY | _O_BINARY)
#define O_RDWR (_O_RDWR | _O_BINARY)

#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
