#pragma once
// The class library's exception classes and their message texts. Every error
// the program shows to the operator is one of these; handlers catch them by
// class and the standard exception box shows Message.
#include <exception>
#include <string>

// Runs step and hands back what it threw instead of raising it, for work that
// must still be done before the failure goes on (std::rethrow_exception).
template <class Step>
std::exception_ptr failureOf(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    std::string Message;
};

class EConvertError : public Exception { using Exception::Exception; };
class EStreamError : public Exception { using Exception::Exception; };
class EFOpenError : public EStreamError { using EStreamError::EStreamError; };
class EFCreateError : public EStreamError { using EStreamError::EStreamError; };
class EDatabaseError : public Exception { using Exception::Exception; };
class EDBClient : public EDatabaseError { using EDatabaseError::EDatabaseError; };
class EInvalidGraphic : public Exception { using Exception::Exception; };
class EMathError : public Exception { using Exception::Exception; };
class EZeroDivide : public EMathError { using EMathError::EMathError; };
class EInvalidOp : public EMathError { using EMathError::EMathError; };
class EOverflow : public EMathError { using EMathError::EMathError; };

// "Cannot open file "%s". %s" with the system's reason for errnoValue.
EFOpenError fileOpenError(const std::string& path, int errnoValue);
// "Cannot create file "%s". %s" with the system's reason for errnoValue.
EFCreateError fileCreateError(const std::string& path, int errnoValue);
// The system's text for an error number, as the class library appends it.
std::string systemErrorText(int errnoValue);
