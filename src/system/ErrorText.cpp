#include "system/ErrorText.h"

#include <clocale>
#include <cstring>

namespace {
// What the first text is still to set; single-threaded, as setlocale is.
enum class Pending { Nothing, Messages, Whole };
Pending pending = Pending::Nothing;
} // namespace

void SetLocaleOnFirstErrorText(bool whole) {
    pending = whole ? Pending::Whole : Pending::Messages;
}

std::string ErrorText(int error) {
    if (pending == Pending::Whole) {
        std::setlocale(LC_ALL, "");
    } else if (pending == Pending::Messages) {
        std::setlocale(LC_CTYPE, "");
        std::setlocale(LC_MESSAGES, "");
    }
    pending = Pending::Nothing;
    return std::strerror(error);
}
