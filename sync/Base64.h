#pragma once
// Base64 (RFC 4648 section 4 alphabet, "=" padding, no line breaks) over the
// program's 8-bit text: the "password" field of every league request and the
// older form of the saved password.
#include <string>
#include <string_view>

std::string EncodeBase64(std::string_view text);
// Groups of four characters; "=" (and any character outside the alphabet)
// stands for zero bits, a short last group decodes as if padded, and the
// result ends at its first zero byte.
std::string DecodeBase64(std::string_view text);
