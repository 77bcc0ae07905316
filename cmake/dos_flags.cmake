# The compiler flags of every DOS object, for the toolchain (cmake/dos.cmake)
# and for the tests' check that the build machine can compile with them.
#
# clang makes 16-bit real-mode code for a 386 (as boot loaders are built)
# against the 32-bit C++ headers. Without -march=i386 clang uses cmov, which
# a 386 lacks and DOSBox's 386 core stops on. Nothing of libgcc or
# compiler-rt is linked: the code must need no runtime helper. Debian's
# 32-bit C library headers leave the kernel's asm/ directory to the build
# machine's own multiarch one.
set(KESTRO_DOS_TARGET i386-linux-gnu)
set(KESTRO_DOS_FLAGS
    -m16 -march=i386 -ffreestanding -fno-pic -fno-pie -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics
    -ffunction-sections -fdata-sections -idirafter /usr/include/x86_64-linux-gnu)
