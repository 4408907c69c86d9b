#include "assignment/FileImage.h"

#include <string>

ImageRangeError::ImageRangeError(std::int64_t position)
    : std::out_of_range("FileImage position " + std::to_string(position) + " outside 0..57343") {}

void ThrowImageRange(std::int64_t position) {
    throw ImageRangeError(position);
}
