/* tests/frames/frames_checking.S
   The checking frame library of tests/frames/frames_checking.h, in 32-bit x86 assembly so
   that the conventions it checks are written out rather than chosen by a compiler. */
        .intel_syntax noprefix

        /* CheckedFrame fields */
        .set PIXELS, 0
        .set WIDTH, 4
        .set HEIGHT, 8
        .set BYTES_PER_PIXEL, 12
        .set STRIDE, 16

        .set GARBAGE, 0xA5A5A5A5

        .data
        .balign 4
sourceFrame:      .long 0
destinationFrame: .long 0
lineCalls:        .long 0
lineFaults:       .long 0
colourCalls:      .long 0

        .text

/* void __cdecl CheckedUseFrames(CheckedFrame* source, CheckedFrame* destination):
   the two frames BuildLine accepts; the counts start again from zero. */
        .globl _CheckedUseFrames
        .def _CheckedUseFrames; .scl 2; .type 32; .endef
_CheckedUseFrames:
        mov eax, [esp + 4]
        mov [sourceFrame], eax
        mov eax, [esp + 8]
        mov [destinationFrame], eax
        xor eax, eax
        mov [lineCalls], eax
        mov [lineFaults], eax
        mov [colourCalls], eax
        ret

/* void __cdecl CheckedCounts(CheckedCounts* out) */
        .globl _CheckedCounts
        .def _CheckedCounts; .scl 2; .type 32; .endef
_CheckedCounts:
        mov edx, [esp + 4]
        mov eax, [lineCalls]
        mov [edx], eax
        mov eax, [lineFaults]
        mov [edx + 4], eax
        mov eax, [colourCalls]
        mov [edx + 8], eax
        ret

/* unsigned char* __thiscall CFrame::BuildLine(int x, int y, int access, int* count)
   ECX the frame; [esp+4] x, [esp+8] y, [esp+12] access, [esp+16] count. */
        .globl _CheckedBuildLine
        .def _CheckedBuildLine; .scl 2; .type 32; .endef
_CheckedBuildLine:
        inc dword ptr [lineCalls]
        /* A frame where x belongs came on the stack, whatever ECX holds by chance. */
        mov eax, [esp + 4]
        test eax, eax
        jz .Lcheck_ecx
        cmp eax, [sourceFrame]
        je .Lframe_on_stack
        cmp eax, [destinationFrame]
        je .Lframe_on_stack
.Lcheck_ecx:
        test ecx, ecx
        jz .Lunknown_caller
        cmp ecx, [sourceFrame]
        je .Lframe_in_ecx
        cmp ecx, [destinationFrame]
        je .Lframe_in_ecx
.Lunknown_caller:
        inc dword ptr [lineFaults]
        xor eax, eax
        ret 16
.Lframe_on_stack:
        /* frame, x, y, access, count on the stack: no row, and the caller pops them */
        inc dword ptr [lineFaults]
        mov edx, [esp + 20]
        test edx, edx
        jz 1f
        mov dword ptr [edx], 0
1:      xor eax, eax
        ret

.Lframe_in_ecx:
        push ebx
        push esi
        push edi
        /* arguments now at [esp+16] x, [esp+20] y, [esp+24] access, [esp+28] count */
        mov edi, [esp + 28]
        xor eax, eax
        test edi, edi
        jz .Lline_done
        mov ebx, [esp + 16]
        mov edx, [esp + 20]
        cmp edx, [ecx + HEIGHT]         /* unsigned: a negative y is outside too */
        jae .Lno_row
        cmp ebx, [ecx + WIDTH]
        jae .Lno_row
        mov esi, [ecx + WIDTH]
        sub esi, ebx
        mov [edi], esi                  /* pixels from x to the row's end */
        imul edx, [ecx + STRIDE]
        imul ebx, [ecx + BYTES_PER_PIXEL]
        lea eax, [edx + ebx]
        add eax, [ecx + PIXELS]
        jmp .Lline_done
.Lno_row:
        mov dword ptr [edi], 0
        xor eax, eax
.Lline_done:
        mov dword ptr [esp + 16], GARBAGE
        mov dword ptr [esp + 20], GARBAGE
        mov dword ptr [esp + 24], GARBAGE
        mov dword ptr [esp + 28], GARBAGE
        pop edi
        pop esi
        pop ebx
        ret 16

/* void __cdecl HSLtoRGB(unsigned char hue, unsigned char saturation,
                         unsigned char lightness, _rgb* out)
   [esp+4] hue, [esp+8] saturation, [esp+12] lightness, [esp+16] out. */
        .globl _CheckedHSLtoRGB
        .def _CheckedHSLtoRGB; .scl 2; .type 32; .endef
_CheckedHSLtoRGB:
        inc dword ptr [colourCalls]
        mov edx, [esp + 16]
        test edx, edx
        jz 1f
        mov al, [esp + 4]
        mov [edx], al                   /* blue */
        mov al, [esp + 8]
        mov [edx + 1], al               /* green */
        mov al, [esp + 12]
        mov [edx + 2], al               /* red */
1:      mov dword ptr [esp + 4], GARBAGE
        mov dword ptr [esp + 8], GARBAGE
        mov dword ptr [esp + 12], GARBAGE
        mov dword ptr [esp + 16], GARBAGE
        ret
