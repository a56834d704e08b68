#pragma once
// What the codec's reads and writes share over libjpeg: the error manager
// that turns libjpeg's fatal errors into result codes, and the rows of the
// caller's pixel section.
//
// libjpeg reports errors by calling error_exit, which must not return: ours
// jumps back to the setjmp of the one function that drives the codec for a
// step (the *Guarded functions). Everything those functions reach is plain
// C-style code with no object that has a destructor, and the state they
// share with the jump (the codec struct, the error manager) lives in their
// caller, so nothing is skipped or left indeterminate by the jump.

#include "imaging/IJL.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code;
};

// Messages are dropped; warnings (corrupt data, a premature end) are not
// errors.
jpeg_error_mgr* InitErrors(ErrorManager& err);
// Ends the guarded step with `code`.
[[noreturn]] void Fail(j_common_ptr cinfo, int code);

// Row y of the image (0 the top row) in the section, whatever its row order.
std::uint8_t* DibRow(const JPEG_CORE_PROPERTIES& p, int y);
bool DibMatches(const JPEG_CORE_PROPERTIES& p, long width, long height);
