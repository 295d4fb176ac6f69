#pragma once

// The decoder's errors. It is the one part of the SDK that throws: a consent string is either
// read whole or refused, and callers catch these around their reads. A wrapping error keeps
// its cause as a nested exception (std::throw_with_nested), so FullMessage can show the chain.

#include <exception>
#include <stdexcept>
#include <string>

namespace Gpp::Encoder {

// The errors of the consent-string decoder; callers catch them and treat the string as unusable.

// A string or a part of it that cannot be decoded.
class DecodingException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A field name the segment does not have.
class InvalidFieldException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value its field's validator refuses.
class ValidationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that cannot be encoded in its field's bits.
class EncodingException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A field does not fit in what is left of the bit string: the field is not present.
class SubstringException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error's text followed by each nested cause's, joined with ": ".
std::string FullMessage(const std::exception& error);

}  // namespace Gpp::Encoder
