// What the output service shares on every system: the escaping of names in
// messages and the stream buffer over an Output.
#include "output.h"

namespace output {

std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    return out_->Write(&ch, 1) ? c : traits_type::eof();
}

std::streamsize OutputBuffer::xsputn(const char* s, std::streamsize n) {
    return out_->Write(s, static_cast<size_t>(n)) ? n : 0;
}

int OutputBuffer::sync() { return out_->Flush() ? 0 : -1; }

}  // namespace output
