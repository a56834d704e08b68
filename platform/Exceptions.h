#pragma once
// The class library's exception kinds. Messages are single-byte text in the
// ANSI code page, like every string of the core.

#include <stdexcept>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    std::string Message;
};

// Name and Base are a class's name and its base: neither can stand in
// parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define PELLIMAR_EXCEPTION(Name, Base) \
    class Name : public Base {         \
    public:                            \
        using Base::Base;              \
    }
// NOLINTEND(bugprone-macro-parentheses)

PELLIMAR_EXCEPTION(EStreamError, Exception);
PELLIMAR_EXCEPTION(EFCreateError, EStreamError);
PELLIMAR_EXCEPTION(EFOpenError, EStreamError);
PELLIMAR_EXCEPTION(EReadError, EStreamError);
PELLIMAR_EXCEPTION(EWriteError, EStreamError);
PELLIMAR_EXCEPTION(EInvalidGraphic, Exception);
PELLIMAR_EXCEPTION(EInvalidOperation, Exception);
PELLIMAR_EXCEPTION(EConvertError, Exception);
PELLIMAR_EXCEPTION(ERegistryException, Exception);
PELLIMAR_EXCEPTION(EOutOfMemory, Exception);
PELLIMAR_EXCEPTION(EMathError, Exception);
PELLIMAR_EXCEPTION(EZeroDivide, EMathError);
PELLIMAR_EXCEPTION(EInvalidOp, EMathError);
PELLIMAR_EXCEPTION(EListError, Exception);
PELLIMAR_EXCEPTION(EPrinter, Exception);

#undef PELLIMAR_EXCEPTION
