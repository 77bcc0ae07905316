/* KESTRO.EXE: a 32-byte MZ header, then the code, then the data, each in a
   segment of its own (the small model). The code segment is the load
   segment (PSP + 10h), offset 0; the data segment follows the code, and
   the header makes it the stack's, SS:SP at its top. The start-up code
   makes DS and ES the same segment, so that a pointer to any datum, on the
   stack or not, is its offset there. Code offsets (function pointers, the
   jump tables of switch statements) are offsets in CS, and no code is read
   as data. The image needs no relocation: the segments are the header's
   numbers plus the load segment. The memory asked for beyond the image is
   the rest of the data segment, no more, so that DOS keeps the rest free. */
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
        SHORT(__code_paragraphs)           /* SS: the data segment */
        SHORT(0xFFFE)                      /* SP */
        SHORT(0)                           /* checksum */
        SHORT(_start)                      /* IP */
        SHORT(0)                           /* CS: the load segment */
        SHORT(0x1C)                        /* where relocations would stand */
        SHORT(0)                           /* overlay */
        LONG(0)
    }

    .text 0 : AT(32)
    {
        *(.text.start)
        *(.text .text.*)
        . = ALIGN(16);
    }
    __code_paragraphs = SIZEOF(.text) / 16;

    .rodata 0 : AT(32 + SIZEOF(.text)) { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    __data_end = .;
    .bss (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.*) *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }

    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.init_array*) *(.fini_array*) }
}

__file_size = 32 + SIZEOF(.text) + __data_end;
__more_paragraphs = 0x1000 - (__data_end + 15) / 16;

ASSERT(SIZEOF(.text) <= 0xFFF0, "KESTRO.EXE: the code does not fit its segment")
/* The stack grows down from the top of the data segment towards the data. */
ASSERT(__bss_end <= 0xC000, "KESTRO.EXE: the data leave less than 16 KB of stack")
