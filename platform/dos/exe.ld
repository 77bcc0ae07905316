/* KESTRO.EXE: a 32-byte MZ header and the image of one 64 KB segment that
   starts at offset 100h, behind the PSP, as a .COM program's does. The
   header's CS and SS of FFF0h, relative to the load segment (PSP + 10h),
   make both the PSP's segment, so that code, data and stack share it; the
   image needs no relocation. The memory asked for beyond the image is the
   rest of the segment, no more, so that DOS keeps the rest free. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    .mz 0 : AT(0)
    {
        SHORT(0x5A4D)                      /* "MZ" */
        SHORT(__file_size % 512)           /* bytes in the last page */
        SHORT((__file_size + 511) / 512)   /* pages of 512 bytes */
        SHORT(0)                           /* relocations */
        SHORT(2)                           /* header size in paragraphs */
        SHORT(__more_paragraphs)           /* memory needed beyond the image */
        SHORT(__more_paragraphs)           /* and no more than that */
        SHORT(0xFFF0)                      /* SS */
        SHORT(0xFFFE)                      /* SP */
        SHORT(0)                           /* checksum */
        SHORT(0x100)                       /* IP */
        SHORT(0xFFF0)                      /* CS */
        SHORT(0x1C)                        /* where relocations would stand */
        SHORT(0)                           /* overlay */
        LONG(0)
    }

    .text 0x100 : AT(32)
    {
        *(.text.start)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    __image_end = .;
    .bss (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.*) *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }

    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.init_array*) *(.fini_array*) }
}

__file_size = 32 + __image_end - 0x100;
__more_paragraphs = 0xFF0 - (__image_end - 0x100 + 15) / 16;

/* The stack grows down from the top of the segment towards the data. */
ASSERT(__bss_end <= 0xE000, "KESTRO.EXE: code and data leave less than 8 KB of stack")
